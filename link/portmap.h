#pragma once
// Which device node a COM number opens: the nodes given on the command line
// (--com N=PATH), and for every other number the serial port that Linux
// counts from zero, /dev/ttyS<N-1>.
#include <map>
#include <string>

// /dev/ttyS<number-1>; empty for numbers below 1, which name no node.
std::string DefaultDevicePath(int number);

class PortMap {
public:
    // A later entry for the same number replaces the earlier one.
    void Map(int number, const std::string& path) { m_paths[number] = path; }
    // The mapped node, else DefaultDevicePath.
    std::string PathFor(int number) const;

private:
    std::map<int, std::string> m_paths;
};
