#pragma once
// vantor --list-ports: the serial ports present, one line each.
#include <cstdio>
#include <string>

// Prints the ports found below `root` ("/" on a running system), or a line
// saying there are none; the exit status, 0 either way.
int RunListPorts(const std::string& root, std::FILE* out);
