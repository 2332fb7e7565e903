#pragma once
// Writes the simulator's stream to a descriptor, paced at the line rate
// unless options.fast.
#include "sim/options.h"
#include "sim/sim_stream.h"

#include <string>

enum class SimWriteEnd {
    Done,       // the stream ended, everything written
    ReaderGone, // the reader closed its end: a normal end
    Failed      // a write failed; `error` says why
};

SimWriteEnd WriteStream(const SimOptions& options, int fd, CSimStream& stream, std::string& error);
