#include "link/linkfailure.h"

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
        reason = std::strerror(failure.code);
        break;
    }
    return failure.subject.empty() ? reason : failure.subject + ": " + reason;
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
