#pragma once
// Why a byte source could not be opened or stopped delivering, or a capture
// could not be written or read: what kind of failure, what it concerns (a
// device node, a network address or a file) and the details the user needs
// to act on it. The window words it for the user in their language, by its
// cause (CauseOf); DescribeFailure gives a plain English line for the
// command line and for CByteSource::Failure.
#include <string>
#include <utility>

struct LinkFailure {
    enum Kind {
        None,
        NoSuchDevice,     // the node does not exist or has no device behind it
        PermissionDenied, // see `group`, `owner` and `serialGroup`
        Busy,             // another program holds the port
        NotSerialDevice,  // the path is no character device, or no terminal
        SettingsRefused,  // the driver would not take 230400 8N1 raw
        BadAddress,       // the text names no port or no network address
        NoPortGiven,      // the COM box is empty
        Unresolved,       // the host name did not resolve; `code` is getaddrinfo's error
        HungUp,           // the device went away while open
        ClosedByPeer,     // the server ended the connection
        System,           // anything else; `code` is the errno value, ENODATA for a
                          // connection that went silent
    };

    LinkFailure() = default;
    LinkFailure(Kind kind_, std::string subject_ = {}, int code_ = 0)
        : kind(kind_), subject(std::move(subject_)), code(code_) {}

    Kind kind = None;
    std::string subject; // the node's path, or HOST:PORT
    // PermissionDenied: the node's group when joining it gives read and write
    // access; else the node's owner, and the system's group for serial ports
    // that a udev rule could give the node to (empty when there is none).
    std::string group;
    std::string owner;
    std::string serialGroup;
    int code = 0;
    // A connect that timed out (ETIMEDOUT) or a connection that went silent
    // (ENODATA): the limit that was reached, in seconds; 0 where the source
    // did not say, and the usual limit is meant.
    int seconds = 0;

    explicit operator bool() const { return kind != None; }
};

// One line, e.g. "/dev/ttyUSB0: permission denied (the node belongs to group
// dialout)". Empty for None.
std::string DescribeFailure(const LinkFailure& failure);

// The limit a silent connection (ENODATA) or a connect that timed out
// (ETIMEDOUT) reached, in whole seconds.
int SilenceSeconds(const LinkFailure& failure);
int ConnectTimeoutSeconds(const LinkFailure& failure);

// The failure an errno value from opening or reading `subject` stands for.
LinkFailure FailureFromErrno(int error, const std::string& subject);

// The causes a user meets often, each worded by the window in the user's
// language. Other is rare enough to be left in the system's own words
// (strerror or gai_strerror of the failure's code).
enum class FailureCause {
    None,
    NoSuchDevice,
    PermissionDenied,
    Busy,
    NotSerialDevice,
    SettingsRefused,
    BadAddress,
    HostNotFound,
    ConnectionRefused,
    TimedOut,           // a connect that got no answer in time
    NetworkUnreachable, // no route to the host, or the network is down
    ClosedByPeer,
    Silent, // a connection that delivered nothing for a long time
    HungUp,
    DiskFull,
    InputOutput,
    Removed, // the file or its folder was removed, or never existed
    Other,
};

FailureCause CauseOf(const LinkFailure& failure);
