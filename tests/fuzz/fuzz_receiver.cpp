// The frame receiver under any byte stream, handed over in pieces of any
// length. A small model of the receiving rules reads the same bytes; each
// frame the receiver completes must be the model's next one, with the same
// span, and its samples must encode back to that frame's payload in every
// bit that carries data. After every piece the two states, and their counts
// of skipped bytes and of frames cut short, must agree. Every
// completed block then goes through the level computation and the peak
// search as the spectrum takes it.
#include "link/frame_receiver.h"
#include "plot/plotarea.h"
#include "tests/receiver_model.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

namespace {

// A broken rule stops the run with a message; libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "fuzz_receiver: %s:%d: %s\n", __FILE__, __LINE__, #condition);    \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

struct ExpectedFrame {
    int narrow;
    std::vector<unsigned char> payload; // as received
};

CFrameReceiver* g_receiver = nullptr;
CPlotArea* g_spectrum = nullptr;
std::deque<ExpectedFrame> g_expected;

// The data bits of each payload byte of a sample: seven per byte, less the
// two unused bits of the exponent byte. A byte outside 0x20..0x9F carries an
// eighth bit that lands on a neighbour's; such samples are only checked for
// whole mantissas.
constexpr unsigned char kDataBits[BYTES_PER_SAMPLE] = {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x4F};

// Re-encodes one decoded sample and compares it with the bytes it came from.
void CheckSample(double re, double im, const unsigned char* received) {
    const int exponent = (received[5] - PAYLOAD_OFFSET) & 0x0F;
    const double scale = std::ldexp(1.0, exponent);
    const double mre = re * scale;
    const double mim = im * scale;
    // The mantissas come back whole: nothing was rounded on the way.
    FUZZ_CHECK(mre == std::floor(mre) && mim == std::floor(mim));
    FUZZ_CHECK(mre >= MANTISSA_MIN && mre <= MANTISSA_MAX);
    FUZZ_CHECK(mim >= MANTISSA_MIN && mim <= MANTISSA_MAX);
    for (int k = 0; k < BYTES_PER_SAMPLE; ++k) {
        if (((received[k] - PAYLOAD_OFFSET) & 0x80) != 0)
            return;
    }
    unsigned char encoded[BYTES_PER_SAMPLE];
    EncodeSample(static_cast<int>(mre), static_cast<int>(mim), exponent, encoded);
    for (int k = 0; k < BYTES_PER_SAMPLE; ++k) {
        const unsigned char want = (received[k] - PAYLOAD_OFFSET) & kDataBits[k];
        const unsigned char got = (encoded[k] - PAYLOAD_OFFSET) & kDataBits[k];
        FUZZ_CHECK(want == got);
    }
}

// Peaks: strict local maxima inside the bins, strongest first, -1 only at
// the end of the table.
void CheckPeaks(const double* levels, const int* peaks) {
    bool ended = false;
    for (int k = 0; k < CPlotArea::PEAK_COUNT; ++k) {
        const int p = peaks[k];
        if (p == -1) {
            ended = true;
            continue;
        }
        FUZZ_CHECK(!ended);
        FUZZ_CHECK(p >= 1 && p <= SAMPLES_PER_FRAME - 2);
        FUZZ_CHECK(levels[p] > levels[p - 1] && levels[p] > levels[p + 1]);
        if (k > 0)
            FUZZ_CHECK(levels[p] <= levels[peaks[k - 1]]);
    }
}

void OnFrame(const SampleBlock& block, int narrow) {
    FUZZ_CHECK(!g_expected.empty());
    const ExpectedFrame expected = g_expected.front();
    g_expected.pop_front();

    FUZZ_CHECK(narrow == expected.narrow);
    FUZZ_CHECK(&block == &g_receiver->Samples());
    for (int i = 0; i < SAMPLES_PER_FRAME; ++i)
        CheckSample(block.re[i], block.im[i], expected.payload.data() + i * BYTES_PER_SAMPLE);

    // A whole block fills the 1024-sample ring: the ring holds just it.
    g_spectrum->Push(block.re, block.im, SAMPLES_PER_FRAME);
    FUZZ_CHECK(g_spectrum->GetWriteIndex() == 0);
    FUZZ_CHECK(std::memcmp(g_spectrum->GetReal(), block.re, sizeof block.re) == 0);
    double levels[SAMPLES_PER_FRAME];
    g_spectrum->ComputeLevels(SAMPLES_PER_FRAME, levels);
    for (double level : levels) {
        // Finite samples have a finite power: a level is a number, at most
        // minus infinity for a bin of no power.
        FUZZ_CHECK(!std::isnan(level) && level != INFINITY);
    }
    int peaks[CPlotArea::PEAK_COUNT];
    CPlotArea::FindPeaks(levels, SAMPLES_PER_FRAME, peaks);
    CheckPeaks(levels, peaks);
}

void CheckStateMatches(const ReceiverModel& model) {
    FUZZ_CHECK(g_receiver->State() == model.state);
    FUZZ_CHECK(g_receiver->Count() == model.count);
    FUZZ_CHECK(g_receiver->SyncShift() == model.shift);
    FUZZ_CHECK(g_receiver->NarrowSpan() == model.narrow);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    // Both live for the whole run.
    g_receiver = new CFrameReceiver(OnFrame);
    g_spectrum = new CPlotArea;
    g_spectrum->SetLength(SAMPLES_PER_FRAME);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A fresh hunt, as after connecting; the span stays as it was. The
    // receiver's counts run on from earlier inputs.
    g_receiver->Reset();
    const long long skippedBefore = g_receiver->BytesSkipped();
    const long cutBefore = g_receiver->FramesCutShort();
    const long long fedBefore = g_receiver->BytesFed();
    long long fed = 0;
    ReceiverModel model;
    model.narrow = g_receiver->NarrowSpan();
    FuzzedDataProvider input(data, size);
    while (input.remaining_bytes() > 0) {
        // Up to one tick's worth; counts below one must do nothing.
        const int length = input.ConsumeIntegralInRange<int>(-2, 10000);
        std::vector<unsigned char> piece =
            input.ConsumeBytes<unsigned char>(static_cast<size_t>(std::max(length, 0)));
        for (unsigned char b : piece) {
            if (model.Feed(b))
                g_expected.push_back({model.narrow, model.payload});
        }
        const long before = g_receiver->FramesCompleted();
        const long frames = static_cast<long>(g_expected.size());
        if (length <= 0) {
            const unsigned char ignored[1] = {SYNC_WIDE & 0xFF};
            g_receiver->Feed(ignored, length);
        } else {
            g_receiver->Feed(piece.data(), static_cast<int>(piece.size()));
        }
        fed += static_cast<long long>(piece.size());
        FUZZ_CHECK(g_expected.empty());
        FUZZ_CHECK(g_receiver->FramesCompleted() - before == frames);
        CheckStateMatches(model);
        FUZZ_CHECK(g_receiver->BytesSkipped() - skippedBefore == model.Skipped());
        FUZZ_CHECK(g_receiver->FramesCutShort() - cutBefore == model.cutShort);
        FUZZ_CHECK(g_receiver->BytesFed() - fedBefore == fed);
    }
    return 0;
}
