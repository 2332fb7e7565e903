#include "plot/spectruminstrument.h"

#include "plot/labels.h"
#include "plot/plotarea.h"

#include <algorithm>

namespace {

const std::vector<double> kNone;

} // namespace

void CSpectrumInstrument::SetOptions(const ViewOptions& options) {
    m_options = options;
    m_levels.Configure(options);
}

void CSpectrumInstrument::OnFrame(const CPlotArea& spectrum, int bins, double span) {
    if (m_options.average == 0 && !m_options.maxHold && !m_options.minHold)
        return;
    m_frame.resize(std::max(bins, 0));
    spectrum.ComputeLevels(bins, m_frame.data());
    m_levels.Add(m_frame.data(), bins, span);
}

const std::vector<double>& CSpectrumInstrument::ShownLevels() const {
    // With a hold on, the last frame's levels were worked out here from the
    // same ring the spectrum would work them out from again.
    const bool computed = m_options.average > 0 || m_options.maxHold || m_options.minHold;
    return computed ? m_levels.Shown() : kNone;
}

SpectrumOverlay CSpectrumInstrument::Overlay(int optionsRight) const {
    SpectrumOverlay overlay;
    // Before the first frame of an average the ring's levels stand in.
    overlay.levels = &ShownLevels();
    overlay.maxHold = &m_levels.MaxLevels();
    overlay.minHold = &m_levels.MinLevels();
    overlay.range = m_options.range;
    overlay.markers = m_options.markers;
    overlay.snr = m_options.snr;
    overlay.optionsLine = FormatOptionsLine(m_options);
    overlay.optionsRight = optionsRight;
    return overlay;
}
