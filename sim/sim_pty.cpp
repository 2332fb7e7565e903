#include "sim/sim_pty.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

bool OpenSimPty(int& master, int& slave, std::string& slavePath, std::string& error) {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    const char* name = ptsname(master);
    slave = name ? open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    termios tio{};
    if (slave < 0 || tcgetattr(slave, &tio) != 0) {
        error = std::string("cannot open the pseudo-terminal's slave: ") + std::strerror(errno);
        return false;
    }
    cfmakeraw(&tio);
    cfsetispeed(&tio, B230400);
    cfsetospeed(&tio, B230400);
    tcsetattr(slave, TCSANOW, &tio);
    slavePath = name;
    return true;
}

void WaitForReader(int slave) {
    constexpr int kCheckMicroseconds = 20000;
    constexpr int kEmptyChecks = 5;
    constexpr int kMostChecks = 250; // 5 s
    int empty = 0;
    for (int check = 0; check < kMostChecks && empty < kEmptyChecks; ++check) {
        int queued = 0;
        if (ioctl(slave, FIONREAD, &queued) != 0) {
            return;
        }
        empty = queued == 0 ? empty + 1 : 0;
        usleep(kCheckMicroseconds);
    }
}
