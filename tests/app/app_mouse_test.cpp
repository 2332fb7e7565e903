// The mouse: scope gain, zoom in and out around the bin under the pointer,
// and the frequency readout, with the spectrum 600 pixels wide.
#include "app/window/vantordlg.h"
#include "app_frames.h"
#include "app_support.h"
#include "plot/viewstate.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <string>

namespace {

constexpr int W = 600;

// A window whose spectrum is 600 pixels wide (scope 480..600 x 40..160).
class MouseOnWindow : public testing::Test {
protected:
    void SetUp() override { ResizeClient(dlg, W, 480); }

    // Through Qt, as the platform delivers it, at a logical position.
    void Press(Qt::MouseButton button, QPointF at) {
        QMouseEvent event(QEvent::MouseButtonPress, at, dlg.mapToGlobal(at), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(&dlg, &event);
    }
    void Move(QPointF at) {
        QMouseEvent event(QEvent::MouseMove, at, dlg.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&dlg, &event);
    }
    QString Readout() const { return FreqEdit(dlg)->text(); }

    CVantorDlg dlg;
};

TEST_F(MouseOnWindow, ClicksInTheScopeChangeOnlyTheGain) {
    Press(Qt::LeftButton, QPointF(480, 40));
    Press(Qt::LeftButton, QPointF(599, 159));
    EXPECT_EQ(dlg.Canvas().View().scopeGain, 4.0);
    Press(Qt::RightButton, QPointF(500, 100));
    EXPECT_EQ(dlg.Canvas().View().scopeGain, 2.0);
    EXPECT_EQ(dlg.Canvas().View().bins, FULL_RANGE);
    // Just outside the square: the click zooms.
    Press(Qt::LeftButton, QPointF(479, 100));
    EXPECT_EQ(dlg.Canvas().View().scopeGain, 2.0);
    EXPECT_NE(dlg.Canvas().View().bins, FULL_RANGE);
}

TEST_F(MouseOnWindow, ClicksElsewhereZoom) {
    Press(Qt::LeftButton, QPointF(300, 300)); // waterfall
    EXPECT_EQ(dlg.Canvas().View().bins, (BinRange{256, 766}));
    Press(Qt::LeftButton, QPointF(300, 10)); // bare control strip
    EXPECT_EQ(dlg.Canvas().View().bins, (BinRange{384, 638}));
    Press(Qt::RightButton, QPointF(300, 100)); // spectrum
    EXPECT_EQ(dlg.Canvas().View().bins, (BinRange{321, 701}));
    Press(Qt::MiddleButton, QPointF(300, 100));
    EXPECT_EQ(dlg.Canvas().View().bins, (BinRange{321, 701}));
    EXPECT_EQ(Readout(), "") << "a zoom leaves the readout until the next move";
}

TEST_F(MouseOnWindow, MovesSetCursorAndReadoutInTheWideSpan) {
    const struct {
        int x;
        const char* text;
    } cases[] = {{300, "  -0.12398kHz"}, {450, " +63.29060kHz"}, {599, "+126.28241kHz"}};
    for (const auto& c : cases) {
        Move(QPointF(c.x, 200));
        EXPECT_EQ(dlg.Canvas().View().cursorX, c.x);
        EXPECT_EQ(Readout(), c.text);
    }
    Move(QPointF(550, 100)); // over the scope, too
    EXPECT_EQ(dlg.Canvas().View().cursorX, 550);
}

TEST_F(MouseOnWindow, FarPositionsStayOnTheirSide) {
    // A drag can report the pointer far outside the window; its position is
    // held to int's range, not wrapped round.
    Move(QPointF(3e9, 100));
    EXPECT_EQ(dlg.Canvas().View().cursorX, INT_MAX);
    Move(QPointF(-3e9, 100));
    EXPECT_EQ(dlg.Canvas().View().cursorX, INT_MIN);
    Press(Qt::LeftButton, QPointF(3e9, 300));
    EXPECT_EQ(dlg.Canvas().View().bins, (BinRange{768, 1023}));
}

TEST_F(MouseOnWindow, ReadoutInTheNarrowSpan) {
    const Bytes narrow = ToneFrame(0, true);
    dlg.Feed(narrow.data(), static_cast<int>(narrow.size()));
    Press(Qt::LeftButton, QPointF(300, 300));
    ASSERT_EQ(dlg.Canvas().View().bins, (BinRange{256, 766}));
    Move(QPointF(150, 300));
    EXPECT_EQ(Readout(), "  -7.96556kHz");
}

// Which pixel columns of `area` hold ink: pixels far from the area's most
// common colour, its background.
std::string InkColumns(const QImage& image, const QRect& area) {
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (const auto& [colour, count] : counts) {
        if (count > most) {
            most = count;
            background = colour;
        }
    }
    std::string columns;
    for (int x = area.left(); x <= area.right(); ++x) {
        bool ink = false;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QRgb p = image.pixel(x, y);
            ink = ink || std::abs(qRed(p) - qRed(background)) +
                                 std::abs(qGreen(p) - qGreen(background)) +
                                 std::abs(qBlue(p) - qBlue(background)) >
                             150;
        }
        columns += ink ? '#' : '.';
    }
    return columns;
}

// What the box shows, column by column, from one column before the text's
// start to the inner edge of the frame, against `text` drawn unclipped from
// the same start in the box's font and colours. `whole`: the text must fit,
// every inked column of it shown; otherwise only its start must show.
void ExpectShownFromTheStart(CReadoutBox& box, const QString& text, bool whole, const char* what) {
    const QRect area = box.TextArea();
    // The frame may shade the contents' last column; it is no text column.
    const QRect columns(area.left() - 1, area.top(), area.width(), area.height());
    const std::string shown = InkColumns(box.grab().toImage(), columns);

    const QFontMetrics metrics(box.font());
    QImage drawn(columns.right() + metrics.horizontalAdvance(text) + 20, box.height(),
                 QImage::Format_RGB32);
    drawn.fill(box.palette().color(QPalette::Base));
    {
        QPainter painter(&drawn);
        painter.setFont(box.font());
        painter.setPen(box.palette().color(QPalette::Text));
        painter.drawText(area.left(), metrics.ascent() + 2, text);
    }
    const std::string expected =
        InkColumns(drawn, QRect(columns.left(), 0, drawn.width() - columns.left(), drawn.height()));
    ASSERT_EQ(shown.front(), '.') << what << ": the text starts inside the box";
    if (whole)
        EXPECT_EQ(shown + std::string(expected.size() - shown.size(), '.'), expected) << what;
    else
        EXPECT_EQ(shown, expected.substr(0, shown.size())) << what;
}

TEST_F(MouseOnWindow, ReadoutShowsItsWholeTextFromTheSign) {
    // Drawing the box settles the window's pending size: make it the one the
    // fixture laid out.
    dlg.resize(W, 480);
    CReadoutBox* box = FreqEdit(dlg);
    const QRect geometry = box->geometry();

    const Bytes narrow = ToneFrame(0, true);
    const Bytes wide = ToneFrame(0, false);
    const struct {
        bool narrow;
        int x;
        const char* text;
    } cases[] = {
        {false, 0, "-126.95312kHz"}, {false, 599, "+126.28241kHz"}, {false, 300, "  -0.12398kHz"},
        {false, 0, "-126.95312kHz"}, {true, 0, " -31.73828kHz"},    {true, 599, " +31.57060kHz"},
    };
    for (const auto& c : cases) {
        const Bytes& frame = c.narrow ? narrow : wide;
        dlg.Feed(frame.data(), static_cast<int>(frame.size()));
        Move(QPointF(c.x, 200));
        ASSERT_EQ(Readout().toStdString(), c.text);
        // Every column of the text is there, from the sign to "kHz".
        ExpectShownFromTheStart(*box, QString::fromUtf8(c.text), true, c.text);
    }
    // Beyond what a 600-pixel spectrum reaches: the widest readouts of any
    // window width, "+" being wider than "-" in some faces.
    for (const QString& text : CReadoutBox::WidestReadouts()) {
        box->ShowText(text);
        ExpectShownFromTheStart(*box, text, true, qPrintable(text));
    }
    EXPECT_EQ(box->geometry(), geometry) << "the box keeps its place and size";
}

TEST_F(MouseOnWindow, WithACentreTheReadoutIsAbsoluteAndWhole) {
    dlg.resize(W, 480);
    CReadoutBox* box = FreqEdit(dlg);
    ViewOptions options;
    options.centreHz = 433.92e6;
    dlg.SetViewOptions(options);
    const Bytes wide = ToneFrame(0, false);
    dlg.Feed(wide.data(), static_cast<int>(wide.size()));
    for (const auto& [x, text] :
         {std::pair{0, "433.79304688MHz"}, std::pair{300, "433.91987602MHz"},
          std::pair{599, "434.04628241MHz"}}) {
        Move(QPointF(x, 200));
        ASSERT_EQ(Readout().toStdString(), text);
        ExpectShownFromTheStart(*box, QString::fromUtf8(text), true, text);
    }
    // A centre whose span crosses from MHz into GHz: the font shrinks until
    // the longer texts fit as well.
    options.centreHz = 1e9;
    dlg.SetViewOptions(options);
    for (const QString& text : CReadoutBox::WidestReadouts(options.centreHz)) {
        box->ShowText(text);
        ExpectShownFromTheStart(*box, text, true, qPrintable(text));
    }
}

TEST(ReadoutBox, TooNarrowABoxStillShowsTheSign) {
    // Even the smallest readable font cannot fit this box: the end is cut,
    // never the start, whatever was shown before.
    QWidget parent;
    CReadoutBox box(&parent);
    box.setGeometry(0, 0, 40, 21);
    box.FitFontTo(CReadoutBox::WidestReadouts());
    for (const char* text : {"+126.28241kHz", "  -0.12398kHz", "-126.95312kHz"}) {
        box.ShowText(QString::fromUtf8(text));
        ExpectShownFromTheStart(box, QString::fromUtf8(text), false, text);
    }
}

TEST_F(MouseOnWindow, NothingChangesWithoutASpectrumWidth) {
    // Below the window's least size, as a window manager that ignores it
    // (a tiling one) may make it.
    dlg.setMinimumSize(0, 0);
    ResizeClient(dlg, 0, 60);
    Click(dlg, Qt::LeftButton, CPoint{0, 50});
    Click(dlg, Qt::RightButton, CPoint{0, 50});
    MoveMouse(dlg, CPoint{0, 50});
    EXPECT_EQ(dlg.Canvas().View().bins, FULL_RANGE);
    EXPECT_EQ(dlg.Canvas().View().scopeGain, 1.0);
    EXPECT_EQ(dlg.Canvas().View().cursorX, -1);
    EXPECT_EQ(Readout(), "");
}

} // namespace
