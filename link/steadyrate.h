#pragma once
// The link's frame rate as the title words it: a measured rate wanders by a
// few hundredths from one read to the next (frames arrive at the poll's
// times), which would flip the worded figure between two neighbours and
// retitle the window each time. The shown rate follows the measured one
// only once they differ by a whole worded step, so the figure read stays
// within a step of the measured rate and changes only when the rate does.
class CSteadyRate {
public:
    // The figure's decimals as worded, and the step they make.
    static constexpr int DECIMALS = 1;
    static constexpr double STEP = 0.1;

    // The rate to word for a measured one; a negative rate (none measured)
    // is passed on and forgets the shown one.
    double Shown(double measured);

private:
    double m_shown = -1.0;
};
