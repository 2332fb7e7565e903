#include "app/stream/recording.h"

#include "app/stream/datedfile.h"
#include "app/stream/failuretext.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

CRecording::~CRecording() {
    Stop();
    // Each writer's destructor waits for its file to be synced and closed.
    m_finishing.clear();
}

bool CRecording::StartIn(const QString& folder, const QDateTime& when, QString* error) {
    QString path;
    const int fd = CreateDatedFile(folder, when, QStringLiteral("cap"), &path, error);
    if (fd < 0)
        return false;
    Start(CCaptureWriter::Adopt(fd, QFile::encodeName(path).toStdString()));
    return true;
}

void CRecording::Start(std::unique_ptr<CCaptureWriter> writer) {
    Stop();
    m_createFailure.clear();
    m_path = QFile::decodeName(writer->Name().c_str());
    m_times = std::make_unique<CFrameTimesWriter>(writer->Name());
    m_current = std::move(writer);
}

void CRecording::StartOnFirstBytes(const QString& path) {
    Stop();
    m_createFailure.clear();
    m_path = path;
    m_waitingPath = path;
}

void CRecording::CreateWaitingFile() {
    const QString path = m_waitingPath;
    m_waitingPath.clear();
    std::string error;
    auto writer = CCaptureWriter::Create(QFile::encodeName(path).toStdString(), &error);
    if (!writer) {
        m_createFailure = QString::fromLocal8Bit(error.c_str());
        return;
    }
    Start(std::move(writer));
}

void CRecording::Stop() {
    m_waitingPath.clear();
    Retire();
    if (m_times) {
        if (auto times = m_times->Stop())
            m_finishing.push_back(std::move(times));
        m_times.reset();
    }
    if (!m_current)
        return;
    m_current->Stop();
    // A capture that failed stays, so that the title keeps its reason
    // until the next recording starts.
    if (m_current->Failure().empty())
        m_finishing.push_back(std::move(m_current));
}

void CRecording::Retire() {
    // Closed captures are done with; the list stays short.
    m_finishing.erase(std::remove_if(m_finishing.begin(), m_finishing.end(),
                                     [](const auto& writer) { return writer->IsClosed(); }),
                      m_finishing.end());
}

void CRecording::Append(const unsigned char* bytes, int count) {
    if (count > 0 && IsWaiting())
        CreateWaitingFile();
    if (m_current && m_current->Append(bytes, count) && m_times)
        m_times->Append(bytes, count, WallClock::now());
}

bool CRecording::IsRecording() const {
    return IsWaiting() || (m_current && m_current->IsRecording());
}

long long CRecording::BytesRecorded() const {
    return m_current ? m_current->BytesRecorded() : 0;
}

QString CRecording::Failure() const {
    if (!m_createFailure.isEmpty())
        return m_createFailure;
    if (!m_current)
        return {};
    if (const LinkFailure reason = m_current->FailureReason())
        return FailureText(reason);
    return QString::fromLocal8Bit(m_current->Failure().c_str());
}

RecordingTitleState CRecording::TitleState() const {
    RecordingTitleState state;
    state.fileName = QFileInfo(m_path).fileName();
    if (IsWaiting()) {
        state.kind = RecordingTitleState::Kind::Waiting;
    } else if (IsRecording()) {
        state.kind = RecordingTitleState::Kind::Recording;
        state.bytes = m_current->BytesRecorded();
    } else if (const QString failure = Failure(); !failure.isEmpty()) {
        state.kind = RecordingTitleState::Kind::Stopped;
        state.failure = failure;
    }
    return state;
}
