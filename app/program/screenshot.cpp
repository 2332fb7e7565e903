#include "app/program/screenshot.h"

#include "app/jobs/bytefeed.h"
#include "app/program/argumentbytes.h"
#include "app/program/caption.h"
#include "app/program/imagefile.h"
#include "app/window/vantordlg.h"
#include "app/window/windowpicture.h"
#include "capture/capture_bytes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPixmap>
#include <QWindow>

namespace {

// How long the platform may take to put the new window on its (offscreen)
// screen before painting it anyway.
constexpr int EXPOSE_WAIT_MS = 5000;

void WaitForExposure(QWidget& widget) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < EXPOSE_WAIT_MS) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (widget.windowHandle() && widget.windowHandle()->isExposed())
            return;
    }
}

} // namespace

int RunScreenshot(const std::string& outPath, const std::string& replayPath, int width, int height,
                  std::FILE* err, const DisplaySettings& display, bool annotate,
                  const CaptureStretch* stretch, bool overview,
                  const std::vector<TriggerRule>& triggers, int triggerFrames) {
    const QString path = ArgumentText(outPath);
    QString why;
    const QByteArray format = ImageFormatFor(path, &why);
    if (format.isEmpty()) {
        std::fprintf(err, "vantor: cannot write %s: %s\n", outPath.c_str(), qPrintable(why));
        return 2;
    }
    CVantorDlg dlg;
    dlg.ApplyDisplay(display);
    // The picture has the size asked for, even one below the least size a
    // user can give the window.
    dlg.setMinimumSize(0, 0);
    dlg.resize(width, height);
    dlg.show();
    WaitForExposure(dlg);
    if (!replayPath.empty()) {
        dlg.SetFrameObserver([&dlg] { dlg.repaint(); });
        std::string error;
        const ByteSink feed = [&](const unsigned char* bytes, int count) {
            dlg.Feed(bytes, count);
        };
        const bool ok = stretch ? ReadCaptureBytes(replayPath, stretch->firstByte, stretch->lastEnd,
                                                   feed, &error)
                                : FeedCapture(replayPath, feed, &error);
        dlg.SetFrameObserver(nullptr);
        if (!ok) {
            std::fprintf(err, "vantor: %s\n", error.c_str());
            return 2;
        }
        if (overview) {
            // Given after the frames, so that they are only the overview's.
            dlg.SetTriggers(triggers, triggerFrames, display.view.centreHz);
            dlg.ShowOverviewOf(replayPath);
        }
    }
    const QPixmap shot = WindowPicture(dlg);
    const QImage picture =
        annotate
            ? WithCaption(
                  shot,
                  CaptionLines(dlg.Stream(), dlg.Canvas().View(), dlg.Display(),
                               QFileInfo(QString::fromLocal8Bit(replayPath.c_str())).fileName()))
            : shot.toImage();
    if (!WriteImageFile(picture, outPath, format, &why)) {
        std::fprintf(err, "vantor: cannot write %s: %s\n", outPath.c_str(), qPrintable(why));
        return 2;
    }
    return 0;
}
