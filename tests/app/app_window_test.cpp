// The main window: its state at start, controls, layout, painting, slider,
// keys and about box.
#include "app/strings.h"
#include "app/window/aboutdlg.h"
#include "app/window/vantordlg.h"
#include "app_frames.h"
#include "app_support.h"
#include "plot/plotlayout.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

const QWidget* NextTabStop(const QWidget* widget) {
    const QWidget* next = widget->nextInFocusChain();
    while (next != widget && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

int RedPixels(const QImage& image, const CRect& r) {
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            count += image.pixel(x, y) == qRgb(255, 0, 0);
    return count;
}

TEST(Window, StartState) {
    CVantorDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), Utf8(TEXT_APP_TITLE));
    EXPECT_EQ(dlg.size(), QSize(468, 478));
    EXPECT_EQ(ComEdit(dlg)->text(), "1");
    EXPECT_EQ(FreqEdit(dlg)->text(), "");
    EXPECT_TRUE(FreqEdit(dlg)->isReadOnly());
    EXPECT_EQ(dlg.Canvas().View().scopeGain, 1.0);
    EXPECT_EQ(dlg.Canvas().View().bins, (BinRange{0, 1023}));
    EXPECT_FALSE(dlg.Stream().IsLive());
    EXPECT_FALSE(dlg.Stream().IsPolling());
    // The views start on silence: no frame, a level per bin, a ring of zeros.
    EXPECT_EQ(dlg.Result().frame.number, 0);
    EXPECT_EQ(dlg.Result().levels.size(), 1024u);
    const QImage scope = ViewPicture(dlg, CViewCanvas::SCOPE);
    EXPECT_EQ(RedPixels(scope, CRect{0, 0, scope.width(), scope.height()}), 4)
        << "one dot of 1024 zero samples";
    EXPECT_FALSE(ViewPicture(dlg, CViewCanvas::WATERFALL).isNull());
    EXPECT_FALSE(dlg.windowIcon().isNull());
}

TEST(Window, ControlsInResourceOrder) {
    CVantorDlg dlg;
    const QSlider* slider = ColorSlider(dlg);
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    EXPECT_EQ(slider->minimum(), -200);
    EXPECT_EQ(slider->maximum(), 200);
    EXPECT_EQ(slider->pageStep(), 5);
    EXPECT_EQ(slider->singleStep(), 20);
    EXPECT_EQ(slider->tickPosition(), QSlider::NoTicks);
    EXPECT_EQ(slider->value(), 0);
    for (const QPushButton* button : {ExitButton(dlg), ConnectButton(dlg)}) {
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
    }
    EXPECT_EQ(ExitButton(dlg)->text(), Utf8(TEXT_EXIT));
    EXPECT_EQ(ConnectButton(dlg)->text(), Utf8(TEXT_CONNECT));
    // Boxes from dialog units at 1.5 pixels each, truncated.
    EXPECT_EQ(ExitButton(dlg)->geometry(), QRect(183, 7, 54, 21));
    EXPECT_EQ(ComEdit(dlg)->geometry(), QRect(48, 7, 45, 19));
    EXPECT_EQ(ConnectButton(dlg)->geometry(), QRect(109, 7, 54, 21));
    EXPECT_EQ(FreqEdit(dlg)->geometry(), QRect(255, 7, 84, 21));
    EXPECT_EQ(slider->geometry(), QRect(373, 7, 82, 24));

    // Tab order follows the resource order, the labels taking no focus; the
    // focus starts in the COM box.
    ShowAndExpose(dlg);
    dlg.activateWindow();
    ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.isActiveWindow(); }));
    EXPECT_EQ(QApplication::focusWidget(), ComEdit(dlg));
    const QWidget* order[] = {ExitButton(dlg), ComEdit(dlg), ConnectButton(dlg), FreqEdit(dlg),
                              slider};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        EXPECT_EQ(NextTabStop(order[i]), order[i + 1]) << i;
}

TEST(Window, LabelsLeaveTheMouseToTheWindow) {
    CVantorDlg dlg;
    // Over "COM" and the visible part of "Color" the window gets the mouse;
    // over the edit box and the slider they do.
    EXPECT_EQ(dlg.childAt(20, 16), nullptr);
    EXPECT_EQ(dlg.childAt(360, 18), nullptr);
    EXPECT_EQ(dlg.childAt(60, 16), ComEdit(dlg));
    EXPECT_EQ(dlg.childAt(376, 18), ColorSlider(dlg)) << "the slider lies over \"Color\"";
}

struct LayoutCase {
    CRect client;
    PlotLayout expected;
};

TEST(Layout, SplitsTheClientArea) {
    const LayoutCase cases[] = {
        {{0, 0, 600, 480}, {{0, 40, 600, 240}, {480, 40, 600, 160}, {0, 240, 600, 480}}},
        {{0, 0, 600, 481}, {{0, 40, 600, 240}, {480, 40, 600, 160}, {0, 240, 600, 481}}},
        {{0, 0, 468, 478}, {{0, 40, 468, 239}, {349, 40, 468, 159}, {0, 239, 468, 478}}},
        // Too low for the strip: the spectrum's top lies below its bottom,
        // and is passed on as it is.
        {{0, 0, 300, 70}, {{0, 40, 300, 35}, {283, 40, 300, 57}, {0, 35, 300, 70}}},
        {{0, 0, 0, 0}, {{0, 40, 0, 0}, {0, 40, 0, 40}, {0, 0, 0, 0}}},
    };
    for (const LayoutCase& c : cases) {
        const PlotLayout got = ComputePlotLayout(c.client);
        EXPECT_EQ(got.spectrum, c.expected.spectrum) << c.client.right << "x" << c.client.bottom;
        EXPECT_EQ(got.scope, c.expected.scope) << c.client.right << "x" << c.client.bottom;
        EXPECT_EQ(got.waterfall, c.expected.waterfall) << c.client.right << "x" << c.client.bottom;
    }
}

TEST(Layout, ResizingTheWindowLaysOutAgain) {
    CVantorDlg dlg;
    ShowAndExpose(dlg);
    dlg.resize(600, 480);
    EXPECT_TRUE(ProcessEventsUntil(
        [&] { return dlg.Canvas().ViewRect(CViewCanvas::SPECTRUM).right == 600; }));
    EXPECT_EQ(dlg.Canvas().ViewRect(CViewCanvas::SPECTRUM), (CRect{0, 40, 600, 240}));
    EXPECT_EQ(dlg.Canvas().ViewRect(CViewCanvas::SCOPE), (CRect{480, 40, 600, 160}));
    EXPECT_EQ(dlg.Canvas().ViewRect(CViewCanvas::WATERFALL), (CRect{0, 240, 600, 480}));
    EXPECT_EQ(dlg.Canvas().BackingImage().size(), QSize(600, 480));
    // The waterfall's next line spans the new width: a tone at bin 1000
    // lands at x = 1000 * 600 / 1024 = 585, beyond the old width of 468,
    // where a surface of the old width would leave black.
    const Bytes frame = ToneFrame(1000 - 512);
    dlg.Feed(frame.data(), static_cast<int>(frame.size()));
    dlg.repaint();
    EXPECT_EQ(ViewPicture(dlg, CViewCanvas::WATERFALL).size(), QSize(600, 240));
    const QImage waterfall = ViewPicture(dlg, CViewCanvas::WATERFALL);
    bool drawn = false;
    for (int y = 0; y < waterfall.height(); ++y)
        for (int x = 580; x < 590; ++x)
            drawn = drawn || waterfall.pixel(x, y) != qRgb(0, 0, 0);
    EXPECT_TRUE(drawn) << "the tone's column beyond the old width";
}

TEST(Paint, ScopeShowsOneDotAtItsCentreBeforeAnyFrame) {
    CVantorDlg dlg;
    ShowAndExpose(dlg);
    dlg.repaint();
    const CRect scope = dlg.Canvas().ViewRect(CViewCanvas::SCOPE);
    const QImage& image = dlg.Canvas().BackingImage();
    const int cx = scope.left + scope.Width() / 2;
    const int cy = scope.top + scope.Height() / 2;
    EXPECT_EQ(RedPixels(image, scope), 4);
    for (int y : {cy - 1, cy})
        for (int x : {cx - 1, cx})
            EXPECT_EQ(image.pixel(x, y), qRgb(255, 0, 0)) << x << "," << y;
    // The control strip keeps the window's colour.
    EXPECT_EQ(image.pixel(2, 2), dlg.palette().color(QPalette::Window).rgb());
}

// Each paint of the window adds one waterfall line.
TEST(Paint, FramesOfOneTickGiveOnePaint) {
    CVantorDlg dlg;
    ShowAndExpose(dlg);
    dlg.repaint();
    const PaintCounter paints(dlg, [] { return true; });
    const Bytes two = ToneFrame(100) + ToneFrame(-100);
    dlg.Feed(two.data(), static_cast<int>(two.size()));
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(paints.Count(), 1);
}

TEST(Paint, ControlsRepaintWithoutRepaintingTheViews) {
    CVantorDlg dlg;
    ShowAndExpose(dlg);
    const Bytes frame = ToneFrame(100);
    dlg.Feed(frame.data(), static_cast<int>(frame.size()));
    dlg.repaint();
    const QImage before = ViewPicture(dlg, CViewCanvas::WATERFALL);
    // A new readout (every mouse move) and a moved slider repaint only
    // their own controls: the waterfall gains no line from them, where a
    // line of the tone would move the one shown down.
    MoveMouse(dlg, CPoint{100, 300});
    ColorSlider(dlg)->setValue(50);
    ComEdit(dlg)->setText("42");
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(ViewPicture(dlg, CViewCanvas::WATERFALL), before);
}

TEST(Slider, PositionBecomesTheWaterfallsColourOffset) {
    CVantorDlg dlg;
    QSlider* slider = ColorSlider(dlg);
    for (int value : {-200, 200, 0, 37}) {
        slider->setValue(value);
        EXPECT_EQ(CaptionColourOffset(dlg), value);
    }
    slider->setValue(0);
    slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(CaptionColourOffset(dlg), 5);
    slider->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(CaptionColourOffset(dlg), -15);
    slider->setValue(500);
    EXPECT_EQ(CaptionColourOffset(dlg), 200) << "held to the slider's range";
}

TEST(Slider, KeysMoveItAsTheTrackbarDoes) {
    // Line size 20, page size 5; Up and Page Up go towards the minimum.
    const struct {
        const char* name;
        int key;
        int from;
        int to;
    } cases[] = {
        {"Left", Qt::Key_Left, 0, -20},
        {"Right", Qt::Key_Right, 0, 20},
        {"Up", Qt::Key_Up, 0, -20},
        {"Down", Qt::Key_Down, 0, 20},
        {"Page Up", Qt::Key_PageUp, 0, -5},
        {"Page Down", Qt::Key_PageDown, 0, 5},
        {"Home", Qt::Key_Home, 37, -200},
        {"End", Qt::Key_End, 37, 200},
        {"Up at the bottom", Qt::Key_Up, -190, -200},
        {"Down at the top", Qt::Key_Down, 190, 200},
        {"Page Up at the bottom", Qt::Key_PageUp, -200, -200},
        {"Page Down at the top", Qt::Key_PageDown, 198, 200},
    };
    CVantorDlg dlg;
    QSlider* slider = ColorSlider(dlg);
    for (const auto& c : cases) {
        slider->setValue(c.from);
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        QApplication::sendEvent(slider, &press);
        EXPECT_EQ(slider->value(), c.to) << c.name;
        EXPECT_EQ(CaptionColourOffset(dlg), c.to) << c.name;
    }
}

struct KeyCase {
    const char* name;
    int key;
    // Where the key is pressed; null for where the focus starts.
    QWidget* (*focus)(CVantorDlg&);
    bool ends;
    int result;
};

// Esc ends the run, and so does the exit button pressed from the keyboard;
// no other Enter or Space does, wherever the focus is.
TEST(Keys, OnlyEscAndTheExitButtonEndTheRun) {
    const auto exit = [](CVantorDlg& d) -> QWidget* { return ExitButton(d); };
    const auto slider = [](CVantorDlg& d) -> QWidget* { return ColorSlider(d); };
    const auto readout = [](CVantorDlg& d) -> QWidget* { return FreqEdit(d); };
    const KeyCase cases[] = {
        {"Esc", Qt::Key_Escape, nullptr, true, QDialog::Rejected},
        {"Enter on 終了", Qt::Key_Return, exit, true, QDialog::Rejected},
        {"Space on 終了", Qt::Key_Space, exit, true, QDialog::Rejected},
        {"Enter where the focus starts", Qt::Key_Return, nullptr, false, 0},
        {"Space where the focus starts", Qt::Key_Space, nullptr, false, 0},
        {"Enter on the slider", Qt::Key_Enter, slider, false, 0},
        {"Space on the slider", Qt::Key_Space, slider, false, 0},
        {"Enter in the readout", Qt::Key_Return, readout, false, 0},
    };
    for (const KeyCase& c : cases) {
        CVantorDlg dlg;
        // Enter in the COM box connects: to a port that cannot open.
        ComEdit(dlg)->setText(QStringLiteral("/nonexistent/port"));
        ShowAndExpose(dlg);
        dlg.activateWindow();
        ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.isActiveWindow(); })) << c.name;
        if (c.focus)
            c.focus(dlg)->setFocus(Qt::TabFocusReason);
        ModalAnswerer answerer;
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(c.key));
        EXPECT_EQ(dlg.isVisible(), !c.ends) << c.name;
        if (c.ends) {
            EXPECT_EQ(dlg.result(), c.result) << c.name;
        }
    }
}

// A button's focus shows however it came: by a click, or given by the
// program, as the COM box's first focus is.
TEST(Keys, AFocusedButtonShowsItsFocus) {
    CVantorDlg dlg;
    ComEdit(dlg)->setText(QStringLiteral("/nonexistent/port"));
    ShowAndExpose(dlg);
    dlg.activateWindow();
    ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.isActiveWindow(); }));
    QPushButton* connect = ConnectButton(dlg);
    const QImage connectUnfocused = connect->grab().toImage();
    {
        ModalAnswerer answerer;
        QTest::mouseClick(connect, Qt::LeftButton);
        EXPECT_EQ(answerer.Boxes().size(), 1u) << "the port does not open";
    }
    // The offscreen platform gives the window back its activation only
    // when asked.
    dlg.activateWindow();
    ASSERT_TRUE(ProcessEventsUntil([&] { return connect->hasFocus(); }))
        << "the box closed, the focus is back on the button";
    EXPECT_NE(connect->grab().toImage(), connectUnfocused);

    QPushButton* exit = ExitButton(dlg);
    ComEdit(dlg)->setFocus(Qt::OtherFocusReason);
    const QImage exitUnfocused = exit->grab().toImage();
    exit->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(exit->hasFocus());
    EXPECT_NE(exit->grab().toImage(), exitUnfocused);
}

TEST(Keys, ExitButtonAndCloseBoxEndTheRun) {
    for (bool closeBox : {false, true}) {
        CVantorDlg dlg;
        ShowAndExpose(dlg);
        if (closeBox)
            dlg.close();
        else
            ExitButton(dlg)->click();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
}

TEST(About, OpensModallyFromItsAction) {
    CVantorDlg dlg;
    QAction* about = AboutAction(dlg);
    EXPECT_EQ(about->text(), Utf8(TEXT_ABOUT_ITEM));
    EXPECT_EQ(about->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_TRUE(dlg.actions().contains(about));
    // Made known where the user starts: the COM box's tooltip ends with it.
    EXPECT_TRUE(ComEdit(dlg)->toolTip().endsWith("\nF1: " + Utf8(TEXT_ABOUT_CAPTION)))
        << ComEdit(dlg)->toolTip().toStdString();

    ModalAnswerer answerer;
    about->trigger();
    ASSERT_EQ(answerer.Boxes().size(), 1u);
    EXPECT_EQ(answerer.Boxes()[0].title, Utf8(TEXT_ABOUT_CAPTION));
}

TEST(About, ShowsNameBuildAndOk) {
    CAboutDlg about;
    QStringList texts;
    for (const QLabel* label : about.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    EXPECT_TRUE(texts.contains(Utf8(TEXT_ABOUT_NAME)));
    EXPECT_TRUE(texts.contains(CAboutDlg::BuildLine()));
    EXPECT_TRUE(CAboutDlg::BuildLine().contains("1.0.0"));
    const auto buttons = about.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), "OK");
    EXPECT_TRUE(buttons[0]->isDefault());
    // The box keeps its width; the key list below its controls makes it taller.
    EXPECT_EQ(about.width(), 255);
    EXPECT_GT(about.height(), 93);
}

} // namespace
