// The frame receiver: a byte stream in any split, with damage, becomes
// blocks in the three plot areas.
#include "app/vantordlg.h"
#include "app_frames.h"
#include "app_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr int CENTRE = SAMPLES_PER_FRAME / 2;

struct StreamCase {
    std::string name;
    std::vector<Bytes> calls;  // one ProcessBytes call each
    long frames;               // completed frames
    int latestOffset;          // tone of the latest block, from the centre
    int narrow;                // span flag at the end
    std::vector<long> perCall; // frames completed after each call, if checked
};

Bytes Garbage() {
    return Bytes{'x', 0x0D, 0x0A, 0x03, 0x0D, 0xFF, 0x0A, 0x0D};
}

// Frame a with the sync word 0x03 0x0D 0x0A written into its payload.
Bytes WithSyncInPayload(Bytes frame) {
    const unsigned char sync[] = {0x03, 0x0D, 0x0A};
    std::memcpy(frame.data() + SYNC_BYTES + 600, sync, sizeof sync);
    return frame;
}

std::vector<StreamCase> StreamCases() {
    const Bytes a = ToneFrame(100);
    const Bytes b = ToneFrame(-37);
    const Bytes c = ToneFrame(250);
    const Bytes narrow = ToneFrame(60, true);
    const int cut = 3000;
    return {
        {"garbage before the first sync", {Garbage() + a}, 1, 100, 0, {}},
        {"stream starting inside a frame", {Bytes(a.begin() + 500, a.end()) + b}, 1, -37, 0, {}},
        {"back to back", {a + b + c}, 3, 250, 0, {}},
        {"sync word split across calls",
         {Head(a, 2), Bytes(a.begin() + 2, a.end())},
         1,
         100,
         0,
         {0, 1}},
        {"payload split across calls",
         {Head(a, 1000), Bytes(a.begin() + 1000, a.begin() + 4000),
          Bytes(a.begin() + 4000, a.end())},
         1,
         100,
         0,
         {0, 0, 1}},
        {"one byte short", {Head(a, -1) + b}, 2, -37, 0, {}},
        {"two bytes short", {Head(a, -2) + b}, 2, -37, 0, {}},
        // The short frame swallows the whole next sync word: b is lost too.
        {"three bytes short", {Head(a, -3) + b + c}, 2, 250, 0, {}},
        {"sync pattern inside a payload", {WithSyncInPayload(a)}, 1, 100, 0, {}},
        {"one call completes two frames",
         {Head(a, cut), Bytes(a.begin() + cut, a.end()) + b + Head(c, 100)},
         2,
         -37,
         0,
         {0, 2}},
        {"narrow sync word", {a + narrow}, 2, 60, 1, {}},
        {"wide after narrow", {narrow + a}, 2, 100, 0, {}},
    };
}

void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.name;
}

class ReceiverStream : public testing::TestWithParam<StreamCase> {};

TEST_P(ReceiverStream, CompletesTheExpectedFrames) {
    const StreamCase& c = GetParam();
    CVantorDlg dlg;
    for (std::size_t i = 0; i < c.calls.size(); ++i) {
        dlg.ProcessBytes(c.calls[i].data(), static_cast<int>(c.calls[i].size()));
        if (!c.perCall.empty()) {
            EXPECT_EQ(dlg.FramesReceived(), c.perCall[i]) << "after call " << i;
        }
    }
    EXPECT_EQ(dlg.FramesReceived(), c.frames);
    EXPECT_EQ(dlg.Receiver().NarrowSpan(), c.narrow);
    EXPECT_EQ(StrongestBin(dlg), CENTRE + c.latestOffset);
    // All three areas got the same latest block.
    for (int index : {CVantorDlg::SCOPE, CVantorDlg::WATERFALL}) {
        const CPlotArea& area = dlg.Plot(index);
        const CPlotArea& spectrum = dlg.Plot(CVantorDlg::SPECTRUM);
        EXPECT_EQ(area.GetWriteIndex(), spectrum.GetWriteIndex());
        EXPECT_EQ(
            0, std::memcmp(area.GetReal(), spectrum.GetReal(), sizeof(double) * SAMPLES_PER_FRAME));
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, ReceiverStream, testing::ValuesIn(StreamCases()),
                         [](const testing::TestParamInfo<StreamCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(Receiver, StateAroundOneFrame) {
    CVantorDlg dlg;
    const Bytes a = ToneFrame(100, true);
    EXPECT_EQ(dlg.Receiver().State(), RX_HUNT);
    EXPECT_EQ(dlg.Receiver().NarrowSpan(), 0) << "the wide span applies before the first sync word";

    // The span is known from the sync word on, before the payload is in.
    dlg.ProcessBytes(a.data(), SYNC_BYTES);
    EXPECT_EQ(dlg.Receiver().State(), RX_PAYLOAD);
    EXPECT_EQ(dlg.Receiver().Count(), 0);
    EXPECT_EQ(dlg.Receiver().NarrowSpan(), 1);
    EXPECT_EQ(dlg.Receiver().SyncShift(), SYNC_NARROW);

    dlg.ProcessBytes(a.data() + SYNC_BYTES, PAYLOAD_BYTES);
    EXPECT_EQ(dlg.Receiver().State(), RX_HUNT);
    EXPECT_EQ(dlg.Receiver().Count(), PAYLOAD_BYTES) << "the count stays until the next byte";
    const unsigned char next = 0x55;
    dlg.ProcessBytes(&next, 1);
    EXPECT_EQ(dlg.Receiver().Count(), 0);
    EXPECT_LT(dlg.Receiver().SyncShift(), 0x1000000);
}

TEST(Receiver, DecodesTheSamplesOfAFrame) {
    CVantorDlg dlg;
    // Two samples of known value, the rest zeros.
    Bytes frame(FRAME_BYTES, 0x20);
    WriteSync(false, frame.data());
    const unsigned char first[] = {0x9F, 0x61, 0x60, 0x2B, 0x7C, 0x24};
    const unsigned char second[] = {0x20, 0x5E, 0x67, 0x94, 0x44, 0x24};
    std::memcpy(frame.data() + SYNC_BYTES, first, 6);
    std::memcpy(frame.data() + SYNC_BYTES + 6, second, 6);
    dlg.ProcessBytes(frame.data(), FRAME_BYTES);
    EXPECT_EQ(dlg.Receiver().Samples().re[0], -62.5);
    EXPECT_EQ(dlg.Receiver().Samples().im[0], 187.5);
    EXPECT_EQ(dlg.Receiver().Samples().re[1], 62.5);
    EXPECT_EQ(dlg.Receiver().Samples().im[1], -187.5);
    EXPECT_EQ(dlg.Receiver().Samples().re[2], 0.0);
    // The latest block sits in the ring oldest first, from the write index.
    const CPlotArea& scope = dlg.Plot(CVantorDlg::SCOPE);
    EXPECT_EQ(scope.GetReal()[scope.GetWriteIndex()], -62.5);
}

TEST(Receiver, NothingHappensForEmptyCalls) {
    CVantorDlg dlg;
    const Bytes a = ToneFrame(1);
    dlg.ProcessBytes(a.data(), 0);
    dlg.ProcessBytes(a.data(), -5);
    EXPECT_EQ(dlg.Receiver().SyncShift(), 0);
    EXPECT_EQ(dlg.FramesReceived(), 0);
}

TEST(Receiver, ObserverRunsOncePerFrameAfterThePush) {
    CVantorDlg dlg;
    std::vector<int> peaksSeen;
    dlg.SetFrameObserver([&] { peaksSeen.push_back(StrongestBin(dlg)); });
    const Bytes stream = ToneFrame(10) + ToneFrame(20) + Head(ToneFrame(30), 4000);
    dlg.ProcessBytes(stream.data(), static_cast<int>(stream.size()));
    EXPECT_EQ(peaksSeen, (std::vector<int>{CENTRE + 10, CENTRE + 20}));
}

} // namespace
