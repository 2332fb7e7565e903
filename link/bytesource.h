#pragma once
// Where the window's tick gets the device's byte stream from: a serial port,
// a network connection, or a capture being played. Each tick asks how many
// bytes are waiting and reads at most that many, so neither call may block.
#include <string>

class CByteSource {
public:
    virtual ~CByteSource() = default;

    // Bytes that can be read now without waiting; 0 when none, when closed
    // or when the query fails.
    virtual int BytesQueued() = 0;
    // Bytes read into buffer, at most count; 0 when closed; -1 on failure.
    virtual int Read(unsigned char* buffer, int count) = 0;
    // Closes the source; true when it was open and closed cleanly.
    virtual bool Close() = 0;

    // Empty while the source can still deliver bytes. Once it never will
    // again (the device unplugged, the connection closed, the capture read
    // to its end), a one-line reason for the user.
    virtual std::string Failure() const { return {}; }
    // A descriptor that becomes readable when bytes arrive, or -1 when the
    // source has none (a capture paced by a clock).
    virtual int Descriptor() const { return -1; }
};
