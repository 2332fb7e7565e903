// The window's device: connecting and switching by the connect button, the
// reason when a port does not open, a lost device reported once and looked
// for until it is back, and the ports offered in the COM box.
#include "app/failuretext.h"
#include "app/messagewidth.h"
#include "app/portboxhints.h"
#include "app/strings.h"
#include "app/vantordlg.h"
#include "link/portlist.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringListModel>

namespace {

// How often a connect in progress or a lost device is looked at; the
// connection itself decides when a lost device is tried again.
constexpr int DEVICE_POLL_MS = 50;

QString Tr(const char* text) {
    return QCoreApplication::translate("CVantorDlg", text);
}

// Calls back when the watched widget takes the focus.
class FocusWatcher : public QObject {
public:
    FocusWatcher(QObject* parent, std::function<void()> onFocus)
        : QObject(parent), m_onFocus(std::move(onFocus)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            m_onFocus();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onFocus;
};

} // namespace

void CVantorDlg::OnBnClickedConnect() {
    // A capture being played gives way to the device the user asks for.
    if (m_playback) {
        m_playback.reset();
        StopPolling();
        m_connected = false;
        UpdateTitle();
    }
    // Paths are bytes in the file system's encoding; numbers are ASCII in it.
    const std::string text = QFile::encodeName(m_editCom->text()).toStdString();
    switch (m_link.Request(text, m_ports)) {
    case CConnection::Result::Unchanged:
        return;
    case CConnection::Result::Opened:
        StartReceiving();
        return;
    case CConnection::Result::Pending:
        SetDeviceNote(
            Tr(QT_TRANSLATE_NOOP("CVantorDlg", "接続中: %1")).arg(m_editCom->text().trimmed()));
        m_deviceTimer.start(DEVICE_POLL_MS);
        return;
    case CConnection::Result::Failed:
        // A watch for a lost device has ended: the user chose anew.
        if (!m_connected)
            SetDeviceNote({});
        m_deviceTimer.stop();
        ShowOpenFailure(m_link.Failure());
        return;
    }
}

void CVantorDlg::StartReceiving() {
    m_receiver.Reset();
    StartPolling();
    m_connected = true;
    SetDeviceNote({});
    if (!m_link.IsPending() && !m_link.IsWatching())
        m_deviceTimer.stop();
}

void CVantorDlg::ShowOpenFailure(const LinkFailure& failure) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(TEXT_APP_TITLE),
                    UiText(TEXT_OPEN_FAILED), QMessageBox::Ok, this);
    box.setInformativeText(FailureText(failure));
    FitMessageWidth(box);
    box.exec();
}

void CVantorDlg::OnDeviceLost() {
    // The views keep their last picture; the title says, once, what
    // happened, until the device is back or the user chooses another.
    StopPolling();
    m_connected = false;
    const QString reason = FailureText(m_link.Failure());
    if (m_link.IsWatching()) {
        SetDeviceNote(
            Tr(QT_TRANSLATE_NOOP("CVantorDlg", "切断 (%1)、再接続を待っています")).arg(reason));
        m_deviceTimer.start(DEVICE_POLL_MS);
    } else {
        SetDeviceNote(Tr(QT_TRANSLATE_NOOP("CVantorDlg", "切断 (%1)")).arg(reason));
    }
}

void CVantorDlg::OnDeviceTimer() {
    switch (m_link.Poll()) {
    case CConnection::Event::None:
        break;
    case CConnection::Event::Connected:
    case CConnection::Event::Reconnected:
        StartReceiving();
        break;
    case CConnection::Event::ConnectFailed:
        m_deviceTimer.stop();
        SetDeviceNote({});
        ShowOpenFailure(m_link.Failure());
        break;
    }
    if (!m_link.IsPending() && !m_link.IsWatching())
        m_deviceTimer.stop();
}

void CVantorDlg::SetDeviceNote(const QString& note) {
    m_deviceNote = note;
    UpdateTitle();
}

void CVantorDlg::SetPortRoot(const std::string& root) {
    m_portRoot = root;
    m_link.SetRoot(root);
    RefreshPortList();
}

void CVantorDlg::SetUpDevice() {
    connect(&m_deviceTimer, &QTimer::timeout, this, [this] { OnDeviceTimer(); });
    m_portCompleter = new QCompleter(this);
    m_portCompleter->setModel(new QStringListModel(m_portCompleter));
    m_portCompleter->setCaseSensitivity(Qt::CaseSensitive);
    m_editCom->setCompleter(m_portCompleter);
    new CPortBoxHints(m_editCom);
    // Adapters come and go: the list is read again each time the box is
    // entered.
    m_editCom->installEventFilter(new FocusWatcher(this, [this] { RefreshPortList(); }));
    RefreshPortList();
}

void CVantorDlg::RefreshPortList() {
    QStringList names;
    QStringList lines;
    for (const SerialPortInfo& port : ListSerialPorts(m_portRoot)) {
        if (!port.byId.empty())
            names << QFile::decodeName(QByteArray::fromStdString(port.byId));
        names << QFile::decodeName(QByteArray::fromStdString(port.node));
        lines << QString::fromStdString(DescribePort(port));
    }
    static_cast<QStringListModel*>(m_portCompleter->model())->setStringList(names);
    QString tip =
        Tr(QT_TRANSLATE_NOOP("CVantorDlg", "ポート番号、デバイスのパス、または tcp:ホスト:ポート"));
    tip += QLatin1Char('\n') +
           (lines.isEmpty() ? Tr(QT_TRANSLATE_NOOP("CVantorDlg", "シリアルポートが見つかりません"))
                            : lines.join(QLatin1Char('\n')));
    // The last line makes the about box's key known where the user starts.
    tip += QLatin1Char('\n') + AboutKeyHint();
    m_editCom->setToolTip(tip);
}
