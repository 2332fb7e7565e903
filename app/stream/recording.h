#pragma once
// The window's recording of the byte stream: at most one capture taking
// bytes at a time, with the times its frames arrived beside it
// (link/frame_times.h). A stopped capture finishes writing and syncing in the
// background; the program's end waits for it.
#include "app/stream/titlestate.h"
#include "link/capture_writer.h"
#include "link/frame_times_writer.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class CRecording {
public:
    CRecording() = default;
    CRecording(const CRecording&) = delete;
    CRecording& operator=(const CRecording&) = delete;
    // Waits until every capture is written, synced and closed.
    ~CRecording();

    // Records into a new file named by date and time in folder (never an
    // existing one). False, with the reason in *error, when it cannot be
    // created.
    bool StartIn(const QString& folder, const QDateTime& when, QString* error);
    // Records through a writer made elsewhere (a device, a pipe).
    void Start(std::unique_ptr<CCaptureWriter> writer);
    // Records into a new file at path, made when the first bytes come: a
    // run that never receives any leaves no file behind. Should the name be
    // taken by then, the recording ends with the reason.
    void StartOnFirstBytes(const QString& path);
    // Ends the current recording, if any.
    void Stop();

    // Hands the bytes of one tick to the capture, if one is taking bytes.
    void Append(const unsigned char* bytes, int count);

    // Taking bytes, or waiting for the first.
    bool IsRecording() const;
    // Waiting for the first bytes; no file yet.
    bool IsWaiting() const { return !m_waitingPath.isEmpty(); }
    // The file being recorded, or the last one; empty before the first.
    QString Path() const { return m_path; }
    long long BytesRecorded() const;
    // The reason the last recording ended on its own (a write failure),
    // or empty.
    QString Failure() const;
    // What the title says about recording (app/title.h words it).
    RecordingTitleState TitleState() const;

private:
    void Retire();
    void CreateWaitingFile();

    std::unique_ptr<CCaptureWriter> m_current;
    // When each frame of the current capture arrived, in a file beside it.
    std::unique_ptr<CFrameTimesWriter> m_times;
    // Stopped captures still writing their last bytes.
    std::vector<std::unique_ptr<CCaptureWriter>> m_finishing;
    QString m_path;
    // The file to make when the first bytes come, until then.
    QString m_waitingPath;
    // Why the waiting file could not be made, until the next recording.
    QString m_createFailure;
};
