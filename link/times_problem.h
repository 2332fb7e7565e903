#pragma once
// Why the times file beside a capture was not used. Times that do not
// belong to the capture (a file copied from another recording, edited by
// hand, or cut short) would label frames with another recording's moments,
// so the whole file is refused and the capture read as one without times.
// The window words the reason for the user in their language;
// DescribeTimesProblem gives a plain English line for the command line.
#include <string>

struct TimesProblem {
    enum Kind {
        None,
        Unreadable,    // the file exists but cannot be read; `code` is the errno value
        NotATime,      // the line is not a frame end and an RFC 3339 UTC time
        RepeatedEnd,   // the line's frame end is that of `earlierLine`
        EndBackwards,  // the line's frame end lies before that of `earlierLine`
        TimeBackwards, // the line's time is earlier than that of `earlierLine`
        PastTheEnd,    // the line's frame end lies past the capture's last byte
        NotAFrameEnd,  // no frame of the capture ends where the line says
        EndsEarly,     // the line, the file's last, leaves frames of the capture after it
    };

    Kind kind = None;
    std::string path; // the times file
    long line = 0;
    long earlierLine = 0;
    long long end = 0;          // the line's frame end
    long long captureBytes = 0; // PastTheEnd: the capture's length
    int code = 0;

    explicit operator bool() const { return kind != None; }
};

// One line naming the file and the line, e.g. "rec.cap.times line 7 repeats
// the frame end 12294 of line 6". Empty for None.
std::string DescribeTimesProblem(const TimesProblem& problem);
