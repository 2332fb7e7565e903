#pragma once
// Who may open a device node, for the advice given when opening it is
// refused: joining a group helps only when that group may read and write it.
#include <string>
#include <sys/types.h>

// The name of the node's group when its members may read and write the
// node, so that joining it gives access; empty otherwise. Root's group (gid
// 0) is never offered: joining it would give far more than one port.
std::string GroupGivingAccess(mode_t mode, gid_t gid, const std::string& groupName);

// The group this system's serial ports are usually given to ("dialout" on
// Debian), for a udev rule; empty when the system has no such group.
std::string SerialPortGroup();
