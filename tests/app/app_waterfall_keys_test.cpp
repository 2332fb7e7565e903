// The waterfall's keys in the window: Ctrl+M takes the next colour map for
// new lines and names it in the title, Ctrl+T shows the time scale over the
// waterfall, and Ctrl+F moves the colour slider to the fitted offset, which
// the views then draw with: the floor a tenth of the way up the levels on
// view, worked out here apart from the window's own fit.
#include "app/window/vantordlg.h"
#include "app_frames.h"
#include "app_support.h"

#include <QAction>
#include <QApplication>
#include <QSlider>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

void ShowFrames(CVantorDlg& dlg, int count) {
    for (int i = 0; i < count; ++i) {
        const Bytes frame = ToneFrame(50 * (i % 5) - 100, false, 200.0 + 300.0 * (i % 5));
        dlg.Feed(frame.data(), static_cast<int>(frame.size()));
        dlg.repaint();
    }
}

QImage Waterfall(const CVantorDlg& dlg) {
    const CRect r = dlg.Canvas().ViewRect(CViewCanvas::WATERFALL);
    return dlg.Canvas().ViewsPicture().copy(r.left, r.top, r.Width(), r.Height());
}

TEST(WaterfallKeys, MapTimeScaleAndFit) {
    CVantorDlg dlg;
    ShowAndExpose(dlg);
    // Enough lines that the time scale has a mark on view.
    ShowFrames(dlg, 80);

    QAction* map = ActionFor(dlg, QKeySequence(Qt::CTRL | Qt::Key_M));
    ASSERT_NE(map, nullptr);
    map->trigger();
    EXPECT_EQ(dlg.Canvas().GetColorMap(), ColorMap::Turbo);
    EXPECT_TRUE(dlg.windowTitle().contains("turbo")) << dlg.windowTitle().toStdString();

    QAction* time = ActionFor(dlg, QKeySequence(Qt::CTRL | Qt::Key_T));
    ASSERT_NE(time, nullptr);
    const QImage without = Waterfall(dlg);
    time->trigger();
    EXPECT_TRUE(dlg.Canvas().HasTimeScale());
    // The scale draws along the view's left edge, ticks from the edge itself,
    // and nowhere else.
    const QImage with = Waterfall(dlg);
    ASSERT_EQ(with.size(), without.size());
    int changed = 0;
    int atTheEdge = 0;
    int farRight = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y)) {
                ++changed;
                atTheEdge += x == 0;
                farRight += x >= with.width() / 2;
            }
    EXPECT_GT(changed, 0);
    EXPECT_GT(atTheEdge, 0) << "no tick from the left edge";
    EXPECT_EQ(farRight, 0) << "the scale reaches past the view's left half";
    time->trigger();
    EXPECT_FALSE(dlg.Canvas().HasTimeScale());
    EXPECT_EQ(Waterfall(dlg), without);

    // The fit worked out apart from the window's own: every line on view is
    // the same frame, so the pool's level a tenth of the way up is that
    // frame's 103rd lowest of its 1024 (102.4 of them lie below it).
    const Bytes same = ToneFrame(-100, false, 200.0);
    // A line is at least a row high: as many lines as the view has rows
    // fill it at any scale.
    const int rows = dlg.Canvas().ViewRect(CViewCanvas::WATERFALL).Height();
    for (int i = 0; i < rows; ++i) {
        dlg.Feed(same.data(), static_cast<int>(same.size()));
        dlg.repaint();
    }
    std::vector<float> levels(dlg.Result().levels.begin(), dlg.Result().levels.end());
    ASSERT_EQ(levels.size(), 1024u);
    std::sort(levels.begin(), levels.end());
    const int expected = static_cast<int>(std::lround(-levels[102]));
    ASSERT_NE(expected, 0);
    QAction* fit = ActionFor(dlg, QKeySequence(Qt::CTRL | Qt::Key_F));
    ASSERT_NE(fit, nullptr);
    fit->trigger();
    EXPECT_EQ(ColorSlider(dlg)->value(),
              std::clamp(expected, ColorSlider(dlg)->minimum(), ColorSlider(dlg)->maximum()));
    EXPECT_EQ(CaptionColourOffset(dlg), ColorSlider(dlg)->value());
}

} // namespace
