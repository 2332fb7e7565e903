#pragma once
// The capabilities a hamlib network client reads when it opens
// (\dump_state): a receiver without transmitter, one VFO, the signal
// strength as its only readable level and nothing settable but the
// frequency. hamlib asks only for the levels announced here.
#include <string>

// hamlib's level bit of the signal strength (RIG_LEVEL_STRENGTH).
inline constexpr unsigned long long HAMLIB_LEVEL_STRENGTH = 1ull << 30;
// hamlib's mode bit of raw I/Q (RIG_MODE_IQ), the one mode announced.
inline constexpr unsigned long long HAMLIB_MODE_IQ = 1ull << 37;

// The reply, in the layout of rigctld's protocol version 0.
std::string DumpStateReply();
