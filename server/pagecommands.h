#pragma once
// The page's WebSocket takes the remote-control port's command lines too.
// A client that may not change anything (off the loopback address without
// the token) gets only the commands that read; every other line, an unknown
// one included, is refused with the reason.
#include "remote/remotetarget.h"

#include <string>
#include <string_view>

// Whether the line's command only reads.
bool OnlyReads(std::string_view line);

// The reply to one line from the page.
std::string RunPageCommand(IRemoteTarget& target, std::string_view line, bool mayChange);

inline constexpr char kReadOnlyReply[] = "RPRT 1 read-only: changes need the service's token\n";
