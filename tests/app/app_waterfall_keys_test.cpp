// The waterfall's keys in the window: Ctrl+M takes the next colour map for
// new lines and names it in the title, Ctrl+T shows the time scale over the
// waterfall, and Ctrl+F moves the colour slider to the fitted offset, which
// the views then draw with.
#include "app/window/vantordlg.h"
#include "app_frames.h"
#include "app_support.h"

#include <QAction>
#include <QApplication>
#include <QSlider>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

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
    EXPECT_NE(Waterfall(dlg), without);
    time->trigger();
    EXPECT_FALSE(dlg.Canvas().HasTimeScale());
    EXPECT_EQ(Waterfall(dlg), without);

    QAction* fit = ActionFor(dlg, QKeySequence(Qt::CTRL | Qt::Key_F));
    ASSERT_NE(fit, nullptr);
    const std::optional<int> fitted = dlg.Canvas().FitColorOffset();
    ASSERT_TRUE(fitted.has_value());
    ASSERT_NE(*fitted, 0);
    fit->trigger();
    EXPECT_EQ(ColorSlider(dlg)->value(),
              std::clamp(*fitted, ColorSlider(dlg)->minimum(), ColorSlider(dlg)->maximum()));
    EXPECT_EQ(CaptionColourOffset(dlg), ColorSlider(dlg)->value());
}

} // namespace
