#pragma once
// What the simulator sends: its generated frames, or a capture replayed as it
// is (looping at its end unless asked to send it once), handed out in pieces
// of any size.
#include "sim/frames.h"
#include "sim/options.h"

#include <cstddef>
#include <string>
#include <vector>

class CSimStream {
public:
    explicit CSimStream(const SimOptions& options) : m_options(options), m_frames(options) {}
    ~CSimStream();
    CSimStream(const CSimStream&) = delete;
    CSimStream& operator=(const CSimStream&) = delete;

    // Opens options.replayPath; false with a one-line reason when it cannot
    // be read, is empty or cannot be rewound.
    bool OpenReplay(std::string& error);

    // Appends up to `count` bytes to `out`; false once the stream has ended
    // (or a read failed) and nothing more will come.
    bool Take(std::size_t count, std::vector<unsigned char>& out);

private:
    bool Refill();

    const SimOptions& m_options;
    CSimFrames m_frames;
    int m_replay = -1;
    long long m_made = 0;
    std::vector<unsigned char> m_chunk;
    std::size_t m_pos = 0;
};
