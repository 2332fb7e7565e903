#include "remote/dumpstate.h"

#include <cstdio>

namespace {

std::string Hex(unsigned long long bits) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", bits);
    return text;
}

} // namespace

std::string DumpStateReply() {
    const std::string mode = Hex(HAMLIB_MODE_IQ);
    return "0\n" // protocol version
           "2\n" // rig model: NET rigctl
           "1\n" // ITU region
           // Receive range: start, end, modes, no power (receive only),
           // VFO A, any antenna.
           "0.000000 1000000000000.000000 " +
           mode + " -1 -1 0x1 0x0\n" +
           "0 0 0 0 0 0 0\n" // end of receive ranges
           "0 0 0 0 0 0 0\n" // no transmit ranges
           + mode + " 1\n" + // tuning step: 1 Hz
           "0 0\n"
           "0 0\n" // no filters
           "0\n"   // max RIT
           "0\n"   // max XIT
           "0\n"   // max IF shift
           "0\n"   // announces
           "0\n"   // preamps
           "0\n"   // attenuators
           "0\n"   // readable functions
           "0\n" + // settable functions
           Hex(HAMLIB_LEVEL_STRENGTH) +
           "\n" + // readable levels
           "0\n"  // settable levels
           "0\n"  // readable parameters
           "0\n"; // settable parameters
}
