/*
 * Builds the test captures whose frames name themselves. Each frame is a pure tone encoded by
 * EncodeFrame and placed after a run of filler bytes. FrameNumbersIn recovers the numbers by
 * feeding a file through a CFrameReceiver and a CFramePipeline and taking each frame's first peak.
 * EndOf and IntoCaptureOf give where and when frame K ends, and WriteTimes pairs those ends with
 * recorded times one second apart.
 */
#include "numbered_capture.h"

#include "link/frame_receiver.h"
#include "pipeline/framepipeline.h"
#include "plot/binrange.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace {

// A complex tone that makes exactly `offset` turns over the block, so its energy falls in the one
// bin `offset` away from the centre; a negative offset turns the other way.
SampleBlock ToneBlock(int offset) {
    SampleBlock block{};
    for (int n = 0; n < SAMPLES_PER_FRAME; ++n) {
        const double phase = 2.0 * std::numbers::pi * offset * n / SAMPLES_PER_FRAME;
        block.re[n] = 1000.0 * std::cos(phase);
        block.im[n] = 1000.0 * std::sin(phase);
    }
    return block;
}

} // namespace

CNumberedCapture::CNumberedCapture(int frames, int leading) : m_leading(leading) {
    char folder[] = "/tmp/capture-test-XXXXXX";
    m_folder = mkdtemp(folder);
    m_path = m_folder + "/numbered.cap";
    std::vector<unsigned char> bytes(static_cast<std::size_t>(leading), 0x41);
    std::vector<unsigned char> frame(FRAME_BYTES);
    for (int k = 1; k <= frames; ++k) {
        // An offset of kFirstBin + K - BIN_COUNT / 2 from the centre puts frame K's tone at bin
        // kFirstBin + K, which FrameNumbersIn maps back to K.
        EncodeFrame(ToneBlock(kFirstBin + k - BIN_COUNT / 2), false, frame.data());
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    std::ofstream(m_path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

CNumberedCapture::~CNumberedCapture() {
    std::filesystem::remove_all(m_folder);
}

void CNumberedCapture::WriteTimes() const {
    std::ofstream out(FrameTimesPath(m_path));
    out << "# frame end and time\n";
    // Frames are counted from the file's size less the leading bytes, so the times file always
    // matches the capture as written.
    const long frames =
        static_cast<long>((std::filesystem::file_size(m_path) - m_leading) / FRAME_BYTES);
    for (long k = 1; k <= frames; ++k)
        out << EndOf(k) << ' '
            << FormatUtc(WallClock::time_point(std::chrono::seconds(kFirstRecorded + k - 1)))
            << '\n';
}

long long CNumberedCapture::EndOf(long frame) const {
    // The multiplication is done in long long, so large frame numbers cannot overflow int.
    return m_leading + frame * static_cast<long long>(FRAME_BYTES);
}

std::string CNumberedCapture::IntoCaptureOf(long frame) const {
    const double seconds = static_cast<double>(EndOf(frame)) / LINE_BYTES_PER_SECOND;
    char text[32];
    // Hours are always 0, and minutes and zero-padded seconds with six decimals follow, e.g. 75.5
    // s becomes "0:01:15.500000".
    std::snprintf(text, sizeof text, "0:%02d:%09.6f", static_cast<int>(seconds) / 60,
                  std::fmod(seconds, 60.0));
    return text;
}

std::vector<long> FrameNumbersIn(const std::string& path) {
    std::vector<long> numbers;
    CFramePipeline pipeline;
    CFrameReceiver receiver([&](const SampleBlock& block, int narrow) {
        Frame frame;
        frame.samples = block;
        frame.narrow = narrow;
        numbers.push_back(pipeline.Take(frame).peaks[0] - kFirstBin);
    });
    std::ifstream in(path, std::ios::binary);
    std::vector<char> buffer(4096);
    // The last read falls short and fails, but gcount() is still above zero, so the file's tail is
    // fed as well.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
        receiver.Feed(reinterpret_cast<const unsigned char*>(buffer.data()),
                      static_cast<int>(in.gcount()));
    return numbers;
}
