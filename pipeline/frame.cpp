#include "pipeline/frame.h"

Frame CompletedFrame(const CFrameReceiver& receiver, const SampleBlock& block, int narrow) {
    Frame frame;
    frame.samples = block;
    frame.narrow = narrow;
    frame.end = receiver.FrameEnd();
    frame.number = receiver.FramesCompleted();
    return frame;
}
