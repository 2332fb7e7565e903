#include "plot/framelevels.h"

void CFrameLevels::Configure(const ViewOptions& options) {
    const bool averaging = options.average > 0;
    if (averaging)
        m_average.SetFrames(options.average);
    if (!averaging)
        m_average.Reset();
    m_averaging = averaging;
    if (!options.maxHold)
        m_max.Reset();
    // A hold switched on holds the frame on screen at once, rather than
    // nothing until a frame comes (a paused capture may bring none).
    if (options.maxHold && !m_maxHold && !m_last.empty())
        m_max.Add(m_last.data(), static_cast<int>(m_last.size()));
    m_maxHold = options.maxHold;
    if (!options.minHold)
        m_min.Reset();
    if (options.minHold && !m_minHold && !m_last.empty())
        m_min.Add(m_last.data(), static_cast<int>(m_last.size()));
    m_minHold = options.minHold;
}

void CFrameLevels::Reset() {
    m_average.Reset();
    m_max.Reset();
    m_min.Reset();
}

void CFrameLevels::Add(const double* levels, int bins, double span) {
    if (bins < 1)
        return;
    if (span != m_span) {
        Reset();
        m_span = span;
    }
    m_last.assign(levels, levels + bins);
    if (m_averaging)
        m_average.Add(levels, bins);
    if (m_maxHold)
        m_max.Add(levels, bins);
    if (m_minHold)
        m_min.Add(levels, bins);
}

const std::vector<double>& CFrameLevels::Shown() const {
    return m_averaging ? m_average.Levels() : m_last;
}
