/*
 * Answers a remote interface from the window. Reads come from the canvas's view options, the
 * stream, and the result of the frame on view. View changes all go through SetViewOptions: the
 * current options are copied, one field is altered, and the copy is handed back to the window,
 * which is then repainted. Recording and level reset run the same commands as the keys.
 * Screenshots are written as new PNG files in the pictures folder.
 */
#include "app/window/remotetargetwindow.h"

#include "app/program/caption.h"
#include "app/program/commandline.h"
#include "app/strings.h"
#include "app/version.h"
#include "app/window/vantordlg.h"
#include "link/wireformat.h"
#include "plot/absolutefrequency.h"
#include "plot/labels.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The title names the centre to the hertz.
constexpr double kCentreTitleResolutionHz = 1.0;
constexpr int kCentreTitleChars = 20;

// Writes `bytes` as a new file at `path`: never over an existing file, nor
// through a link to one elsewhere.
RemoteResult WriteNewFile(const QString& path, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL fails when the name exists, and O_NOFOLLOW when its last part is a symbolic link.
    // O_CLOEXEC keeps the descriptor out of child processes. The 0666 mode is reduced by the
    // process umask.
    const int fd =
        ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        // errno is tested first; EEXIST gets its own message, and any other error gets the
        // system's text.
        return RemoteResult::Refused(errno == EEXIST ? "a file of that name exists"
                                                     : "cannot make the file: " +
                                                           std::string(std::strerror(errno)));
    }
    qsizetype at = 0;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped; a zero or
    // failed write ends it.
    while (at < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + at, static_cast<size_t>(bytes.size() - at));
        if (n <= 0)
            break;
        at += n;
    }
    // A failing close also counts as not written.
    const bool written = at == bytes.size() && ::close(fd) == 0;
    if (!written) {
        ::unlink(name.constData());
        return RemoteResult::Refused("cannot write the file");
    }
    return RemoteResult::Done();
}

} // namespace

CWindowRemoteTarget::CWindowRemoteTarget(CVantorDlg& dlg) : m_dlg(dlg) {}

std::optional<double> CWindowRemoteTarget::Centre() const {
    // Empty when the view has no centre set; the title then stays empty and CentreFrequency
    // reports zero.
    return m_dlg.Canvas().GetViewOptions().centreHz;
}

QString CWindowRemoteTarget::CentreTitleText() const {
    const std::optional<double> centre = Centre();
    if (!centre)
        return {};
    // The title text, with %1 filled by the centre formatted to the hertz with full unit names.
    return UiText(TEXT_CENTRE)
        .arg(QString::fromStdString(FormatAbsoluteFrequency(
            0.0, *centre, kCentreTitleResolutionHz, kCentreTitleChars, FrequencyUnitStyle::Full)));
}

std::string CWindowRemoteTarget::Identity() const {
    return std::string("Vantor ") + VANTOR_VERSION;
}

double CWindowRemoteTarget::CentreFrequency() const {
    return Centre().value_or(0.0);
}

RemoteResult CWindowRemoteTarget::SetCentreFrequency(double hz) {
    // Only the upper bound is tested here; any smaller value goes on to the window.
    if (hz > MAX_CENTER_FREQUENCY)
        return RemoteResult::Refused("above the largest centre frequency");
    ViewOptions options = m_dlg.Canvas().GetViewOptions();
    options.centreHz = hz;
    return SetViewOptions(options);
}

double CWindowRemoteTarget::SpanKHz() const {
    return ::SpanKHz(m_dlg.Stream().ShownSpan());
}

double CWindowRemoteTarget::SpanHz() const {
    return SpanKHz() * 1000.0;
}

// The figures of the frame on view, as the pipeline worked them out.
std::vector<double> CWindowRemoteTarget::Levels() const {
    return m_dlg.Result().shown;
}

std::vector<RemotePeak> CWindowRemoteTarget::Peaks() const {
    std::vector<RemotePeak> listed;
    for (const PeakReading& peak : m_dlg.Result().listed)
        listed.push_back({peak.kHz * 1000.0, peak.level});
    return listed;
}

std::vector<RemoteMarker> CWindowRemoteTarget::MarkerReadings() const {
    const FrameResult& result = m_dlg.Result();
    std::vector<RemoteMarker> readings;
    // Marker A, then B; each is listed only when set, with its bin, its frequency in hertz and its
    // level.
    for (const auto& [name, reading] :
         {std::pair{'A', &result.markerA}, std::pair{'B', &result.markerB}}) {
        if (*reading)
            readings.push_back(
                {name, (*reading)->bin, (*reading)->kHz * 1000.0, (*reading)->level});
    }
    return readings;
}

double CWindowRemoteTarget::Floor() const {
    return m_dlg.Result().Floor();
}

RemoteStatus CWindowRemoteTarget::Status() const {
    const CLiveStream& stream = m_dlg.Stream();
    RemoteStatus status;
    status.source = ShownSource(stream).toStdString();
    status.state = CLiveStream::StateName(stream.GetState());
    const LinkHealthStatus health = stream.Health();
    // Negative health figures are reported as zero, which also keeps the unsigned skipped-byte
    // count from wrapping.
    status.framesPerSecond = std::max(health.framesPerSecond, 0.0);
    status.bytesSkipped = static_cast<std::uint64_t>(std::max(health.bytesSkipped, 0LL));
    if (stream.Recording().IsRecording())
        status.recording = QFileInfo(stream.Recording().Path()).fileName().toStdString();
    return status;
}

bool CWindowRemoteTarget::Recording() const {
    return m_dlg.Stream().Recording().IsRecording();
}

RemoteResult CWindowRemoteTarget::StartRecording() {
    // Record toggles, so it runs only when not already recording; reading the state again tells
    // whether recording started.
    if (!Recording())
        m_dlg.Run(Command::Record);
    if (!Recording())
        return RemoteResult::Refused("not started; the window's title says why");
    return RemoteResult::Done();
}

RemoteResult CWindowRemoteTarget::StopRecording() {
    if (Recording())
        m_dlg.Run(Command::Record);
    return RemoteResult::Done();
}

RemoteResult CWindowRemoteTarget::SetViewOptions(const ViewOptions& options) {
    // The window applies the options; update only schedules a repaint.
    m_dlg.SetViewOptions(options);
    m_dlg.update();
    return RemoteResult::Done();
}

RemoteResult CWindowRemoteTarget::SetAverage(int frames) {
    ViewOptions options = m_dlg.Canvas().GetViewOptions();
    options.average = frames;
    return SetViewOptions(options);
}

RemoteResult CWindowRemoteTarget::SetRange(const LevelRange& range) {
    ViewOptions options = m_dlg.Canvas().GetViewOptions();
    options.range = range;
    return SetViewOptions(options);
}

RemoteResult CWindowRemoteTarget::SetMarkers(const Markers& markers) {
    ViewOptions options = m_dlg.Canvas().GetViewOptions();
    options.markers = markers;
    return SetViewOptions(options);
}

RemoteResult CWindowRemoteTarget::Reset() {
    m_dlg.Run(Command::ResetLevels);
    return RemoteResult::Done();
}

RemoteResult CWindowRemoteTarget::Screenshot(const std::string& name) {
    QString file = QString::fromStdString(name);
    // The suffix is added unless present in any letter case: "shot" becomes "shot.png", while
    // "shot.PNG" is kept.
    if (!file.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        file += QStringLiteral(".png");
    const QString folder = m_dlg.PictureFolder();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return RemoteResult::Refused("cannot make the pictures folder");
    // The picture Ctrl+S saves: the client area with its controls.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The PNG is encoded in memory first, so a failed encoding leaves no file behind.
    if (!m_dlg.grab().toImage().save(&buffer, "PNG"))
        return RemoteResult::Refused("cannot draw the picture");
    // An existing file of that name refuses the request rather than being replaced.
    return WriteNewFile(QDir(folder).filePath(file), png);
}
