#pragma once
// One completed frame as a source hands it on, with the facts that belong to
// it: its samples, its span, where it ends in the source's bytes, when it
// completed and its number since the source opened. A plain value: whoever
// keeps it (a hold, a view, a log) needs nothing else to know the frame.
#include "link/frame_receiver.h"
#include "link/wireformat.h"
#include "plot/linetime.h"

struct Frame {
    SampleBlock samples = {};
    // The span its sync word named: 0 wide, 1 narrow.
    int narrow = 0;
    // Bytes read from the source up to and including the frame's last one
    // (for a capture played, from the start of the file in this pass).
    long long end = 0;
    // When it completed: the device's wall clock, the time a capture's
    // recording kept for it, or the time into a capture.
    LineTime time;
    // 1 for the first frame since the source opened; 0 for no frame.
    long number = 0;

    double SpanKHz() const { return ::SpanKHz(narrow); }
};

// The frame `receiver` has just completed, as its frame handler is given it,
// numbered from the receiver's first byte and without a time: what every
// reader of a capture from its start hands the pipeline.
Frame CompletedFrame(const CFrameReceiver& receiver, const SampleBlock& block, int narrow);
