#pragma once
// Reads a capture of the device's byte stream, a file or standard input ("-"),
// and hands it on in pieces as they arrive, each at most MAX_BYTES_PER_TICK
// bytes long, as the timer would.
#include <functional>
#include <string>

using ByteSink = std::function<void(const unsigned char* bytes, int count)>;

// False, with a one-line reason in *error, when the capture cannot be opened
// or read, or holds no byte at all; the pieces read before a failure have
// been handed on.
bool FeedCapture(const std::string& path, const ByteSink& sink, std::string* error);
