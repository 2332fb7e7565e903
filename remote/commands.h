#pragma once
// One command line of the remote-control protocol run against the program.
// The protocol is gqrx's: a subset of hamlib's rigctld text protocol, one
// command per line, "RPRT 0" for success and "RPRT 1" for failure. Vantor's
// own commands are long backslash names, which no rigctl letter can clash
// with; where they fail, the reason follows the code ("RPRT 1 no frame
// yet").
#include "remote/remotetarget.h"

#include <string>
#include <string_view>

struct RemoteReply {
    std::string text;   // what goes back to the client; empty for none
    bool close = false; // the client asked to close the connection
};

RemoteReply RunRemoteCommand(IRemoteTarget& target, std::string_view line);

// The reply to a line longer than the protocol allows.
std::string LineTooLongReply();

// The one mode name: the display shows raw I/Q, it demodulates nothing.
// hamlib's name for it; gqrx's name for the same, RAW, is taken too.
inline constexpr char REMOTE_MODE[] = "IQ";
inline constexpr char REMOTE_MODE_GQRX[] = "RAW";
// The one VFO name hamlib clients see.
inline constexpr char REMOTE_VFO[] = "VFOA";
