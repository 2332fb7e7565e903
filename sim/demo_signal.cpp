#include "sim/demo_signal.h"

#include "sim/frames.h"

SimOptions DemoSignal() {
    SimOptions signal;
    signal.tones = {{100, 30.0}, {-37, 8.0}, {250, 2.0}, {180, 0.5}};
    signal.noise = 0.3;
    return signal;
}

std::vector<unsigned char> FrameStream(const SimOptions& signal, int frames) {
    CSimFrames source(signal);
    std::vector<unsigned char> stream;
    for (int i = 0; i < frames; ++i) {
        const std::vector<unsigned char>& frame = source.Next();
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    return stream;
}
