// A capture played in a loop: where it starts again the title says so for a
// moment, and with the time scale on (Ctrl+T) the waterfall's line where
// time went back carries a mark, though far fewer lines came than the
// scale's marks lie apart.
#include "app/window/vantordlg.h"
#include "app_english.h"
#include "app_frames.h"
#include "app_support.h"
#include "link/capture_playback.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int kFrames = 8;

QImage Waterfall(const CVantorDlg& dlg) {
    const CRect r = dlg.Canvas().ViewRect(CViewCanvas::WATERFALL);
    return dlg.Canvas().ViewsPicture().copy(r.left, r.top, r.Width(), r.Height());
}

} // namespace

TEST(LoopSeam, TheTitleSaysItAndTheTimeScaleMarksTheLine) {
    InEnglish english;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("eight.cap"));
    {
        Bytes bytes;
        for (int i = 0; i < kFrames; ++i)
            bytes = bytes + ToneFrame(40 * i - 160);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
    CVantorDlg dlg;
    ShowAndExpose(dlg);
    QAction* timeScale = ActionFor(dlg, QKeySequence(Qt::CTRL | Qt::Key_T));
    ASSERT_NE(timeScale, nullptr);
    timeScale->trigger();

    auto playback = std::make_unique<CCapturePlayback>();
    std::string error;
    ASSERT_TRUE(playback->Open(path.toStdString(), 10.0, true, &error)) << error;
    dlg.StartPlayback(std::move(playback), QStringLiteral("eight.cap"));
    const QString looped = QStringLiteral(" \u2014 looped: back to 0:00:00");
    ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.windowTitle().endsWith(looped); }))
        << dlg.windowTitle().toStdString();
    EXPECT_TRUE(dlg.windowTitle().startsWith("Vantor \u2014 playing eight.cap \u00d710 (loop)"))
        << dlg.windowTitle().toStdString();
    // The notice comes with the new pass's first bytes; its first frames
    // follow.
    const long atSeam = dlg.Result().frame.number;
    ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.Result().frame.number >= atSeam + 2; }));
    QAction* pause = ActionFor(dlg, QKeySequence(Qt::CTRL | Qt::Key_Space));
    ASSERT_NE(pause, nullptr);
    pause->trigger();
    // Fewer lines than a mark's pitch have come: the only marks are where
    // the capture started again.
    ASSERT_LT(dlg.Result().frame.number, 64);
    const QImage with = Waterfall(dlg);
    timeScale->trigger();
    const QImage without = Waterfall(dlg);
    ASSERT_EQ(with.size(), without.size());
    int ticks = 0;
    for (int y = 0; y < with.height(); ++y)
        ticks += with.pixel(0, y) != without.pixel(0, y);
    EXPECT_GT(ticks, 0) << "no mark at the seam";
}
