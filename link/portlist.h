#pragma once
// The serial ports present on this machine, as the kernel lists them under
// /sys/class/tty, with their stable names from /dev/serial/by-id and, for USB
// adapters, the ids and strings the adapter reports. Everything is read below
// a root directory ("/" on a running system) so that a fake tree can stand in.
#include <string>
#include <vector>

struct SerialPortInfo {
    std::string node; // "/dev/ttyUSB0"
    std::string byId; // "/dev/serial/by-id/usb-FTDI_...-port0", or empty
    // USB adapters only: "0403:6001" and the adapter's own strings.
    std::string usbId;
    std::string manufacturer;
    std::string product;
};

// Ports whose node exists under root/dev and that have hardware behind them:
// a device in sysfs, and for 8250-style ttyS lines a UART the kernel found
// (the many ttyS lines a PC kernel registers without one are left out).
// Ordered by node name, numbers compared as numbers.
std::vector<SerialPortInfo> ListSerialPorts(const std::string& root = "/");

// One line for a listing: "BY-ID -> NODE  VID:PID  MANUFACTURER PRODUCT", the
// parts a port lacks left out.
std::string DescribePort(const SerialPortInfo& port);

// The /dev/serial/by-id name that points at `node` (a path as the user gave
// it, itself perhaps a by-id link), or empty when none does.
std::string ByIdNameFor(const std::string& node, const std::string& root = "/");
