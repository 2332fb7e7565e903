#include "remote/dumpstate.h"

#include <cstdio>

std::string DumpStateReply() {
    char levels[32];
    std::snprintf(levels, sizeof levels, "0x%llx\n", HAMLIB_LEVEL_STRENGTH);
    return std::string("0\n" // protocol version
                       "2\n" // rig model: NET rigctl
                       "1\n" // ITU region
                       // Receive range: start, end, modes (AM, CW, USB, LSB,
                       // FM, WFM, CWR, AMS: what hamlib clients may ask for),
                       // no power (receive only), VFO A, any antenna.
                       "0.000000 1000000000000.000000 0x2ef -1 -1 0x1 0x0\n"
                       "0 0 0 0 0 0 0\n" // end of receive ranges
                       "0 0 0 0 0 0 0\n" // no transmit ranges
                       "0x2ef 1\n"       // tuning step: 1 Hz
                       "0 0\n"
                       "0 0\n" // no filters
                       "0\n"   // max RIT
                       "0\n"   // max XIT
                       "0\n"   // max IF shift
                       "0\n"   // announces
                       "0\n"   // preamps
                       "0\n"   // attenuators
                       "0\n"   // readable functions
                       "0\n"   // settable functions
                       ) +
           levels + // readable levels
           "0\n"    // settable levels
           "0\n"    // readable parameters
           "0\n";   // settable parameters
}
