// The waterfall's look in --screenshot: the program itself, given
// --colormap and --waterfall-time, draws the waterfall in that map and with
// its time scale, and leaves everything above the waterfall as it is; the
// time scale labels a replayed capture's lines with their times into it, so
// the picture is the same on every run.
#include "app/stream/livestream.h"
#include "app_frames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

const QString DEMO = QStringLiteral(VANTOR_TEST_DATA "/demo_tones.bin");
constexpr int DEMO_FRAMES = 40;
// The capture played four times over: enough lines for two marks of the
// time scale (one every 64 lines at scale 1).
constexpr int REPEATS = 4;
constexpr int W = 900;
constexpr int H = 700;
// The waterfall's first row at this size, and the lines it holds: one per
// frame and one more from the paint that saves the picture.
constexpr int WATERFALL_TOP = H / 2;
constexpr int LINES = REPEATS * DEMO_FRAMES + 1;
// The time scale's labels lie within this many pixels of the left edge.
constexpr int LABELS_WIDTH = W / 4;
constexpr int RUN_WAIT_MS = 60000;

QString Program() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../app/vantor"));
}

// The picture `vantor --screenshot` draws of the capture with extra
// arguments; a null image after a failure.
QImage Shot(const QString& capture, const QStringList& extra) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("window.png"));
    QProcess program;
    program.start(Program(),
                  QStringList{QStringLiteral("--screenshot"), out, QStringLiteral("--replay"),
                              capture, QStringLiteral("--size"),
                              QStringLiteral("%1x%2").arg(W).arg(H)} +
                      extra);
    if (!program.waitForFinished(RUN_WAIT_MS) || program.exitCode() != 0) {
        ADD_FAILURE() << extra.join(' ').toStdString() << ": "
                      << program.readAllStandardError().toStdString();
        return QImage();
    }
    return QImage(out).convertToFormat(QImage::Format_RGB32);
}

QImage Rows(const QImage& image, int top, int bottom) {
    return image.copy(0, top, image.width(), bottom - top);
}

bool IsGrey(QRgb pixel) {
    return qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel);
}

int GreyPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += IsGrey(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// The columns, left to right, in which two pictures of one size differ.
std::vector<int> DifferingColumns(const QImage& a, const QImage& b) {
    std::vector<int> columns;
    for (int x = 0; x < a.width(); ++x)
        for (int y = 0; y < a.height(); ++y)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                columns.push_back(x);
                break;
            }
    return columns;
}

TEST(ScreenshotLook, ColourMapAndTimeScaleFromTheCommandLine) {
    if (!QFileInfo(Program()).isExecutable())
        GTEST_SKIP() << "the vantor program is not built";
    QTemporaryDir dir;
    const QString capture = dir.filePath(QStringLiteral("demo4.bin"));
    {
        QFile demo(DEMO);
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        const QByteArray bytes = demo.readAll();
        QFile out(capture);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        for (int i = 0; i < REPEATS; ++i)
            out.write(bytes);
    }
    const QImage plain = Shot(capture, {});
    const QImage grey = Shot(capture, {QStringLiteral("--colormap"), QStringLiteral("grey")});
    const QImage timed = Shot(capture, {QStringLiteral("--waterfall-time")});
    const QImage timedAgain = Shot(capture, {QStringLiteral("--waterfall-time")});
    ASSERT_FALSE(plain.isNull() || grey.isNull() || timed.isNull() || timedAgain.isNull());

    const QImage plainLines = Rows(plain, WATERFALL_TOP, WATERFALL_TOP + LINES);
    const QImage greyLines = Rows(grey, WATERFALL_TOP, WATERFALL_TOP + LINES);
    EXPECT_LT(GreyPixels(plainLines), plainLines.width() * plainLines.height() / 2);
    EXPECT_EQ(GreyPixels(greyLines), greyLines.width() * greyLines.height());
    EXPECT_EQ(Rows(grey, 0, WATERFALL_TOP), Rows(plain, 0, WATERFALL_TOP));

    EXPECT_EQ(Rows(timed, 0, WATERFALL_TOP), Rows(plain, 0, WATERFALL_TOP));
    const std::vector<int> labelled =
        DifferingColumns(Rows(timed, WATERFALL_TOP, H), Rows(plain, WATERFALL_TOP, H));
    ASSERT_FALSE(labelled.empty()) << "no time scale";
    EXPECT_EQ(labelled.front(), 0) << "the ticks start at the left edge";
    EXPECT_LT(labelled.back(), LABELS_WIDTH) << "the rest of the waterfall is unchanged";
    EXPECT_EQ(timedAgain, timed) << "the labels are times into the capture, not the clock";
}

// A capture handed to a stream that reads nothing is timed as a capture
// played: its frames at the line rate, each where it ends.
TEST(ScreenshotLook, FedFramesAreTimedIntoTheCapture) {
    CLiveStream stream;
    std::vector<LineTime> times;
    stream.SetFrameHandler([&](const Frame& frame) { times.push_back(frame.time); });
    const Bytes frames = Bytes(100, 0x20) + ToneFrame(10) + ToneFrame(20) + ToneFrame(30);
    stream.Feed(frames.data(), static_cast<int>(frames.size()));
    ASSERT_EQ(times.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(times[i].kind, LineTime::Kind::Offset) << i;
        EXPECT_EQ(times[i].ms, (100 + (i + 1) * FRAME_BYTES) * 1000LL / LINE_BYTES_PER_SECOND) << i;
    }
}

} // namespace
