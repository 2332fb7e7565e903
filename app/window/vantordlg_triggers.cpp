// The window's triggers: the frames it shows go through watch/'s triggers,
// each event's start is told in the title and its row written to
// events.csv as the log job writes it.
#include "app/stream/title.h"
#include "app/strings.h"
#include "app/window/vantordlg.h"

#include <QFile>

void CVantorDlg::SetTriggers(const std::vector<TriggerRule>& rules, int frames,
                             std::optional<double> centreHz) {
    m_triggerRules = rules;
    m_triggerFrames = frames;
    m_triggerCentre = centreHz;
    m_triggers.reset();
    StartEventSearch();
}

void CVantorDlg::WatchTriggers(const FrameResult& result) {
    if (!m_triggers)
        m_triggers =
            std::make_unique<CTriggerWatch>(m_triggerRules, m_triggerFrames, m_triggerCentre,
                                            QFile::encodeName(CaptureFolder()).toStdString());
    std::string error;
    const std::vector<TriggerEvent> started =
        m_triggers->Feed(result, EventTimeOf(result.frame.time), &error);
    if (!error.empty())
        ShowNotice(UiText(TEXT_CANNOT_WRITE_EVENT).arg(QString::fromStdString(error)));
    else if (!started.empty())
        ShowNotice(TriggerNotice(started.back(), m_triggerCentre));
}
