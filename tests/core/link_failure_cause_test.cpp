// Failures classified by their cause, which the window words in the user's
// language: the common ones each have a cause of their own, rare ones none.
#include "link/linkfailure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <netdb.h>

namespace {

TEST(FailureCause, CommonFailuresHaveTheirOwnCause) {
    const struct {
        LinkFailure failure;
        FailureCause cause;
    } cases[] = {
        {{}, FailureCause::None},
        {{LinkFailure::NoSuchDevice, "/dev/ttyUSB0"}, FailureCause::NoSuchDevice},
        {FailureFromErrno(ENOENT, "/dev/ttyUSB0"), FailureCause::NoSuchDevice},
        {FailureFromErrno(EACCES, "/dev/ttyUSB0"), FailureCause::PermissionDenied},
        {FailureFromErrno(EBUSY, "/dev/ttyUSB0"), FailureCause::Busy},
        {FailureFromErrno(ENOTTY, "/dev/null"), FailureCause::NotSerialDevice},
        {FailureFromErrno(EIO, "/dev/ttyUSB0"), FailureCause::HungUp},
        {{LinkFailure::SettingsRefused, "/dev/ttyS0"}, FailureCause::SettingsRefused},
        {{LinkFailure::BadAddress}, FailureCause::BadAddress},
        {{LinkFailure::Unresolved, "nowhere:5000", EAI_NONAME}, FailureCause::HostNotFound},
        {{LinkFailure::Unresolved, "nowhere:5000", EAI_NODATA}, FailureCause::HostNotFound},
        {{LinkFailure::Unresolved, "nowhere:5000", EAI_AGAIN}, FailureCause::Other},
        {{LinkFailure::System, "host:5000", ECONNREFUSED}, FailureCause::ConnectionRefused},
        {{LinkFailure::System, "host:5000", ETIMEDOUT}, FailureCause::TimedOut},
        {{LinkFailure::System, "host:5000", EHOSTUNREACH}, FailureCause::NetworkUnreachable},
        {{LinkFailure::System, "host:5000", ENETUNREACH}, FailureCause::NetworkUnreachable},
        {{LinkFailure::ClosedByPeer, "host:5000"}, FailureCause::ClosedByPeer},
        {{LinkFailure::System, "host:5000", ENODATA}, FailureCause::Silent},
        {{LinkFailure::System, "/data/a.cap", ENOSPC}, FailureCause::DiskFull},
        {{LinkFailure::System, "/data/a.cap", EDQUOT}, FailureCause::DiskFull},
        {{LinkFailure::System, "/data/a.cap", EIO}, FailureCause::InputOutput},
        {{LinkFailure::System, "/data/a.cap", ENOENT}, FailureCause::Removed},
        {{LinkFailure::System, "/data/a.cap", EACCES}, FailureCause::PermissionDenied},
        {{LinkFailure::System, "host:5000", ECONNRESET}, FailureCause::ClosedByPeer},
        {{LinkFailure::System, "host:5000", EPROTO}, FailureCause::Other},
        {{LinkFailure::System, "/data/a.cap", EFBIG}, FailureCause::Other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CauseOf(c.failure), c.cause)
            << DescribeFailure(c.failure) << " (kind " << c.failure.kind << ")";
    }
}

} // namespace
