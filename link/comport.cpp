#include "link/comport.h"

#include "link/nodeaccess.h"
#include "link/portmap.h"

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct BaudSpeed {
    int baud;
    speed_t speed;
};

// Only the rates termios can name; anything else is refused rather than
// silently rounded to a neighbour.
constexpr BaudSpeed kSpeeds[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

bool SpeedForBaud(int baud, speed_t* speed) {
    for (const BaudSpeed& entry : kSpeeds) {
        if (entry.baud == baud) {
            *speed = entry.speed;
            return true;
        }
    }
    return false;
}

// Raw 8N1 without any flow control or character translation: the payload
// uses every byte value the line can carry, and a stray XOFF or CR must
// reach the receiver unchanged.
void MakeRaw8N1(termios& tio) {
    tio.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF | IXANY | INPCK | IMAXBEL);
    tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CREAD | CLOCAL;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
}

// tcsetattr succeeds when any part of the request was applied, so the
// settings that matter are read back.
bool Applied(int fd, speed_t speed) {
    termios now{};
    if (tcgetattr(fd, &now) != 0) {
        return false;
    }
    return cfgetispeed(&now) == speed && cfgetospeed(&now) == speed &&
           (now.c_cflag & CSIZE) == CS8 && (now.c_cflag & (PARENB | CSTOPB)) == 0;
}

bool Configure(int fd, speed_t speed) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        return false;
    }
    MakeRaw8N1(tio);
    if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0) {
        return false;
    }
    if (tcsetattr(fd, TCSANOW, &tio) != 0) {
        return false;
    }
    return Applied(fd, speed);
}

// DTR and RTS are held off. Pseudo-terminals and some adapters have no
// modem lines at all; that is no reason to refuse the port.
bool DropModemLines(int fd) {
    int lines = TIOCM_DTR | TIOCM_RTS;
    if (ioctl(fd, TIOCMBIC, &lines) == 0) {
        return true;
    }
    return errno == ENOTTY || errno == EINVAL;
}

// Whether the terminal is in exclusive mode already. Root gets through that
// mode, and the holder's mode is then the holder's to lift, not ours.
bool HeldExclusively(int fd) {
    int held = 0;
    return ioctl(fd, TIOCGEXCL, &held) == 0 && held != 0;
}

// The name of the group that owns a node, for the hint to join it; empty
// when the group has no name.
std::string GroupName(gid_t gid) {
    group entry{};
    group* found = nullptr;
    char buffer[4096];
    if (getgrgid_r(gid, &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr) {
        return {};
    }
    return found->gr_name;
}

// The name of the user that owns a node; its number when it has no name.
std::string UserName(uid_t uid) {
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr) {
        return std::to_string(uid);
    }
    return found->pw_name;
}

// Why opening `path` failed with `error`.
LinkFailure OpenFailure(int error, const std::string& path, const struct stat& info) {
    LinkFailure failure = FailureFromErrno(error, path);
    // A ttyS line without a UART behind it refuses to open with EIO.
    if (error == EIO) {
        failure.kind = LinkFailure::NoSuchDevice;
    }
    if (failure.kind == LinkFailure::PermissionDenied) {
        failure.group = GroupGivingAccess(info.st_mode, info.st_gid, GroupName(info.st_gid));
        failure.owner = UserName(info.st_uid);
        failure.serialGroup = SerialPortGroup();
    }
    return failure;
}

void CloseDescriptor(int fd, bool exclusive) {
    // Lift our exclusive mode first: otherwise it outlives us for as long as
    // anyone else keeps the terminal open. Only our own: a descriptor that
    // never took it must not open the terminal to everyone.
    if (exclusive) {
        ioctl(fd, TIOCNXCL);
    }
    close(fd);
}

} // namespace

CComPort::~CComPort() {
    if (m_hPort >= 0) {
        RestoreAndClose(m_hPort);
        m_hPort = -1;
    }
}

void CComPort::RestoreAndClose(int fd) {
    if (m_haveSaved) {
        // Fails harmlessly on a device that has gone.
        tcsetattr(fd, TCSANOW, &m_saved);
        m_haveSaved = false;
    }
    CloseDescriptor(fd, m_exclusive);
    m_exclusive = false;
}

bool CComPort::Open(int number, int baud) {
    const std::string path = DefaultDevicePath(number);
    if (path.empty()) {
        return Fail({LinkFailure::NoSuchDevice, "COM" + std::to_string(number)});
    }
    return OpenPath(path, baud);
}

bool CComPort::OpenPath(const std::string& path, int baud) {
    // Reopening would leak the descriptor we hold.
    if (m_hPort >= 0) {
        return Fail({LinkFailure::Busy, path});
    }
    m_lastFailure = {};
    speed_t speed = 0;
    if (path.empty()) {
        return Fail({LinkFailure::BadAddress});
    }
    if (!SpeedForBaud(baud, &speed)) {
        return Fail({LinkFailure::SettingsRefused, path});
    }
    // A path that is no character device is refused before it is opened:
    // opening a FIFO would block, opening some files has side effects.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return Fail(OpenFailure(errno, path, info));
    }
    if (!S_ISCHR(info.st_mode)) {
        return Fail({LinkFailure::NotSerialDevice, path});
    }
    // Never O_CREAT: typed text must not be able to create a file. The type
    // is checked again on the opened descriptor, so the node cannot be
    // swapped between the check and the open.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return Fail(OpenFailure(errno, path, info));
    }
    LinkFailure failure;
    bool exclusive = false;
    if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) {
        failure = {LinkFailure::NotSerialDevice, path};
    } else if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // TIOCEXCL keeps other programs out (except root); the advisory lock
        // also keeps out a second copy of this program running as root.
        failure = OpenFailure(errno, path, info);
    } else {
        // From here on a failure must lift the mode only if this request set it.
        const bool heldElsewhere = HeldExclusively(fd);
        if (ioctl(fd, TIOCEXCL) != 0) {
            failure = OpenFailure(errno, path, info);
        } else {
            exclusive = !heldElsewhere;
            if (tcgetattr(fd, &m_saved) != 0) {
                failure = OpenFailure(errno, path, info);
            } else if (!Configure(fd, speed)) {
                failure = {LinkFailure::SettingsRefused, path};
            } else if (!DropModemLines(fd)) {
                failure = OpenFailure(errno, path, info);
            }
        }
    }
    if (failure) {
        CloseDescriptor(fd, exclusive);
        return Fail(failure);
    }
    m_haveSaved = true;
    m_hPort = fd;
    m_exclusive = exclusive;
    return true;
}

bool CComPort::Fail(LinkFailure failure) {
    m_lastFailure = std::move(failure);
    return false;
}

int CComPort::BytesQueued() {
    if (m_hPort < 0) {
        return 0;
    }
    int queued = 0;
    if (ioctl(m_hPort, FIONREAD, &queued) != 0 || queued < 0) {
        return 0;
    }
    return queued;
}

int CComPort::Read(unsigned char* buffer, int count) {
    if (m_hPort < 0 || count <= 0) {
        return 0;
    }
    if (buffer == nullptr) {
        return -1;
    }
    for (;;) {
        const ssize_t n = read(m_hPort, buffer, static_cast<size_t>(count));
        if (n >= 0) {
            return static_cast<int>(n);
        }
        if (errno == EINTR) {
            continue;
        }
        // Nothing waiting is not a failure; a vanished device (EIO) is.
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
    }
}

int CComPort::Write(const unsigned char* buffer, int count) {
    if (m_hPort < 0 || count <= 0) {
        return 0;
    }
    if (buffer == nullptr) {
        return -1;
    }
    int written = 0;
    while (written < count) {
        const ssize_t n = write(m_hPort, buffer + written, static_cast<size_t>(count - written));
        if (n > 0) {
            written += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            return written > 0 ? written : -1;
        }
        // The output queue is full: report what went out rather than wait.
        break;
    }
    return written;
}

bool CComPort::Close() {
    if (m_hPort < 0) {
        return false;
    }
    const int fd = m_hPort;
    m_hPort = -1;
    if (m_haveSaved) {
        tcsetattr(fd, TCSANOW, &m_saved);
        m_haveSaved = false;
    }
    if (m_exclusive) {
        ioctl(fd, TIOCNXCL);
    }
    m_exclusive = false;
    return close(fd) == 0;
}
