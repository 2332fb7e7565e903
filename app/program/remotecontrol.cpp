#include "app/program/remotecontrol.h"

#include "app/strings.h"
#include "app/window/vantordlg.h"

CWindowRemote::CWindowRemote(CVantorDlg& dlg, const RemoteOptions& options)
    : m_dlg(dlg), m_options(options), m_target(dlg), m_server(m_target) {
    QObject::connect(&m_follower, &CRigFollower::FrequencyChanged, &m_follower, [this](double hz) {
        // A rig and offset that make no frequency leave the centre as it is.
        if (hz > 0.0)
            m_target.SetCentreFrequency(hz);
    });
    m_dlg.SetTitlePart([this] { return TitlePart(); });
}

CWindowRemote::~CWindowRemote() {
    m_dlg.SetTitlePart(nullptr);
}

bool CWindowRemote::Start(std::string* error) {
    if (!m_options.listen.empty() && !m_server.Listen(m_options.listen, error)) {
        *error = "--remote " + *error;
        return false;
    }
    if (!m_options.rig.empty() && !m_follower.Follow(m_options.rig, m_options.rigOffsetHz, error)) {
        *error = "--follow-rig " + *error;
        return false;
    }
    return true;
}

QString CWindowRemote::TitlePart() const {
    QString part = m_target.CentreTitleText();
    if (!m_options.rig.empty() && m_follower.CurrentState() == CRigFollower::State::Lost) {
        const QString lost = UiText(TEXT_LOST_WATCHING)
                                 .arg(UiText(TEXT_RIG_LOST)
                                          .arg(QString::fromStdString(m_follower.Rig()),
                                               QString::fromStdString(m_follower.LostReason())));
        part = part.isEmpty() ? lost : part + QStringLiteral(" \u00b7 ") + lost;
    }
    return part;
}
