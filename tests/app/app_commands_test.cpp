// The window's commands from the keyboard, the menu and the mouse: the keys
// reach their commands while the COM box has the focus and type nothing
// into it, the menu opens from the keyboard and from the strip and shows
// each option's state, and Shift+clicks set the markers on strong bins.
#include "app/window/vantordlg.h"
#include "app_frames.h"
#include "app_support.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ShowTone(CVantorDlg& dlg, int offset, int frames = 3) {
    for (int i = 0; i < frames; ++i) {
        const Bytes frame = ToneFrame(offset);
        dlg.Feed(frame.data(), static_cast<int>(frame.size()));
    }
    dlg.repaint();
}

QMenu* OpenMenu() {
    QMenu* menu = nullptr;
    EXPECT_TRUE(ProcessEventsUntil([&menu] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* found = qobject_cast<QMenu*>(widget);
            if (found && found->objectName() == "menu" && found->isVisible())
                menu = found;
        }
        return menu != nullptr;
    })) << "the menu did not open";
    return menu;
}

QAction* MenuItem(QMenu* menu, const char* name) {
    for (QAction* action : menu->actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

TEST(Commands, KeysChangeTheOptionsWithoutTypingIntoTheComBox) {
    struct Case {
        QKeyCombination key;
        ViewOptions expected;
    };
    ViewOptions avg4, avg16, avg64, maxHold, bothHolds, snr, up, narrowed;
    avg4.average = 4;
    avg16.average = 16;
    avg64.average = 64;
    maxHold.maxHold = true;
    bothHolds = maxHold;
    bothHolds.minHold = true;
    snr = bothHolds;
    snr.snr = true;
    up = snr;
    up.range = LevelRange{10, 160};
    narrowed = snr;
    narrowed.range = LevelRange{10, 140};
    // Each key from the state the one before it left.
    const Case cases[] = {
        {Qt::Key_F2, avg4},
        {Qt::Key_F2, avg16},
        {Qt::Key_F2, avg64},
        {Qt::Key_F2, ViewOptions()},
        {Qt::Key_F2, avg4},
        {Qt::SHIFT | Qt::Key_F2, ViewOptions()},
        {Qt::Key_F3, maxHold},
        {Qt::Key_F4, bothHolds},
        {Qt::Key_F6, snr},
        {Qt::CTRL | Qt::Key_Up, up},
        {Qt::CTRL | Qt::Key_Down, snr},
        {Qt::CTRL | Qt::Key_PageUp, narrowed},
        {Qt::CTRL | Qt::Key_PageDown, snr},
        {Qt::CTRL | Qt::Key_Up, up},
        {Qt::SHIFT | Qt::Key_F7, snr},
        {Qt::Key_F6, bothHolds},
        {Qt::Key_F4, maxHold},
        {Qt::Key_F3, ViewOptions()},
    };
    CVantorDlg dlg;
    ShowAndExpose(dlg);
    QLineEdit* com = ComEdit(dlg);
    com->setFocus();
    const QString text = com->text();
    for (const Case& c : cases) {
        QTest::keyClick(com, c.key.key(), c.key.keyboardModifiers());
        EXPECT_EQ(dlg.Result().options, c.expected) << QKeySequence(c.key).toString().toStdString();
    }
    EXPECT_EQ(com->text(), text);
}

TEST(Commands, FitKeyFitsTheRangeToTheSignal) {
    CVantorDlg dlg;
    ShowAndExpose(dlg);
    QTest::keyClick(ComEdit(dlg), Qt::Key_F7);
    // Nothing to fit before a frame.
    EXPECT_EQ(dlg.Result().options.range, LevelRange());
    ShowTone(dlg, 100);
    QTest::keyClick(ComEdit(dlg), Qt::Key_F7);
    const LevelRange range = dlg.Result().options.range;
    EXPECT_NE(range, LevelRange());
    EXPECT_LT(range.bottom, range.top);
    EXPECT_EQ(std::fmod(range.bottom, LevelRange::STEP), 0.0);
    EXPECT_EQ(std::fmod(range.top, LevelRange::STEP), 0.0);
}

TEST(Commands, MenuOpensFromKeysAndStripAndShowsStates) {
    CVantorDlg dlg;
    ShowAndExpose(dlg);
    QTest::keyClick(ComEdit(dlg), Qt::Key_F3);

    for (const QKeyCombination key : {Qt::SHIFT | Qt::Key_F10, QKeyCombination(Qt::Key_Menu)}) {
        QTest::keyClick(ComEdit(dlg), key.key(), key.keyboardModifiers());
        QMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr) << QKeySequence(key).toString().toStdString();
        QAction* maxHold = MenuItem(menu, "max-hold");
        ASSERT_NE(maxHold, nullptr);
        EXPECT_TRUE(maxHold->isChecked());
        EXPECT_EQ(maxHold->shortcut(), QKeySequence(Qt::Key_F3));
        QAction* minHold = MenuItem(menu, "min-hold");
        ASSERT_NE(minHold, nullptr);
        EXPECT_FALSE(minHold->isChecked());
        menu->close();
    }

    // A right click beside the controls opens the menu and zooms nothing;
    // one in the spectrum zooms out as ever and opens none.
    ShowTone(dlg, 0);
    Click(dlg, Qt::LeftButton, CPoint{100, 100});
    const BinRange zoomed = dlg.Canvas().View().bins;
    Click(dlg, Qt::RightButton, CPoint{300, 5});
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(dlg.Canvas().View().bins, zoomed);
    QAction* minHold = MenuItem(menu, "min-hold");
    ASSERT_NE(minHold, nullptr);
    minHold->trigger();
    menu->close();
    EXPECT_TRUE(dlg.Result().options.minHold);
    EXPECT_TRUE(ProcessEventsUntil([] { return QApplication::activePopupWidget() == nullptr; }))
        << "the menu stayed open";

    const PaintCounter paints(dlg, [] { return true; });
    Click(dlg, Qt::RightButton, CPoint{100, 100});
    EXPECT_NE(dlg.Canvas().View().bins, zoomed);
    // The zoom's repaint comes through the event loop after anything the
    // click asked for.
    ASSERT_TRUE(ProcessEventsUntil([&] { return paints.Count() > 0; }));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST(Commands, ShiftClicksSetMarkersOnStrongBinsAndF8RemovesThem) {
    CVantorDlg dlg;
    ShowAndExpose(dlg);
    ShowTone(dlg, 100);
    const int tone = StrongestBin(dlg);
    ASSERT_EQ(tone, 512 + 100);
    const CRect spectrum = dlg.Canvas().ViewRect(CViewCanvas::SPECTRUM);
    // The tone's column, a pixel off: the marker snaps onto it.
    const int x = spectrum.left + tone * spectrum.Width() / 1024 + 1;
    const int y = spectrum.top + spectrum.Height() / 2;
    const BinRange bins = dlg.Canvas().View().bins;
    // At a scale of 1, logical and device pixels are one.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, y), QPointF(), Qt::LeftButton,
                      Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(&dlg, &press);
    EXPECT_EQ(dlg.Result().options.markers.a, tone);
    EXPECT_EQ(dlg.Result().options.markers.b, Markers::NONE);
    EXPECT_EQ(dlg.Canvas().View().bins, bins) << "a Shift+click does not zoom";

    // Another tone; marker A keeps its bin, and B goes onto the new tone's
    // bin from a pixel beside its column.
    ShowTone(dlg, -200);
    const int other = 512 - 200;
    ASSERT_EQ(StrongestBin(dlg), other);
    const int xB = spectrum.left + other * spectrum.Width() / 1024 - 1;
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(xB, y), QPointF(), Qt::RightButton,
                      Qt::RightButton, Qt::ShiftModifier);
    QApplication::sendEvent(&dlg, &right);
    EXPECT_EQ(dlg.Result().options.markers.a, tone);
    EXPECT_EQ(dlg.Result().options.markers.b, other);
    EXPECT_EQ(dlg.Canvas().View().bins, bins);
    // Their readings are the levels shown at their bins.
    const FrameResult& result = dlg.Result();
    ASSERT_TRUE(result.markerA && result.markerB);
    EXPECT_EQ(result.markerA->level, result.shown[tone]);
    EXPECT_EQ(result.markerB->level, result.shown[other]);
    EXPECT_GT(result.markerB->level - result.markerA->level, 50.0)
        << "B on the tone shown, A where it was";

    QTest::keyClick(ComEdit(dlg), Qt::Key_F8);
    EXPECT_FALSE(dlg.Result().options.markers.Any());
}

} // namespace
