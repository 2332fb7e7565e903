#include "plot/levelhold.h"

#include <cmath>

void CLevelHold::Add(const double* levels, int bins) {
    if (bins < 1)
        return;
    if (static_cast<int>(m_levels.size()) != bins) {
        m_levels.assign(levels, levels + bins);
        return;
    }
    for (int j = 0; j < bins; ++j) {
        const double level = levels[j];
        const bool beyond = m_kind == Max ? level > m_levels[j] : level < m_levels[j];
        // A held NaN (only from a NaN first frame) gives way to any number.
        if (beyond || (std::isnan(m_levels[j]) && !std::isnan(level)))
            m_levels[j] = level;
    }
}
