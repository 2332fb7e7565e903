#pragma once
// What the text of the COM box asks the connect button to open, and opening
// it as a byte source.
#include "link/bytesource.h"
#include "link/portmap.h"

#include <memory>
#include <string>

struct ComTarget {
    enum Kind {
        Number, // a COM port number, as the C library's decimal conversion reads it
        Path,   // a device node given directly, text beginning with '/'
        Invalid // a number outside int: no port can have it
    };
    Kind kind = Number;
    int number = 0;
    std::string path;
};

// Leading blanks are skipped. Text that then begins with '/' is a path;
// anything else is read like strtol: an optional sign and the digits up to the
// first non-digit, no digits giving 0.
ComTarget ParseComText(const std::string& text);

// Opens what the text names at the line's rate: a number through the port
// map, a path as it is. Null when nothing usable could be opened.
std::unique_ptr<CByteSource> OpenSource(const std::string& text, const PortMap& ports);
