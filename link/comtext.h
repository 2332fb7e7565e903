#pragma once
// What the text of the COM box asks the connect button to open, and opening
// it as a byte source.
#include "link/bytesource.h"
#include "link/linkfailure.h"
#include "link/netaddress.h"
#include "link/portmap.h"

#include <memory>
#include <string>

struct ComTarget {
    enum Kind {
        Number,  // a COM port number, as the C library's decimal conversion reads it
        Path,    // a device node given directly, text beginning with '/'
        Network, // "tcp:HOST:PORT"
        Invalid  // a number outside int, or "tcp:" without a usable address
    };
    Kind kind = Number;
    int number = 0;
    std::string path;
    NetAddress address;
};

// Leading blanks are skipped. Text that then begins with '/' is a path, with
// "tcp:" a network address; anything else is read like strtol: an optional
// sign and the digits up to the first non-digit, no digits giving 0.
ComTarget ParseComText(const std::string& text);

// What the text opens once the port map has been applied: a device node or a
// network address, never a number. Invalid (with the reason in *failure) when
// it names nothing that could be opened.
ComTarget ResolveComText(const std::string& text, const PortMap& ports, LinkFailure* failure);

// The name of a resolved target, for comparing two and for the user: the
// node's path, or "tcp:HOST:PORT".
std::string TargetName(const ComTarget& target);

// Opens what the text names at the line's rate: a number through the port
// map, a path as it is, a network address as a connect in progress (see
// CTcpSource). Null when nothing usable could be opened, with the reason in
// *failure when given.
std::unique_ptr<CByteSource> OpenSource(const std::string& text, const PortMap& ports,
                                        LinkFailure* failure = nullptr);
