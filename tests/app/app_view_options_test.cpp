// The window drawn with the spectrum's options from the command line: each
// shows in the spectrum, none touches the waterfall, and with all off the
// picture is the plain one.
#include "app/program/screenshot.h"
#include "plot/colours.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

const std::string DEMO = std::string(VANTOR_TEST_DATA) + "/demo_tones.bin";
constexpr int W = 900;
constexpr int H = 700;
// The waterfall's first row at this size.
constexpr int WATERFALL_TOP = H / 2;

QImage Shot(const ViewOptions& options) {
    QTemporaryDir dir;
    const std::string out = dir.filePath("window.png").toStdString();
    EXPECT_EQ(RunScreenshot(out, DEMO, W, H, stderr, DisplaySettings{options}), 0);
    return QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGB32);
}

// Pixels of the colour between rows top and bottom.
int Count(const QImage& image, COLORREF colour, int top, int bottom) {
    const QRgb want = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == want ? 1 : 0;
    return count;
}

// Where the image has the colour between rows top and bottom: the pixels
// of one trace, apart from the text and the rest.
std::vector<bool> Where(const QImage& image, COLORREF colour, int top, int bottom) {
    const QRgb want = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    std::vector<bool> where;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            where.push_back(image.pixel(x, y) == want);
    return where;
}

QImage Rows(const QImage& image, int top, int bottom) {
    return image.copy(0, top, image.width(), bottom - top);
}

TEST(ViewOptions, ShowInTheSpectrumAndLeaveTheWaterfall) {
    const QImage plain = Shot(ViewOptions());
    ASSERT_FALSE(plain.isNull());

    ViewOptions holds;
    holds.maxHold = true;
    holds.minHold = true;
    ViewOptions averaged;
    averaged.average = 16;
    averaged.snr = true;
    ViewOptions ranged;
    ranged.range = LevelRange{-20, 100};
    struct Case {
        const char* name;
        ViewOptions options;
        COLORREF colour; // a colour it adds, or the trace's
    } const cases[] = {
        {"holds", holds, plotcolour::kMaxHold},
        {"min hold", holds, plotcolour::kMinHold},
        {"average and floor", averaged, plotcolour::kTrace},
        {"level range", ranged, plotcolour::kTrace},
    };
    EXPECT_EQ(Count(plain, plotcolour::kMaxHold, 0, WATERFALL_TOP), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage shot = Shot(c.options);
        EXPECT_GT(Count(shot, c.colour, 0, WATERFALL_TOP), 0);
        // The option moved the pixels of its colour: the trace itself, not
        // only the options' corner label, differs from the plain picture.
        EXPECT_NE(Where(shot, c.colour, 0, WATERFALL_TOP),
                  Where(plain, c.colour, 0, WATERFALL_TOP));
        EXPECT_NE(Rows(shot, 0, WATERFALL_TOP), Rows(plain, 0, WATERFALL_TOP));
        EXPECT_EQ(Rows(shot, WATERFALL_TOP, H), Rows(plain, WATERFALL_TOP, H));
    }
}

} // namespace
