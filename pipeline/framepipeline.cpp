#include "pipeline/framepipeline.h"

#include "plot/labels.h"
#include "plot/noisefloor.h"

#include <algorithm>

static_assert(SAMPLES_PER_FRAME == BIN_COUNT, "a frame's samples are the spectrum's bins");

CFramePipeline::CFramePipeline() {
    m_ring.SetLength(SAMPLES_PER_FRAME);
    m_result.levels.resize(BIN_COUNT);
    m_ring.ComputeLevels(BIN_COUNT, m_result.levels.data());
    Derive();
}

void CFramePipeline::Configure(const ViewOptions& options) {
    m_options = options;
    m_levels.Configure(options);
    Derive();
}

void CFramePipeline::Reset() {
    m_levels.Reset();
    Derive();
}

const FrameResult& CFramePipeline::Take(const Frame& frame) {
    m_result.frame = frame;
    m_ring.Push(frame.samples.re, frame.samples.im, SAMPLES_PER_FRAME);
    m_ring.ComputeLevels(BIN_COUNT, m_result.levels.data());
    m_levels.Add(m_result.levels.data(), BIN_COUNT, frame.SpanKHz());
    Derive();
    return m_result;
}

void CFramePipeline::Derive() {
    FrameResult& r = m_result;
    r.options = m_options;
    // Until the average has its first frame (after switching it on or a
    // reset) the frame's own levels stand in.
    const bool averaged = m_levels.Averaging() && !m_levels.Shown().empty();
    r.shown = averaged ? m_levels.Shown() : r.levels;
    r.averaged = averaged ? m_levels.AveragedFrames() : 1;
    r.max = m_levels.MaxLevels();
    r.min = m_levels.MinLevels();

    const double span = r.frame.SpanKHz();
    CPlotArea::FindPeaks(r.shown.data(), BIN_COUNT, r.peaks);
    r.floorOnce.reset();
    r.listed.clear();
    for (int k = 0; k < CPlotArea::LISTED_PEAKS && r.peaks[k] != -1; ++k) {
        const int bin = r.peaks[k];
        const double level = r.shown[bin];
        r.listed.push_back({bin, BinToKHz(bin, span, BIN_COUNT), level});
    }
    const auto reading = [&](int bin) -> std::optional<MarkerReading> {
        if (bin < 0 || bin >= BIN_COUNT)
            return std::nullopt;
        return MarkerReading{bin, BinToKHz(bin, span, BIN_COUNT), r.shown[bin]};
    };
    r.markerA = reading(m_options.markers.a);
    r.markerB = reading(m_options.markers.b);
}

double FrameResult::Floor() const {
    if (!floorOnce)
        floorOnce = NoiseFloor(shown.data(), static_cast<int>(shown.size()));
    return *floorOnce;
}
