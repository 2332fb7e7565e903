// The window's frame receiver under any byte stream, handed over in pieces of
// any length. A small model of the receiving rules reads the same bytes; each
// frame the window completes must be the model's next one, with the same
// span and samples, and after every piece the two states must agree. Every
// completed block then goes through the level computation and the peak
// search as the views take it.
#include "app/vantor.h"
#include "app/vantordlg.h"
#include "link/wireformat.h"
#include "plot/plotarea.h"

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

// The receiving rules, written out plainly.
struct ReceiverModel {
    int state = RX_HUNT;
    int count = 0;
    int shift = 0;
    int narrow = 0;
    unsigned char payload[PAYLOAD_BYTES] = {};

    // True when b completes a frame.
    bool Feed(unsigned char b) {
        shift = ((shift << 8) | b) & 0xFFFFFF;
        if (state == RX_HUNT) {
            count = 0;
            if (shift == SYNC_WIDE) {
                narrow = 0;
                state = RX_PAYLOAD;
            } else if (shift == SYNC_NARROW) {
                narrow = 1;
                state = RX_PAYLOAD;
            }
            return false;
        }
        payload[count++] = b;
        if (count < PAYLOAD_BYTES)
            return false;
        state = RX_HUNT;
        return true;
    }
};

struct ExpectedFrame {
    int narrow;
    SampleBlock samples;
};

CVantorDlg* g_dlg = nullptr;
std::deque<ExpectedFrame> g_expected;
bool g_flushing = false;

// Every value is an 18-bit mantissa over a power of two up to 2^15.
void CheckSampleValue(double v) {
    FUZZ_CHECK(v >= MANTISSA_MIN && v <= MANTISSA_MAX);
    const double scaled = v * 32768.0;
    FUZZ_CHECK(scaled == std::floor(scaled));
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

void OnFrame() {
    if (g_flushing)
        return;
    FUZZ_CHECK(!g_expected.empty());
    const ExpectedFrame expected = g_expected.front();
    g_expected.pop_front();

    const SampleBlock& got = g_dlg->Receiver().Samples();
    FUZZ_CHECK(g_dlg->Receiver().NarrowSpan() == expected.narrow);
    FUZZ_CHECK(std::memcmp(got.re, expected.samples.re, sizeof got.re) == 0);
    FUZZ_CHECK(std::memcmp(got.im, expected.samples.im, sizeof got.im) == 0);
    for (int i = 0; i < SAMPLES_PER_FRAME; ++i) {
        CheckSampleValue(got.re[i]);
        CheckSampleValue(got.im[i]);
    }
    // A whole block fills each 1024-sample ring: the rings hold just it.
    for (int index : {CVantorDlg::SPECTRUM, CVantorDlg::SCOPE, CVantorDlg::WATERFALL}) {
        const CPlotArea& plot = g_dlg->Plot(index);
        FUZZ_CHECK(plot.GetWriteIndex() == 0);
        FUZZ_CHECK(std::memcmp(plot.GetReal(), got.re, sizeof got.re) == 0);
        FUZZ_CHECK(std::memcmp(plot.GetImag(), got.im, sizeof got.im) == 0);
    }

    double levels[SAMPLES_PER_FRAME];
    g_dlg->Plot(CVantorDlg::SPECTRUM).ComputeLevels(SAMPLES_PER_FRAME, levels);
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
    FUZZ_CHECK(g_dlg->Receiver().State() == model.state);
    FUZZ_CHECK(g_dlg->Receiver().Count() == model.count);
    FUZZ_CHECK(g_dlg->Receiver().SyncShift() == model.shift);
    FUZZ_CHECK(g_dlg->Receiver().Count() >= 0 && g_dlg->Receiver().Count() <= PAYLOAD_BYTES);
    FUZZ_CHECK(g_dlg->Receiver().SyncShift() >= 0 && g_dlg->Receiver().SyncShift() < 0x1000000);
}

// Brings the receiver back to the state of a fresh connection through its
// own input: the rest of a frame under way, then three zero bytes that clear
// the sync register. Cheaper than a new window per input.
void Flush() {
    g_flushing = true;
    if (g_dlg->Receiver().State() == RX_PAYLOAD) {
        const std::vector<unsigned char> rest(PAYLOAD_BYTES - g_dlg->Receiver().Count(), PAYLOAD_OFFSET);
        g_dlg->ProcessBytes(rest.data(), static_cast<int>(rest.size()));
    }
    const unsigned char zeros[SYNC_BYTES] = {};
    g_dlg->ProcessBytes(zeros, SYNC_BYTES);
    g_flushing = false;
    CheckStateMatches(ReceiverModel{});
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int appArgc = 1;
    static char appName[] = "fuzz_receiver";
    static char* appArgv[] = {appName, nullptr};
    // Both live for the whole run and go in order when the process ends.
    static CVantorApp* app = new CVantorApp(appArgc, appArgv);
    g_dlg = new CVantorDlg;
    g_dlg->SetFrameObserver(OnFrame);
    std::atexit([] {
        delete g_dlg;
        g_dlg = nullptr;
        delete app;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Flush();
    ReceiverModel model;
    FuzzedDataProvider input(data, size);
    while (input.remaining_bytes() > 0) {
        // Up to one tick's worth; counts below one must do nothing.
        const int length = input.ConsumeIntegralInRange<int>(-2, 10000);
        std::vector<unsigned char> piece =
            input.ConsumeBytes<unsigned char>(static_cast<size_t>(std::max(length, 0)));
        for (unsigned char b : piece) {
            if (model.Feed(b)) {
                ExpectedFrame frame{model.narrow, {}};
                DecodePayload(frame.samples.re, frame.samples.im, model.payload, PAYLOAD_BYTES);
                g_expected.push_back(frame);
            }
        }
        const long before = g_dlg->FramesReceived();
        const long frames = static_cast<long>(g_expected.size());
        if (length <= 0) {
            const unsigned char ignored[1] = {SYNC_WIDE & 0xFF};
            g_dlg->ProcessBytes(ignored, length);
        } else {
            g_dlg->ProcessBytes(piece.data(), static_cast<int>(piece.size()));
        }
        FUZZ_CHECK(g_expected.empty());
        FUZZ_CHECK(g_dlg->FramesReceived() - before == frames);
        CheckStateMatches(model);
    }
    return 0;
}
