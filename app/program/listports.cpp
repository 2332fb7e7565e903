#include "app/program/listports.h"

#include "link/portlist.h"

int RunListPorts(const std::string& root, std::FILE* out) {
    const std::vector<SerialPortInfo> ports = ListSerialPorts(root);
    if (ports.empty())
        std::fputs("no serial ports found\n", out);
    for (const SerialPortInfo& port : ports)
        std::fprintf(out, "%s\n", DescribePort(port).c_str());
    return 0;
}
