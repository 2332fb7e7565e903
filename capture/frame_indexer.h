#pragma once
// Makes the index of a capture's frames (capture/frame_index.h) on a thread
// of its own, so that the capture plays from its first frame at once while
// the index grows behind it.
//
// Where the capture has a times file (link/frame_times.h) the index is made
// from it: a line's frame is taken as it stands when it follows the line
// before by exactly one frame and a sync word opens it, and a stretch
// between two lines that are further apart is read with a frame receiver,
// which must complete a frame exactly at the line's end. Where the file
// stops fitting the capture (another recording's times, a line that is no
// time, times going back) or stops before the capture's last frame, the
// index notes why and reads the rest with the receiver, without times.
// Without a times file the receiver reads the whole capture: it finds
// exactly the frames and ends that any reader from the first byte finds.
#include "capture/frame_index.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

class CFrameIndexer {
public:
    // Starts indexing the capture at `path`. A capture that cannot be
    // opened or is no regular file gets an empty index, complete at once.
    explicit CFrameIndexer(std::string path);
    // Stops the thread where it is; the index stays as far as it got.
    ~CFrameIndexer();
    CFrameIndexer(const CFrameIndexer&) = delete;
    CFrameIndexer& operator=(const CFrameIndexer&) = delete;

    const CFrameIndex& Index() const { return *m_index; }

    // The same work on the caller's thread, for tools and tests.
    static void Build(const std::string& path, CFrameIndex& index, const std::atomic<bool>& stop);

private:
    std::shared_ptr<CFrameIndex> m_index;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
