#pragma once
// The simulator's pseudo-terminal: a device node that programs open like a
// serial port.
#include <string>

// Creates a pseudo-terminal and keeps its slave end open and raw at 230400
// baud, so that readers may come and go and always find the line set up for
// the stream. False with a one-line reason when it cannot.
bool OpenSimPty(int& master, int& slave, std::string& slavePath, std::string& error);

// Closing a pseudo-terminal's master throws away what its reader has not
// taken yet, and the kernel holds kilobytes of it. At the end of a finite
// stream, waits until nothing has been waiting to be read for a few checks in
// a row (the kernel refills the reader's queue at once while it holds more),
// but not for ever when nobody reads.
void WaitForReader(int slave);
