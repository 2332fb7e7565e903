// The display settings as one value: what the window is given it applies
// (the slider shows the colour offset), and reports back as it draws.
#include "app/window/vantordlg.h"

#include <QSlider>

#include <gtest/gtest.h>

namespace {

TEST(DisplaySettings, TheWindowReportsWhatItApplied) {
    CVantorDlg dlg;
    const DisplaySettings plain = dlg.Display();
    EXPECT_EQ(plain.view, ViewOptions());
    EXPECT_EQ(plain.colorMap, ColorMap::Classic);
    EXPECT_FALSE(plain.timeScale);
    EXPECT_EQ(plain.colorOffset, 0);
    EXPECT_EQ(plain.scale, dlg.devicePixelRatioF()) << "the scale it draws at";

    DisplaySettings display;
    display.view.average = 16;
    display.view.maxHold = true;
    display.view.snr = true;
    display.view.range = LevelRange{-20, 100};
    display.view.markers = Markers{612, 475};
    display.view.centreHz = 433.92e6;
    display.colorMap = ColorMap::Inferno;
    display.timeScale = true;
    display.colorOffset = -40;
    display.scale = 3; // the application's, not the window's to change
    dlg.ApplyDisplay(display);
    display.scale = dlg.devicePixelRatioF();
    EXPECT_EQ(dlg.Display(), display);
    auto* slider = dlg.findChild<QSlider*>(QStringLiteral("color"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), -40) << "the slider shows the offset";

    // An offset beyond the slider's range is reported as the slider holds it.
    display.colorOffset = 500;
    dlg.ApplyDisplay(display);
    EXPECT_EQ(dlg.Display().colorOffset, slider->maximum());

    dlg.ApplyDisplay(DisplaySettings());
    EXPECT_EQ(dlg.Display(), plain);
}

} // namespace
