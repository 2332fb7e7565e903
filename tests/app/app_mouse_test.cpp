// The mouse: scope gain, zoom in and out around the bin under the pointer,
// and the frequency readout, with the spectrum 600 pixels wide.
#include "app/vantordlg.h"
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

TEST(Gain, StepsAndLimits) {
    struct Sequence {
        double start;
        double (*step)(double);
        std::vector<double> expected;
    };
    const Sequence sequences[] = {
        {1.0, GainUp, {2, 4, 8, 16, 32, 64, 100, 100}},
        {100.0,
         GainDown,
         {50, 25, 12.5, 6.25, 3.125, 1.5625, 0.78125, 0.390625, 0.1953125, 0.1, 0.1}},
        {0.1, GainUp, {0.2, 0.4, 0.8, 1.6, 3.2, 6.4, 12.8, 25.6, 51.2, 100}},
    };
    for (const Sequence& s : sequences) {
        double gain = s.start;
        for (std::size_t i = 0; i < s.expected.size(); ++i) {
            gain = s.step(gain);
            EXPECT_DOUBLE_EQ(gain, s.expected[i]) << "from " << s.start << ", step " << i;
        }
    }
}

enum Button { Left, Right };

struct ZoomChain {
    const char* name;
    BinRange start;
    Button button;
    int x;
    std::vector<BinRange> expected; // after each click
};

TEST(Zoom, ChainsOfClicks) {
    const ZoomChain chains[] = {
        {"left at 300 from the full range",
         FULL_RANGE,
         Left,
         300,
         {{256, 766},
          {384, 638},
          {448, 574},
          {480, 542},
          {496, 526},
          {504, 518},
          {506, 516},
          {506, 516}}},
        {"right at 300 from 506..516",
         {506, 516},
         Right,
         300,
         {{504, 518}, {501, 521}, {496, 526}, {489, 533}, {478, 544}, {462, 560}}},
        {"right at 300 from 256..766", {256, 766}, Right, 300, {{129, 893}, FULL_RANGE}},
        {"right on the full range", FULL_RANGE, Right, 300, {FULL_RANGE}},
        {"left at 30 cuts below bin 0", FULL_RANGE, Left, 30, {{0, 306}}},
        {"left at 0 on the full range", FULL_RANGE, Left, 0, {{0, 255}}},
        {"right at 0 on 0..255", {0, 255}, Right, 0, {{0, 191}}},
        {"right at 0 on 0..5", {0, 5}, Right, 0, {{0, 3}, {0, 2}, {0, 1}, {0, 0}, {0, 0}}},
        {"left at 0 on 0..0", {0, 0}, Left, 0, {{0, 5}}},
        {"left at 599 near the top", {1000, 1023}, Left, 599, {{1017, 1023}}},
    };
    for (const ZoomChain& chain : chains) {
        BinRange range = chain.start;
        for (std::size_t i = 0; i < chain.expected.size(); ++i) {
            range = chain.button == Left ? ZoomIn(range, chain.x, W) : ZoomOut(range, chain.x, W);
            EXPECT_EQ(range, chain.expected[i]) << chain.name << ", click " << i;
        }
    }
}

TEST(Zoom, KeepsTheRangeOrderedForAnyPointer) {
    // Points beyond the window (a drag outside it, or a handler called
    // directly) never turn the range round or leave 0..1023.
    const BinRange starts[] = {FULL_RANGE, {0, 0}, {1023, 1023}, {500, 530}, {0, 306}};
    for (const BinRange& start : starts) {
        for (int x : {-5000, -1, 0, 599, 600, 7000}) {
            for (const BinRange& r : {ZoomIn(start, x, W), ZoomOut(start, x, W)}) {
                EXPECT_LE(0, r.first) << x;
                EXPECT_LE(r.first, r.last) << x;
                EXPECT_LE(r.last, LAST_BIN) << x;
            }
        }
    }
}

TEST(Zoom, PointersBeyondAnEdgeCentreOnThatEdgesBin) {
    EXPECT_EQ(ZoomIn(FULL_RANGE, 100000, W), (BinRange{768, 1023}));
    EXPECT_EQ(ZoomIn(FULL_RANGE, -100000, W), (BinRange{0, 255}));
    EXPECT_EQ(ZoomOut(BinRange{500, 530}, 7000, W), (BinRange{508, 552}));
}

TEST(Zoom, NoWidthChangesNothing) {
    const BinRange start{100, 200};
    EXPECT_EQ(ZoomIn(start, 10, 0), start);
    EXPECT_EQ(ZoomOut(start, 10, -3), start);
}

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
