#pragma once
// What turns the spectrum from a picture into an instrument: the options,
// the levels they make of the frames, and the markers; the overlay the
// spectrum draws from them. With no option on and no marker the spectrum
// draws its plain picture and no frame costs anything here.
#include "plot/framelevels.h"
#include "plot/markers.h"
#include "plot/spectrumoverlay.h"
#include "plot/viewoptions.h"

class CPlotArea;

class CSpectrumInstrument {
public:
    void SetOptions(const ViewOptions& options);
    const ViewOptions& Options() const { return m_options; }
    // Nothing to add to the plain picture.
    bool IsPlain() const { return m_options == ViewOptions(); }

    // After each completed frame has gone into the spectrum's rings; span
    // in kHz.
    void OnFrame(const CPlotArea& spectrum, int bins, double span);
    // Starts the average and the holds afresh.
    void Reset() { m_levels.Reset(); }
    // The levels the trace shows (the average, or with a hold on the last
    // frame's own), or empty for the spectrum to work out from its ring.
    const std::vector<double>& ShownLevels() const;
    // What the spectrum draws; optionsRight as SpectrumOverlay's. Points
    // into this object, which must outlive the drawing.
    SpectrumOverlay Overlay(int optionsRight) const;

private:
    ViewOptions m_options;
    CFrameLevels m_levels;
    std::vector<double> m_frame;
};
