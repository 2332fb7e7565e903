#include "app_frames.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>

SampleBlock ToneBlock(int offset, double amplitude) {
    SampleBlock block{};
    for (int n = 0; n < SAMPLES_PER_FRAME; ++n) {
        const double phase = 2.0 * std::numbers::pi * offset * n / SAMPLES_PER_FRAME;
        block.re[n] = amplitude * std::cos(phase);
        block.im[n] = amplitude * std::sin(phase);
    }
    return block;
}

Bytes ToneFrame(int offset, bool narrow, double amplitude) {
    Bytes frame(FRAME_BYTES);
    EncodeFrame(ToneBlock(offset, amplitude), narrow, frame.data());
    return frame;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Head(const Bytes& bytes, int n) {
    const int size = static_cast<int>(bytes.size());
    const int keep = n >= 0 ? n : size + n;
    return Bytes(bytes.begin(), bytes.begin() + keep);
}

Bytes ReadBytes(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Frame FrameOf(const SampleBlock& block, int narrow) {
    Frame frame;
    frame.samples = block;
    frame.narrow = narrow;
    return frame;
}
