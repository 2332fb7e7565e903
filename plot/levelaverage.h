#pragma once
// The average of the last frames' levels, taken in power: the averaged level
// of bin j is 10 log10 of the mean of 10^(L_k[j] / 10) over the last n
// frames k, n = min(N, frames held since the start or the last reset). A
// level of minus infinity adds no power; a bin with no power in any of the n
// frames averages to minus infinity.
#include <deque>
#include <vector>

class CLevelAverage {
public:
    // The most frames an average may cover, and the fewest worth averaging.
    static constexpr int MIN_FRAMES = 2;
    static constexpr int MAX_FRAMES = 1000;

    // N, from MIN_FRAMES to MAX_FRAMES (clamped). Frames already held stay,
    // as many of the newest as the new N covers, so that stepping N up goes
    // on from the average so far instead of starting again.
    void SetFrames(int frames);
    int Frames() const { return m_nFrames; }
    // Forgets every frame held.
    void Reset();
    // Takes one frame of `bins` levels; a frame of another length than the
    // ones held starts the average afresh.
    void Add(const double* levels, int bins);
    // The average over the frames held; empty before the first frame.
    const std::vector<double>& Levels() const { return m_average; }
    int FramesHeld() const { return static_cast<int>(m_powers.size()); }

private:
    void Recompute();

    int m_nFrames = MIN_FRAMES;
    // Each held frame's powers, oldest first.
    std::deque<std::vector<double>> m_powers;
    std::vector<double> m_average;
};
