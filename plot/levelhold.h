#pragma once
// The largest (or smallest) level of each bin over the frames since the hold
// started or was reset.
#include <vector>

class CLevelHold {
public:
    enum Kind { Max, Min };
    explicit CLevelHold(Kind kind) : m_kind(kind) {}

    void Reset() { m_levels.clear(); }
    // Takes one frame of `bins` levels; a frame of another length than the
    // ones held starts the hold afresh. A NaN level leaves its bin's hold.
    void Add(const double* levels, int bins);
    // Empty before the first frame.
    const std::vector<double>& Levels() const { return m_levels; }

private:
    Kind m_kind;
    std::vector<double> m_levels;
};
