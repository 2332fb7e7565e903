#pragma once
// The times file of one recording (link/frame_times.h), written beside its
// capture through a capture writer of its own, so that, like the capture's
// bytes, the lines never wait for the disk in the window's tick.
#include "link/capture_writer.h"
#include "link/frame_times.h"

#include <memory>

class CFrameTimesWriter {
public:
    // Starts CAPTURE.times beside the capture. When it cannot be created (it
    // exists, the capture is a device) the recording goes on without times.
    explicit CFrameTimesWriter(const std::string& capturePath);

    bool HasFile() const { return m_file != nullptr; }
    // The bytes the capture has just taken, read at `when`.
    void Append(const unsigned char* bytes, int count, WallClock::time_point when);
    // Ends the file; the writer finishing it in the background is handed
    // back (null without a file).
    std::unique_ptr<CCaptureWriter> Stop();

private:
    std::unique_ptr<CCaptureWriter> m_file;
    CFrameTimesLog m_log;
};
