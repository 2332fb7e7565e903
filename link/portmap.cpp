#include "link/portmap.h"

std::string DefaultDevicePath(int number) {
    if (number < 1)
        return {};
    return "/dev/ttyS" + std::to_string(number - 1);
}

std::string PortMap::PathFor(int number) const {
    const auto it = m_paths.find(number);
    return it != m_paths.end() ? it->second : DefaultDevicePath(number);
}
