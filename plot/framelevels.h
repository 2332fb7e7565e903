#pragma once
// The levels the spectrum shows of the frames: each completed frame's levels
// go in once, and out come the levels its trace and peak search use (the
// average while averaging is on, the frame's own otherwise) and the holds.
// A change of span starts everything afresh, since the bins then mean other
// frequencies.
#include "plot/levelaverage.h"
#include "plot/levelhold.h"
#include "plot/viewoptions.h"

#include <vector>

class CFrameLevels {
public:
    // Applies the averaging and hold options. Switching a hold on starts it
    // from the last frame (the one on screen, even while nothing arrives),
    // switching it off forgets it; a new N keeps what the average holds
    // (see CLevelAverage::SetFrames).
    void Configure(const ViewOptions& options);
    // Starts the average and the holds afresh.
    void Reset();
    // One completed frame of `bins` levels and the span it covers.
    void Add(const double* levels, int bins, double span);

    bool Averaging() const { return m_averaging; }
    // The average while averaging, else the last frame's levels; empty
    // before the first frame.
    const std::vector<double>& Shown() const;
    // How many frames the average holds; 0 while averaging is off.
    int AveragedFrames() const { return m_averaging ? m_average.FramesHeld() : 0; }
    // Empty while the hold is off or before its first frame.
    const std::vector<double>& MaxLevels() const { return m_max.Levels(); }
    const std::vector<double>& MinLevels() const { return m_min.Levels(); }

private:
    bool m_averaging = false;
    bool m_maxHold = false;
    bool m_minHold = false;
    double m_span = 0.0;
    std::vector<double> m_last;
    CLevelAverage m_average;
    CLevelHold m_max{CLevelHold::Max};
    CLevelHold m_min{CLevelHold::Min};
};
