// What a Wayland compositor shows of the window. Runs under a headless weston
// started by tools/weston-run.sh (ctest's WaylandScreen entries, at scales 1
// and 2) and skips on any other platform. The window plays a capture, then
// takes more frames at another size, then in another colour map with the
// time scale; after each stage weston-screenshooter takes the compositor's
// picture, and the window's client area in it (wherever the shell put the
// window, whatever decoration Qt drew round it) is pixel for pixel what the
// window painted: the views as a full paint draws them (the reference of the
// X11 test, CViewCanvas::ViewsPicture), the control strip as the buffer the
// window committed. That buffer is opaque: no client pixel the compositor
// could blend with what lies behind (a magenta background).
#include "app/window/vantordlg.h"
#include "app_frames.h"
#include "app_support.h"
#include "link/capture_playback.h"
#include "screen_compare.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegion>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace {

// How long weston-screenshooter may take to answer, how long the compositor
// may take to show what the window committed, and how long the capture takes
// to play at the speed below (40 frames, about a second).
constexpr int SHOOTER_WAIT_MS = 10000;
constexpr int SHOWN_WAIT_MS = 10000;
constexpr int PLAY_WAIT_MS = 30000;
constexpr double PLAY_SPEED = 10.0;

// The compositor's picture of its whole output, in its pixels; a null image,
// with the reason in *why, when none came.
QImage Screenshot(const QString& shooter, std::string* why) {
    // The tool names its file by the time, in the directory it runs in.
    QTemporaryDir dir;
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(shooter, QStringList());
    if (!ProcessEventsUntil([&] { return process.state() == QProcess::NotRunning; },
                            SHOOTER_WAIT_MS)) {
        process.kill();
        process.waitForFinished();
        *why = "weston-screenshooter did not finish";
        return QImage();
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *why = "weston-screenshooter failed: " + process.readAllStandardError().toStdString();
        return QImage();
    }
    const QStringList files = QDir(dir.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
    if (files.size() != 1) {
        *why = "weston-screenshooter wrote " + std::to_string(files.size()) + " pictures";
        return QImage();
    }
    return QImage(dir.filePath(files.first())).convertToFormat(QImage::Format_ARGB32);
}

// True when rect of expected is on the screen from `at` on, every pixel.
bool Shows(const QImage& screen, QPoint at, const QImage& expected, const CRect& rect) {
    for (int y = rect.top; y < rect.bottom; ++y) {
        const auto* shown = reinterpret_cast<const QRgb*>(screen.constScanLine(at.y() + y));
        const auto* wanted = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = rect.left; x < rect.right; ++x)
            if (shown[at.x() + x] != wanted[x])
                return false;
    }
    return true;
}

// Where the window's client area starts on the screen: the one place that
// shows the spectrum's top rows (grid, peak list) as the window drew them.
// None when they are nowhere.
std::optional<QPoint> FindClientArea(const QImage& screen, const QImage& views,
                                     const CRect& spectrum) {
    constexpr int ROWS = 16;
    const CRect top{spectrum.left, spectrum.top, spectrum.right,
                    std::min(spectrum.bottom, spectrum.top + ROWS)};
    for (int y = 0; y + views.height() <= screen.height(); ++y)
        for (int x = 0; x + views.width() <= screen.width(); ++x)
            if (Shows(screen, QPoint(x, y), views, top))
                return QPoint(x, y);
    return std::nullopt;
}

// The first client pixel where the screen differs from what the window
// painted, as text; empty when the whole client area agrees. The views are
// compared with the picture a full paint draws (of the waterfall only the
// part that picture defines), the rest with the committed buffer.
std::string ClientDifference(const QImage& screen, QPoint origin, const CVantorDlg& dlg,
                             const QImage& views, const QImage& buffer) {
    QRegion strip(0, 0, buffer.width(), buffer.height());
    for (int view : {CViewCanvas::SPECTRUM, CViewCanvas::SCOPE, CViewCanvas::WATERFALL}) {
        const std::string difference =
            FirstDifference(screen, views, DefinedPart(dlg, view), origin);
        if (!difference.empty())
            return "view " + std::to_string(view) + " at " + difference;
        const CRect r = dlg.Canvas().ViewRect(view);
        strip -= QRegion(r.left, r.top, r.Width(), r.Height());
    }
    for (const QRect& r : strip) {
        const std::string difference = FirstDifference(
            screen, buffer, CRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, origin);
        if (!difference.empty())
            return "control strip at " + difference;
    }
    return {};
}

// The first pixel of the picture that is not opaque, as text; empty when
// every one is.
std::string FirstSeeThroughPixel(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) != 255)
                return "(" + std::to_string(x) + ", " + std::to_string(y) +
                       "): " + QString::number(picture.pixel(x, y), 16).toStdString();
    return {};
}

// Takes the compositor's picture until it shows the window's client area as
// the window painted it, or the time runs out; then fails, naming the first
// pixel that differs and leaving the pictures in the working directory.
void ScreenShowsTheWindow(const CVantorDlg& dlg, const QString& shooter, const std::string& step) {
    QImage screen;
    QImage views;
    QImage buffer;
    std::string why;
    const bool shown = ProcessEventsUntil(
        [&] {
            views = dlg.Canvas().ViewsPicture();
            buffer = dlg.Canvas().BackingImage().convertToFormat(QImage::Format_ARGB32);
            screen = Screenshot(shooter, &why);
            if (screen.isNull() || views.isNull() || buffer.size() != views.size())
                return false;
            const std::optional<QPoint> origin =
                FindClientArea(screen, views, dlg.Canvas().ViewRect(CViewCanvas::SPECTRUM));
            why = origin ? ClientDifference(screen, *origin, dlg, views, buffer)
                         : "the top of the window's spectrum is nowhere on the screen";
            return why.empty();
        },
        SHOWN_WAIT_MS);
    EXPECT_EQ(FirstSeeThroughPixel(buffer), "") << step << ": a see-through client pixel";
    if (!shown) {
        const QString prefix = QDir::current().filePath(
            QStringLiteral("wayland_%1_").arg(QString::fromStdString(step).replace(' ', '_')));
        screen.save(prefix + QStringLiteral("screen.png"));
        views.save(prefix + QStringLiteral("views.png"));
        buffer.save(prefix + QStringLiteral("buffer.png"));
        ADD_FAILURE() << step << ": " << why << " (pictures: " << prefix.toStdString() << "*.png)";
    }
}

// Keeps the line edits' text cursor from blinking, which would change the
// control strip between the buffer's copy and the compositor's picture.
class SteadyCursor {
public:
    SteadyCursor() : m_flashTime(QApplication::cursorFlashTime()) {
        QApplication::setCursorFlashTime(0);
    }
    ~SteadyCursor() { QApplication::setCursorFlashTime(m_flashTime); }
    SteadyCursor(const SteadyCursor&) = delete;
    SteadyCursor& operator=(const SteadyCursor&) = delete;

private:
    int m_flashTime;
};

TEST(WaylandScreen, ClientAreaIsWhatTheWindowPainted) {
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        GTEST_SKIP() << "runs on a Wayland compositor (tools/weston-run.sh)";
    const QString shooter = QStandardPaths::findExecutable(QStringLiteral("weston-screenshooter"));
    if (shooter.isEmpty())
        GTEST_SKIP() << "weston-screenshooter is not installed";
    const SteadyCursor steadyCursor;

    CVantorDlg dlg;
    PaintCounter paints(dlg, [] { return true; });
    ShowAndExpose(dlg);
    auto playback = std::make_unique<CCapturePlayback>();
    std::string error;
    ASSERT_TRUE(playback->Open(VANTOR_TEST_DATA "/demo_tones.bin", PLAY_SPEED, false, &error))
        << error;
    dlg.StartPlayback(std::move(playback), QStringLiteral("demo_tones.bin"));
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return dlg.Stream().GetState() == CLiveStream::State::Ended; }, PLAY_WAIT_MS));
    ScreenShowsTheWindow(dlg, shooter, "played");

    // Larger, with frames one at a time: the waterfall reaches the screen
    // by moving what the buffer shows down a line where it can.
    dlg.resize(600, 420);
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const int before = paints.Count();
            const Bytes frame = ToneFrame(i * 23 - 150);
            dlg.Feed(frame.data(), static_cast<int>(frame.size()));
            ASSERT_TRUE(ProcessEventsUntil([&] { return paints.Count() > before; }));
        }
    };
    frames(12);
    ScreenShowsTheWindow(dlg, shooter, "larger");

    DisplaySettings display = dlg.Display();
    display.colorMap = ColorMap::Turbo;
    display.timeScale = true;
    dlg.ApplyDisplay(display);
    frames(12);
    ScreenShowsTheWindow(dlg, shooter, "turbo with the time scale");
}

} // namespace
