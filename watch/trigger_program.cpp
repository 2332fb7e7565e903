#include "watch/trigger_program.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* kVariablePrefix = "VANTOR_EVENT_";

} // namespace

CTriggerPrograms::CTriggerPrograms(std::string program, TriggerProgramLimits limits, Report report)
    : m_program(std::move(program)), m_limits(limits), m_report(std::move(report)) {}

CTriggerPrograms::~CTriggerPrograms() {
    Finish();
}

void CTriggerPrograms::Fail(const std::string& why) {
    ++m_failed;
    m_report("--on-trigger " + m_program + " " + why);
}

void CTriggerPrograms::Start(const Variables& variables) {
    Poll();
    if (static_cast<int>(m_running.size()) >= m_limits.maxRunning) {
        Fail("was not run for an event: " + std::to_string(m_running.size()) +
             " runs of it are still going");
        return;
    }
    // The environment without variables of an outer event, then this one's.
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry)
        if (std::strncmp(*entry, kVariablePrefix, std::strlen(kVariablePrefix)) != 0)
            entries.emplace_back(*entry);
    for (const auto& [name, value] : variables)
        entries.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = m_program;
    char* argv[] = {program.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that a kill reaches whatever it started; the
    // job's own signal handlers are not inherited.
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int code =
        posix_spawnp(&pid, m_program.c_str(), &actions, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (code != 0) {
        Fail(std::string("could not be started: ") + std::strerror(code));
        return;
    }
    ++m_started;
    m_running.push_back({pid, std::chrono::steady_clock::now() + m_limits.timeout, false});
}

void CTriggerPrograms::Poll() {
    const auto now = std::chrono::steady_clock::now();
    for (auto it = m_running.begin(); it != m_running.end();) {
        int status = 0;
        const pid_t done = waitpid(it->pid, &status, WNOHANG);
        if (done == 0) {
            if (!it->killed && now >= it->deadline) {
                kill(-it->pid, SIGKILL);
                it->killed = true;
                const long long ms = m_limits.timeout.count();
                Fail("ran longer than " +
                     (ms % 1000 == 0 ? std::to_string(ms / 1000) + " s"
                                     : std::to_string(ms) + " ms") +
                     " and was killed");
            }
            ++it;
            continue;
        }
        if (done < 0 && errno == EINTR) {
            ++it;
            continue;
        }
        if (done > 0 && !it->killed) {
            if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
                Fail("failed with exit status " + std::to_string(WEXITSTATUS(status)));
            else if (WIFSIGNALED(status))
                Fail("was ended by signal " + std::to_string(WTERMSIG(status)));
        }
        it = m_running.erase(it);
    }
}

void CTriggerPrograms::Finish() {
    while (!m_running.empty()) {
        Poll();
        if (!m_running.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
