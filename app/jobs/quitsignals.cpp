#include "app/jobs/quitsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler may only do what is safe in a signal handler: it writes one
// byte to a socket the event loop watches.
int g_wakeFds[2] = {-1, -1};
struct sigaction g_previous[3];

void OnSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(g_wakeFds[0], &byte, 1);
    errno = saved;
}

} // namespace

CQuitOnSignals::CQuitOnSignals(std::function<void()> quit) : m_quit(std::move(quit)) {
    if (g_wakeFds[0] >= 0)
        return; // one at a time
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_wakeFds) != 0) {
        g_wakeFds[0] = g_wakeFds[1] = -1;
        return;
    }
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &action, &g_previous[i]);
    m_notifier = new QSocketNotifier(g_wakeFds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (read(g_wakeFds[1], bytes, sizeof bytes) > 0) {
        }
        if (m_quit)
            m_quit();
    });
}

CQuitOnSignals::~CQuitOnSignals() {
    if (m_notifier == nullptr)
        return;
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
    delete m_notifier;
    close(g_wakeFds[0]);
    close(g_wakeFds[1]);
    g_wakeFds[0] = g_wakeFds[1] = -1;
}
