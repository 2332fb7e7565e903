// The window's device: the connect button asks the stream for the port the
// COM box names, a port that does not open is reported in a message box, and
// the COM box offers the serial ports there are.
#include "app/stream/failuretext.h"
#include "app/strings.h"
#include "app/window/messagewidth.h"
#include "app/window/portboxhints.h"
#include "app/window/vantordlg.h"
#include "link/portlist.h"

#include <QCompleter>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringListModel>

namespace {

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

void CVantorDlg::Connect() {
    m_requested = m_editCom->text().trimmed();
    // Paths are bytes in the file system's encoding; numbers are ASCII in it.
    m_stream.Request(QFile::encodeName(m_editCom->text()).toStdString());
}

void CVantorDlg::ShowOpenFailure(const LinkFailure& failure) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(TEXT_APP_TITLE),
                    UiText(TEXT_OPEN_FAILED), QMessageBox::Ok, this);
    box.setInformativeText(FailureText(failure));
    FitMessageWidth(box);
    box.exec();
}

void CVantorDlg::SetPortRoot(const std::string& root) {
    m_portRoot = root;
    m_stream.SetPortRoot(root);
    RefreshPortList();
}

void CVantorDlg::SetUpPortList() {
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
    QString tip = UiText(TEXT_PORT_TIP);
    tip += QLatin1Char('\n') +
           (lines.isEmpty() ? UiText(TEXT_NO_PORTS) : lines.join(QLatin1Char('\n')));
    // The last line makes the about box's key known where the user starts;
    // the window has no menu to show it in.
    tip += QLatin1Char('\n') + AboutKeyHint();
    m_editCom->setToolTip(tip);
}
