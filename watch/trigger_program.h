#pragma once
// --on-trigger PROGRAM: run once per event, without a shell, with the
// event's fields in environment variables (VANTOR_EVENT_*). Programs run
// beside the job and never hold it up: they are reaped without waiting, one
// that runs past the time limit is killed with its process group, and one
// that fails, hangs or cannot start is reported in one line. Its standard
// input is /dev/null and its output goes to the job's standard error.
#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

struct TriggerProgramLimits {
    // A program still running after this long is killed.
    std::chrono::milliseconds timeout = std::chrono::seconds(60);
    // Programs running at once; an event beyond them is reported, not run.
    int maxRunning = 4;
};

class CTriggerPrograms {
public:
    using Variables = std::vector<std::pair<std::string, std::string>>;
    using Report = std::function<void(const std::string& line)>;

    CTriggerPrograms(std::string program, TriggerProgramLimits limits, Report report);
    CTriggerPrograms(const CTriggerPrograms&) = delete;
    CTriggerPrograms& operator=(const CTriggerPrograms&) = delete;
    ~CTriggerPrograms();

    // Starts the program with these variables added to the environment.
    void Start(const Variables& variables);
    // Reaps the programs that have ended and kills those past the limit;
    // never waits.
    void Poll();
    // Waits for the programs still running, each up to its limit.
    void Finish();

    long StartedCount() const { return m_started; }
    long FailedCount() const { return m_failed; }
    int Running() const { return static_cast<int>(m_running.size()); }

private:
    struct Child {
        pid_t pid;
        std::chrono::steady_clock::time_point deadline;
        bool killed;
    };
    void Fail(const std::string& why);

    const std::string m_program;
    const TriggerProgramLimits m_limits;
    Report m_report;
    std::vector<Child> m_running;
    long m_started = 0;
    long m_failed = 0;
};
