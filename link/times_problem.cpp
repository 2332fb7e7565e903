#include "link/times_problem.h"

#include <cstring>

std::string DescribeTimesProblem(const TimesProblem& p) {
    const std::string at = p.path + " line " + std::to_string(p.line);
    const std::string end = std::to_string(p.end);
    const std::string earlier = "line " + std::to_string(p.earlierLine);
    switch (p.kind) {
    case TimesProblem::None:
        return {};
    case TimesProblem::Unreadable:
        return "cannot read " + p.path + ": " + std::strerror(p.code);
    case TimesProblem::NotATime:
        return at + " is not a frame end and a time";
    case TimesProblem::RepeatedEnd:
        return at + " repeats the frame end " + end + " of " + earlier;
    case TimesProblem::EndBackwards:
        return at + ": frame end " + end + " comes before that of " + earlier;
    case TimesProblem::TimeBackwards:
        return at + ": the time is earlier than that of " + earlier;
    case TimesProblem::PastTheEnd:
        return at + ": frame end " + end + " lies past the capture's end (" +
               std::to_string(p.captureBytes) + " bytes)";
    case TimesProblem::NotAFrameEnd:
        return at + ": no frame of the capture ends at byte " + end;
    case TimesProblem::EndsEarly:
        return at + " is the last, at frame end " + end + "; the capture goes on";
    }
    return {};
}
