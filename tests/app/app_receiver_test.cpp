// The frame receiver: a byte stream in any split, with damage, becomes the
// frames the views show.
#include "app/window/vantordlg.h"
#include "app_frames.h"
#include "app_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr int CENTRE = SAMPLES_PER_FRAME / 2;

// The stream table on the receiver itself is in the core's tests; here, what
// the window does with the frames: the views show the latest one, its span
// and its samples, the scope's ring holding the same block.
TEST(Receiver, FramesReachAllThreeViews) {
    CVantorDlg dlg;
    const Bytes a = ToneFrame(100);
    const Bytes b = ToneFrame(-37, true);
    const Bytes stream = Bytes{'x', 0x03} + a + b + Head(ToneFrame(250, true), 3000);
    for (std::size_t at = 0; at < stream.size(); at += 4000) {
        const std::size_t n = std::min<std::size_t>(4000, stream.size() - at);
        dlg.Feed(stream.data() + at, static_cast<int>(n));
    }
    EXPECT_EQ(StrongestBin(dlg), CENTRE - 37);
    const Frame& shown = dlg.Result().frame;
    EXPECT_EQ(shown.number, 2);
    EXPECT_EQ(shown.narrow, 1);
    EXPECT_EQ(shown.end, static_cast<long long>(2 + 2 * FRAME_BYTES));
    // The frame shown is b, whole: its bytes alone decode to the same block.
    CVantorDlg onlyB;
    onlyB.Feed(b.data(), static_cast<int>(b.size()));
    const SampleBlock& latest = onlyB.Result().frame.samples;
    EXPECT_EQ(0, std::memcmp(shown.samples.re, latest.re, sizeof latest.re));
    EXPECT_EQ(0, std::memcmp(shown.samples.im, latest.im, sizeof latest.im));
    // The scope draws that block: its picture is b's, not silence's.
    EXPECT_EQ(ViewPicture(dlg, CViewCanvas::SCOPE), ViewPicture(onlyB, CViewCanvas::SCOPE));
    const CVantorDlg silent;
    EXPECT_NE(ViewPicture(dlg, CViewCanvas::SCOPE), ViewPicture(silent, CViewCanvas::SCOPE));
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
    dlg.Feed(frame.data(), FRAME_BYTES);
    const SampleBlock& samples = dlg.Result().frame.samples;
    EXPECT_EQ(samples.re[0], -62.5);
    EXPECT_EQ(samples.im[0], 187.5);
    EXPECT_EQ(samples.re[1], 62.5);
    EXPECT_EQ(samples.im[1], -187.5);
    EXPECT_EQ(samples.re[2], 0.0);
}

TEST(Receiver, ObserverRunsOncePerFrameAfterThePush) {
    CVantorDlg dlg;
    std::vector<int> peaksSeen;
    dlg.SetFrameObserver([&] { peaksSeen.push_back(StrongestBin(dlg)); });
    const Bytes stream = ToneFrame(10) + ToneFrame(20) + Head(ToneFrame(30), 4000);
    dlg.Feed(stream.data(), static_cast<int>(stream.size()));
    EXPECT_EQ(peaksSeen, (std::vector<int>{CENTRE + 10, CENTRE + 20}));
}

} // namespace
