#include "link/linkfailure.h"

#include "link/tcpsource.h"

#include <cerrno>
#include <cstring>
#include <netdb.h>

std::string DescribeFailure(const LinkFailure& failure) {
    std::string reason;
    switch (failure.kind) {
    case LinkFailure::None:
        return {};
    case LinkFailure::NoSuchDevice:
        reason = "no such device";
        break;
    case LinkFailure::PermissionDenied:
        reason = "permission denied";
        if (!failure.group.empty())
            reason += " (the node belongs to group " + failure.group + ")";
        else if (!failure.owner.empty())
            reason += " (only its owner " + failure.owner + " may open it)";
        break;
    case LinkFailure::Busy:
        reason = "busy, in use by another program";
        break;
    case LinkFailure::NotSerialDevice:
        reason = "not a serial device";
        break;
    case LinkFailure::SettingsRefused:
        reason = "the driver refused the serial settings";
        break;
    case LinkFailure::BadAddress:
        reason = "not a port number, device path or tcp:HOST:PORT";
        break;
    case LinkFailure::NoPortGiven:
        reason = "no port given: type a number, a device path or tcp:HOST:PORT";
        break;
    case LinkFailure::Unresolved:
        reason = gai_strerror(failure.code);
        break;
    case LinkFailure::HungUp:
        reason = "the device went away";
        break;
    case LinkFailure::ClosedByPeer:
        reason = "the server closed the connection";
        break;
    case LinkFailure::System:
        reason = failure.code == ENODATA
                     ? "nothing received for " + std::to_string(SilenceSeconds(failure)) + " s"
                     : std::strerror(failure.code);
        break;
    }
    return failure.subject.empty() ? reason : failure.subject + ": " + reason;
}

int SilenceSeconds(const LinkFailure& failure) {
    return failure.seconds > 0 ? failure.seconds : CTcpSource::SILENCE_LIMIT_MS / 1000;
}

int ConnectTimeoutSeconds(const LinkFailure& failure) {
    return failure.seconds > 0 ? failure.seconds : CTcpSource::CONNECT_TIMEOUT_MS / 1000;
}

LinkFailure FailureFromErrno(int error, const std::string& subject) {
    LinkFailure failure;
    failure.subject = subject;
    failure.code = error;
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        failure.kind = LinkFailure::NoSuchDevice;
        break;
    case EACCES:
    case EPERM:
        failure.kind = LinkFailure::PermissionDenied;
        break;
    case EBUSY:
    case EWOULDBLOCK:
        failure.kind = LinkFailure::Busy;
        break;
    case ENOTTY:
        failure.kind = LinkFailure::NotSerialDevice;
        break;
    case EIO:
        failure.kind = LinkFailure::HungUp;
        break;
    default:
        failure.kind = LinkFailure::System;
        break;
    }
    return failure;
}

namespace {

FailureCause CauseOfErrno(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FailureCause::Removed;
    case ENODEV:
    case ENXIO:
        return FailureCause::NoSuchDevice;
    case EACCES:
    case EPERM:
        return FailureCause::PermissionDenied;
    case EBUSY:
        return FailureCause::Busy;
    case ENOTTY:
        return FailureCause::NotSerialDevice;
    case ENOSPC:
    case EDQUOT:
        return FailureCause::DiskFull;
    case EIO:
        return FailureCause::InputOutput;
    case ECONNREFUSED:
        return FailureCause::ConnectionRefused;
    case ETIMEDOUT:
        return FailureCause::TimedOut;
    // A reset is the server ending the connection without the orderly close.
    case ECONNRESET:
        return FailureCause::ClosedByPeer;
    case EHOSTUNREACH:
    case ENETUNREACH:
    case ENETDOWN:
        return FailureCause::NetworkUnreachable;
    case ENODATA:
        return FailureCause::Silent;
    default:
        return FailureCause::Other;
    }
}

} // namespace

FailureCause CauseOf(const LinkFailure& failure) {
    switch (failure.kind) {
    case LinkFailure::None:
        return FailureCause::None;
    case LinkFailure::NoSuchDevice:
        return FailureCause::NoSuchDevice;
    case LinkFailure::PermissionDenied:
        return FailureCause::PermissionDenied;
    case LinkFailure::Busy:
        return FailureCause::Busy;
    case LinkFailure::NotSerialDevice:
        return FailureCause::NotSerialDevice;
    case LinkFailure::SettingsRefused:
        return FailureCause::SettingsRefused;
    case LinkFailure::BadAddress:
    case LinkFailure::NoPortGiven:
        return FailureCause::BadAddress;
    case LinkFailure::Unresolved:
        // The name is unknown, or known to have no address; other answers
        // (no resolver reachable, out of memory) are rare and told as they are.
        return failure.code == EAI_NONAME || failure.code == EAI_NODATA || failure.code == EAI_FAIL
                   ? FailureCause::HostNotFound
                   : FailureCause::Other;
    case LinkFailure::HungUp:
        return FailureCause::HungUp;
    case LinkFailure::ClosedByPeer:
        return FailureCause::ClosedByPeer;
    case LinkFailure::System:
        return CauseOfErrno(failure.code);
    }
    return FailureCause::Other;
}
