#include "link/portlist.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr char kClassTty[] = "sys/class/tty";
constexpr char kById[] = "dev/serial/by-id";
constexpr char kDev[] = "/dev/";
// A USB device sits a few levels above its tty in sysfs: the tty's device is
// the interface (cdc-acm) or a port below it (usb-serial).
constexpr int kUsbSearchDepth = 4;
// serial_core's "type" attribute: 0 is PORT_UNKNOWN, a line without a UART.
constexpr int kPortUnknown = 0;

// The first line of a small sysfs attribute, without its newline.
std::string ReadAttribute(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    return line;
}

// Canonical form of a path below root; a path that cannot be resolved (a
// dangling link) gives an empty one.
fs::path Resolve(const fs::path& path) {
    std::error_code error;
    fs::path resolved = fs::canonical(path, error);
    return error ? fs::path() : resolved;
}

bool IsBelow(const fs::path& path, const fs::path& root) {
    const auto mismatch = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return mismatch.first == root.end();
}

// Sysfs lists every 8250 line the kernel reserved; only those with a UART
// found behind them are ports.
bool HasHardware(const fs::path& ttyDir, const std::string& name) {
    std::error_code error;
    if (!fs::exists(ttyDir / "device", error))
        return false; // consoles, virtual terminals, pseudo-terminals
    if (name.rfind("ttyS", 0) != 0)
        return true;
    const std::string type = ReadAttribute(ttyDir / "type");
    return !type.empty() && std::atoi(type.c_str()) != kPortUnknown;
}

void ReadUsbDetails(const fs::path& ttyDir, const fs::path& root, SerialPortInfo& port) {
    fs::path dir = Resolve(ttyDir / "device");
    for (int depth = 0; depth < kUsbSearchDepth && !dir.empty() && IsBelow(dir, root); ++depth) {
        std::error_code error;
        if (fs::exists(dir / "idVendor", error)) {
            port.usbId = ReadAttribute(dir / "idVendor") + ":" + ReadAttribute(dir / "idProduct");
            port.manufacturer = ReadAttribute(dir / "manufacturer");
            port.product = ReadAttribute(dir / "product");
            return;
        }
        dir = dir.parent_path();
    }
}

// by-id link names keyed by the node name they point at.
std::map<std::string, std::string> ByIdLinks(const fs::path& root) {
    std::map<std::string, std::string> links;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(root / kById, error)) {
        const fs::path target = Resolve(entry.path());
        if (target.empty())
            continue;
        const std::string name = target.filename().string();
        const std::string link =
            std::string(kDev) + "serial/by-id/" + entry.path().filename().string();
        // Several links may name one node; keep the first in name order.
        auto found = links.find(name);
        if (found == links.end() || link < found->second)
            links[name] = link;
    }
    return links;
}

// "ttyS2" before "ttyS10": runs of digits compare by value.
bool NaturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) &&
            std::isdigit(static_cast<unsigned char>(b[j]))) {
            std::size_t ei = i;
            std::size_t ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei])))
                ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej])))
                ++ej;
            const std::string na = a.substr(i, ei - i);
            const std::string nb = b.substr(j, ej - j);
            if (na.size() != nb.size())
                return na.size() < nb.size();
            if (na != nb)
                return na < nb;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

} // namespace

std::vector<SerialPortInfo> ListSerialPorts(const std::string& rootText) {
    const fs::path root = Resolve(rootText.empty() ? "/" : rootText);
    std::vector<SerialPortInfo> ports;
    if (root.empty())
        return ports;
    const std::map<std::string, std::string> byId = ByIdLinks(root);
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(root / kClassTty, error)) {
        const std::string name = entry.path().filename().string();
        if (!HasHardware(entry.path(), name))
            continue;
        std::error_code missing;
        if (!fs::exists(root / "dev" / name, missing))
            continue;
        SerialPortInfo port;
        port.node = kDev + name;
        if (auto link = byId.find(name); link != byId.end())
            port.byId = link->second;
        ReadUsbDetails(entry.path(), root, port);
        ports.push_back(std::move(port));
    }
    std::sort(ports.begin(), ports.end(), [](const SerialPortInfo& a, const SerialPortInfo& b) {
        return NaturalLess(a.node, b.node);
    });
    return ports;
}

std::string DescribePort(const SerialPortInfo& port) {
    std::string line = port.byId.empty() ? port.node : port.byId + " -> " + port.node;
    if (!port.usbId.empty())
        line += "  " + port.usbId;
    std::string strings = port.manufacturer;
    if (!port.product.empty())
        strings += (strings.empty() ? "" : " ") + port.product;
    if (!strings.empty())
        line += "  " + strings;
    return line;
}

std::string ByIdNameFor(const std::string& node, const std::string& rootText) {
    const fs::path root = Resolve(rootText.empty() ? "/" : rootText);
    if (root.empty() || node.empty())
        return {};
    // The node as the user named it, read below root.
    const fs::path target = Resolve(root / fs::path(node).relative_path());
    if (target.empty())
        return {};
    const std::map<std::string, std::string> links = ByIdLinks(root);
    const auto found = links.find(target.filename().string());
    return found == links.end() ? std::string() : found->second;
}
