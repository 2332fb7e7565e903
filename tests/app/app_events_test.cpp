// A capture's events as stops in the window: with triggers, the capture
// played is searched from its start, and the keys go to the first frame of
// the next and the previous event, the title saying which of how many, or
// that there is none; the overview marks the rows of the events' stretches.
// The test capture's frame n carries its number as the bin of its tone, so
// each trigger's band is crossed by known frames, and the frame shown names
// itself by its strongest bin.
#include "app/program/commandline.h"
#include "app/window/vantordlg.h"
#include "app_english.h"
#include "app_frames.h"
#include "app_support.h"
#include "link/wireformat.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

constexpr int kFrames = 300;

// Frame n's (from 0) tone lies at bin 512 + Offset(n).
int Offset(long frame) {
    return static_cast<int>(frame) - kFrames / 2;
}

// A trigger on the bins the tones of frames `first` to `last` (from 0) lie
// in, at a level only a tone's own bin reaches.
TriggerRule Over(long first, long last) {
    const double binKHz = SPAN_WIDE_KHZ / 1024;
    TriggerRule rule;
    rule.lowKHz = (Offset(first) - 0.4) * binKHz;
    rule.highKHz = (Offset(last) + 0.4) * binKHz;
    rule.level = 110;
    return rule;
}

// The events, frames from 0, in the order they lie in the capture.
constexpr std::pair<long, long> kEvents[] = {{60, 69}, {150, 159}, {240, 249}};

class Events : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("numbered.cap").toStdString();
        Bytes bytes;
        for (int i = 0; i < kFrames; ++i)
            bytes = bytes + ToneFrame(Offset(i));
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // Plays the capture paused, with the triggers given out of order, and
    // waits for the index to be whole.
    void Play(CVantorDlg& dlg, bool triggers) {
        ShowAndExpose(dlg);
        ResizeClient(dlg, 1200, 400);
        if (triggers)
            dlg.SetTriggers({Over(240, 249), Over(60, 69), Over(150, 159)}, 2, std::nullopt);
        auto playback = std::make_unique<CCapturePlayback>();
        std::string error;
        ASSERT_TRUE(playback->Open(path, CCapturePlayback::MIN_SPEED, false, &error)) << error;
        dlg.StartPlayback(std::move(playback), "numbered.cap");
        dlg.Run(Command::Pause);
        ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.Stream().PlayIndex()->Complete(); }));
    }
    static std::string Title(const CVantorDlg& dlg) { return dlg.windowTitle().toStdString(); }
    static QImage Waterfall(const CVantorDlg& dlg) {
        const CRect r = dlg.Canvas().Plot(CViewCanvas::WATERFALL).GetRect();
        return dlg.Canvas().ViewsPicture().copy(r.left, r.top, r.Width(), r.Height());
    }

    QTemporaryDir dir;
    std::string path;
};

TEST_F(Events, TheKeysGoToEachEventsFirstFrameAndSayWhichOfHowMany) {
    InEnglish english;
    CVantorDlg dlg;
    Play(dlg, true);
    // The search runs behind: once it is through, the first event is the
    // first of three.
    ASSERT_TRUE(ProcessEventsUntil([&] {
        dlg.Run(Command::ToStart);
        dlg.Run(Command::NextEvent);
        return Title(dlg).find("event 1 of 3") != std::string::npos &&
               Title(dlg).find("so far") == std::string::npos;
    })) << Title(dlg);
    EXPECT_EQ(StrongestBin(dlg), 512 + Offset(kEvents[0].first));

    struct Step {
        Command key;
        long frame;
        const char* title;
    };
    const Step steps[] = {
        {Command::NextEvent, kEvents[1].first, "event 2 of 3"},
        {Command::NextEvent, kEvents[2].first, "event 3 of 3"},
        {Command::NextEvent, kEvents[2].first, "no event after this one (3 in all)"},
        {Command::PreviousEvent, kEvents[1].first, "event 2 of 3"},
        {Command::PreviousEvent, kEvents[0].first, "event 1 of 3"},
        {Command::PreviousEvent, kEvents[0].first, "no event before this one (3 in all)"},
    };
    for (const Step& step : steps) {
        dlg.Run(step.key);
        EXPECT_EQ(StrongestBin(dlg), 512 + Offset(step.frame)) << step.title;
        EXPECT_NE(Title(dlg).find(step.title), std::string::npos) << Title(dlg);
    }
    // From inside an event, the next is the one after it and the previous
    // is its own start.
    dlg.Run(Command::ToEnd);
    dlg.Run(Command::PreviousEvent);
    EXPECT_EQ(StrongestBin(dlg), 512 + Offset(kEvents[2].first));
    for (int i = 0; i < 3; ++i)
        dlg.Run(Command::FrameForward);
    dlg.Run(Command::PreviousEvent);
    EXPECT_EQ(StrongestBin(dlg), 512 + Offset(kEvents[2].first));
    EXPECT_NE(Title(dlg).find("event 3 of 3"), std::string::npos) << Title(dlg);
}

TEST_F(Events, TheOverviewMarksTheRowsOfTheEventsStretches) {
    CVantorDlg dlg;
    Play(dlg, true);
    dlg.Run(Command::Overview);
    ASSERT_TRUE(dlg.Canvas().ShowsOverview());
    const int lineWidth = dlg.Canvas().Scale().lineWidth;
    const int rows = dlg.Canvas().Plot(CViewCanvas::WATERFALL).GetRect().Height() / lineWidth;
    const long perRow = (kFrames + rows - 1) / rows;
    const int filled = static_cast<int>((kFrames + perRow - 1) / perRow);
    const auto marked = [&](const QImage& view, int row) {
        return view.pixel(view.width() - 1, row * lineWidth + lineWidth - 1) == qRgb(255, 60, 200);
    };
    // Once the last event is marked, all are.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return marked(Waterfall(dlg), static_cast<int>(kEvents[2].second / perRow)); }));
    const QImage view = Waterfall(dlg);
    for (int row = 0; row < filled; ++row) {
        bool expected = false;
        for (const auto& [first, last] : kEvents)
            expected = expected || (row >= first / perRow && row <= last / perRow);
        EXPECT_EQ(marked(view, row), expected) << "row " << row << " of " << perRow << " frames";
    }
}

TEST_F(Events, WithoutTriggersTheKeysSaySoAndNothingMoves) {
    InEnglish english;
    CVantorDlg dlg;
    Play(dlg, false);
    dlg.Run(Command::FrameForward);
    const int shown = StrongestBin(dlg);
    for (const Command key : {Command::NextEvent, Command::PreviousEvent}) {
        dlg.Run(key);
        EXPECT_EQ(StrongestBin(dlg), shown);
        EXPECT_NE(Title(dlg).find("--trigger"), std::string::npos) << Title(dlg);
    }
}

TEST(EventsCommandLine, TriggersGoWithPlay) {
    using V = std::vector<std::string>;
    const CommandLine line = ParseCommandLine(
        V{"--play", "night.cap", "--trigger", "-10:10:-40", "--trigger-frames", "3"}, 468, 478);
    EXPECT_EQ(line.mode, CommandLine::Run) << line.error;
    EXPECT_EQ(line.playPath, "night.cap");
    EXPECT_EQ(line.log.triggers.size(), 1u);
    EXPECT_EQ(line.log.triggerFrames, 3);
    // A picture of the overview takes them too; other pictures do not.
    const CommandLine shot = ParseCommandLine(V{"--screenshot", "out.png", "--replay", "night.cap",
                                                "--overview", "--trigger", "-10:10:-40"},
                                              468, 478);
    EXPECT_EQ(shot.mode, CommandLine::Screenshot) << shot.error;
    EXPECT_EQ(shot.log.triggers.size(), 1u);
    EXPECT_EQ(ParseCommandLine(
                  V{"--screenshot", "out.png", "--replay", "night.cap", "--trigger", "-10:10:-40"},
                  468, 478)
                  .error,
              "--trigger belongs to the window and --log");
}

} // namespace
