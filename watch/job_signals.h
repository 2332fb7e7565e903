#pragma once
// The signals a job without a window answers while it runs: SIGINT and
// SIGTERM ask it to stop (it ends at its next read, its files closed), and
// SIGXFSZ is ignored, so that a file over its size limit is a write error
// the job reports rather than its end. The handlers in place before come
// back when the job is over.
#include <csignal>

class CJobSignals {
public:
    CJobSignals();
    CJobSignals(const CJobSignals&) = delete;
    CJobSignals& operator=(const CJobSignals&) = delete;
    ~CJobSignals();

private:
    struct sigaction m_int {};
    struct sigaction m_term {};
    struct sigaction m_xfsz {};
};

// True once SIGINT or SIGTERM has come since the signals were taken.
bool StopAsked();
