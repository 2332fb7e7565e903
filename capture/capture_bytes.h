#pragma once
// A stretch of a capture file's bytes, read in pieces of at most
// MAX_BYTES_PER_TICK bytes as the timer would hand them on, so that whoever
// takes them (a receiver, the window) sees them as it sees a capture played.
#include <functional>
#include <string>

using CaptureBytesSink = std::function<void(const unsigned char* bytes, int count)>;

// Bytes [begin, end) of the file at path, in order. False, with a one-line
// reason, when the file cannot be opened or read, or ends before `end`.
bool ReadCaptureBytes(const std::string& path, long long begin, long long end,
                      const CaptureBytesSink& sink, std::string* error);
