#pragma once
// One client's conversation: its bytes in, its replies out. Lines are run
// in order as they complete; a line cut off by the end of the connection is
// never run. After "q" the session is closed and takes nothing more.
#include "remote/linereader.h"
#include "remote/remotetarget.h"

#include <climits>
#include <string>
#include <string_view>

class CRemoteSession {
public:
    explicit CRemoteSession(IRemoteTarget& target) : m_target(target) {}

    // Runs the lines that `bytes` completes, at most `maxLines` of them,
    // appending their replies to `replies`. Returns how many bytes it took:
    // all of them, unless it stopped at maxLines or at "q".
    std::size_t Take(std::string_view bytes, std::string& replies, int maxLines = INT_MAX);

    bool Closed() const { return m_closed; }

private:
    IRemoteTarget& m_target;
    CLineReader m_reader;
    bool m_closed = false;
};
