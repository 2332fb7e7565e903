#include "link/steadyrate.h"

#include <cmath>

double CSteadyRate::Shown(double measured) {
    if (measured < 0.0 || m_shown < 0.0 || std::abs(measured - m_shown) >= STEP)
        m_shown = measured;
    return m_shown;
}
