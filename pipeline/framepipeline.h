#pragma once
// The one place a frame's figures are worked out: each frame taken goes
// through the spectrum's transform once (CPlotArea::ComputeLevels over a ring
// of one frame's length, so its levels are exactly the window's), then into
// the average and the holds (CFrameLevels), and the result's peaks, noise
// floor and markers' readings follow from the levels the trace shows. The
// result stays as it is until the next frame or a change of options; reading
// it costs nothing.
#include "pipeline/frame.h"
#include "pipeline/frameresult.h"
#include "plot/framelevels.h"
#include "plot/plotarea.h"
#include "plot/viewoptions.h"

class CFramePipeline {
public:
    // The result before any frame is that of silence: the levels of a ring
    // of zeros, as the views show before the first frame.
    CFramePipeline();
    CFramePipeline(const CFramePipeline&) = delete;
    CFramePipeline& operator=(const CFramePipeline&) = delete;

    // Averaging, holds, floor and markers. Switching a hold on starts it
    // from the last frame, switching it off forgets it; a new averaging N
    // keeps what the average holds. The result follows at once, from the
    // levels already worked out: no transform is made.
    void Configure(const ViewOptions& options);
    const ViewOptions& Options() const { return m_options; }
    // Starts the average and the holds afresh; the result follows.
    void Reset();

    // A completed frame: its figures are worked out and become the result.
    const FrameResult& Take(const Frame& frame);
    const FrameResult& Result() const { return m_result; }

private:
    // The result's figures that follow from the levels and the options.
    void Derive();

    ViewOptions m_options;
    CPlotArea m_ring;
    CFrameLevels m_levels;
    FrameResult m_result;
};
