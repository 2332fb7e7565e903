#include "link/nodeaccess.h"

#include <grp.h>
#include <sys/stat.h>

namespace {

// The group Debian and most distributions give serial ports to.
constexpr const char* kSerialGroup = "dialout";

} // namespace

std::string GroupGivingAccess(mode_t mode, gid_t gid, const std::string& groupName) {
    const mode_t readWrite = S_IRGRP | S_IWGRP;
    if ((mode & readWrite) != readWrite || gid == 0)
        return {};
    return groupName;
}

std::string SerialPortGroup() {
    group entry{};
    group* found = nullptr;
    char buffer[4096];
    if (getgrnam_r(kSerialGroup, &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr)
        return {};
    return kSerialGroup;
}
