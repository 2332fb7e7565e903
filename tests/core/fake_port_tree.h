#pragma once
// A throw-away root directory laid out like /sys and /dev on a PC with a USB
// serial adapter (by-id link, FTDI strings), a USB modem-class adapter without
// a by-id link, two real ttyS lines and a phantom one, a virtual console, and
// a ttyUSB known to sysfs whose node is gone. Nodes are plain files: the
// listing only needs them to exist.
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class FakePortTree {
public:
    FakePortTree() {
        char pattern[] = "/tmp/vantor-ports-XXXXXX";
        m_root = mkdtemp(pattern) ? pattern : "";
        const std::string usb = "sys/devices/pci0000:00/0000:00:14.0/usb1";
        UsbDevice(usb + "/1-2", "0403", "6001", "FTDI", "FT232R USB UART");
        Tty(usb + "/1-2/1-2:1.0/ttyUSB0", "ttyUSB0", "../../../ttyUSB0");
        UsbDevice(usb + "/1-3", "2341", "0043", "Arduino (www.arduino.cc)", "");
        Tty(usb + "/1-3/1-3:1.0", "ttyACM0", "../../../1-3:1.0");
        Tty(usb + "/1-4/1-4:1.0/ttyUSB7", "ttyUSB7", "../../../ttyUSB7");
        Tty("sys/devices/pnp0/00:05", "ttyS0", "../../../00:05", "4");
        Tty("sys/devices/pnp0/00:06", "ttyS10", "../../../00:06", "4");
        Tty("sys/devices/platform/serial8250", "ttyS1", "../../../serial8250", "0");
        Tty("sys/devices/virtual", "tty0", "");
        for (const char* node : {"ttyUSB0", "ttyACM0", "ttyS0", "ttyS1", "ttyS10", "tty0"})
            Write("dev/" + std::string(node), "");
        std::filesystem::create_directories(Path("dev/serial/by-id"));
        std::filesystem::create_directory_symlink("../../ttyUSB0", Path(BY_ID_LINK));
    }
    ~FakePortTree() {
        std::error_code ignored;
        if (!m_root.empty())
            std::filesystem::remove_all(m_root, ignored);
    }
    FakePortTree(const FakePortTree&) = delete;
    FakePortTree& operator=(const FakePortTree&) = delete;

    static constexpr char BY_ID_LINK[] =
        "dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";

    const std::string& Root() const { return m_root; }
    std::string Path(const std::string& relative) const { return m_root + "/" + relative; }

private:
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(Path(relative)).parent_path());
        std::ofstream(Path(relative)) << text;
    }
    void UsbDevice(const std::string& dir, const char* vid, const char* pid, const char* maker,
                   const char* product) {
        Write(dir + "/idVendor", std::string(vid) + "\n");
        Write(dir + "/idProduct", std::string(pid) + "\n");
        Write(dir + "/manufacturer", std::string(maker) + "\n");
        if (*product)
            Write(dir + "/product", std::string(product) + "\n");
    }
    // The tty's own directory below `parent`, its class link, and its device
    // link (relative to the tty's directory, as sysfs has it) unless empty.
    void Tty(const std::string& parent, const std::string& name, const std::string& deviceLink,
             const std::string& type = "") {
        const std::string dir = parent + "/tty/" + name;
        Write(dir + "/dev", "188:0\n");
        if (!type.empty())
            Write(dir + "/type", type + "\n");
        if (!deviceLink.empty()) {
            std::filesystem::create_directories(Path(parent));
            std::filesystem::create_directory_symlink(deviceLink, Path(dir + "/device"));
        }
        std::filesystem::create_directories(Path("sys/class/tty"));
        std::filesystem::create_directory_symlink("../../" + dir.substr(4),
                                                  Path("sys/class/tty/" + name));
    }

    std::string m_root;
};
