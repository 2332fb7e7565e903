#pragma once
// The mode a new file of the user's gets: 0666 less the process's umask.
// A file first made under a temporary name with an owner-only mode
// (mkostemp) is given this before it takes its final name, so that what a
// program writes reads the same whichever way it was made.
#include <sys/types.h>

// Reads the umask without changing it: setting it to read it back would, for
// that moment, give the files other threads create the widest modes.
mode_t NewFileMode();
