#include "link/frame_times.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t READ_CHUNK = 64 * 1024;

const char* const kHeading = "# frame end (bytes into the capture) and UTC time it was received\n";

// YYYY-MM-DDTHH:MM:SS, optionally a fraction, then Z.
bool IsUtcTime(const std::string& text) {
    const char* const shape = "dddd-dd-ddTdd:dd:dd";
    const std::size_t fixed = std::strlen(shape);
    if (text.size() < fixed + 1 || text.back() != 'Z')
        return false;
    for (std::size_t i = 0; i < fixed; ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (shape[i] == 'd' ? !digit : text[i] != shape[i])
            return false;
    }
    std::size_t i = fixed;
    if (text[i] == '.') {
        ++i;
        if (i + 1 >= text.size())
            return false;
        for (; i + 1 < text.size(); ++i)
            if (!std::isdigit(static_cast<unsigned char>(text[i])))
                return false;
    }
    return i + 1 == text.size();
}

// Orders two times IsUtcTime accepts: the fixed part as text, then the
// fractions as digits after the point.
int CompareUtc(const std::string& a, const std::string& b) {
    const std::size_t fixed = std::strlen("dddd-dd-ddTdd:dd:dd");
    if (const int c = a.compare(0, fixed, b, 0, fixed); c != 0)
        return c;
    const auto fraction = [fixed](const std::string& t) {
        return t.size() > fixed + 2 ? t.substr(fixed + 1, t.size() - fixed - 2) : std::string();
    };
    std::string fa = fraction(a);
    std::string fb = fraction(b);
    const std::size_t digits = std::max(fa.size(), fb.size());
    fa.resize(digits, '0');
    fb.resize(digits, '0');
    return fa.compare(fb);
}

// The whole of a file; false with the errno value when it cannot be read.
bool ReadWhole(const std::string& path, std::string* text, int* error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    struct stat status {};
    bool ok = fstat(fd, &status) == 0;
    if (!ok)
        *error = errno;
    else if (S_ISDIR(status.st_mode)) {
        *error = EISDIR;
        ok = false;
    }
    char chunk[READ_CHUNK];
    while (ok) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = errno;
            ok = false;
        } else if (n == 0) {
            break;
        } else {
            text->append(chunk, static_cast<std::size_t>(n));
        }
    }
    close(fd);
    return ok;
}

} // namespace

std::string FrameTimesPath(const std::string& capturePath) {
    return capturePath + ".times";
}

std::string FormatUtc(WallClock::time_point when) {
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(when.time_since_epoch()).count();
    // Floor division, so that times before 1970 keep a fraction in 0..999999.
    long long seconds = micros / 1000000;
    long long fraction = micros % 1000000;
    if (fraction < 0) {
        fraction += 1000000;
        --seconds;
    }
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%06lldZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, fraction);
    return text;
}

CFrameTimesLog::CFrameTimesLog(Sink sink) : m_sink(std::move(sink)) {
    m_sink(kHeading);
    m_receiver.SetFrameHandler([this](const SampleBlock&, int) {
        m_sink(std::to_string(m_receiver.FrameEnd()) + ' ' + FormatUtc(m_when) + '\n');
    });
}

void CFrameTimesLog::Append(const unsigned char* bytes, int count, WallClock::time_point when) {
    m_when = when;
    m_receiver.Feed(bytes, count);
}

TimesProblem CFrameTimes::Refuse(TimesProblem problem) {
    m_lines.clear();
    return problem;
}

TimesProblem CFrameTimes::Read(const std::string& path) {
    m_lines.clear();
    TimesProblem problem;
    problem.path = path;
    std::string text;
    if (!ReadWhole(path, &text, &problem.code)) {
        if (problem.code == ENOENT)
            return {};
        problem.kind = TimesProblem::Unreadable;
        return problem;
    }
    long number = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t next = text.find('\n', at);
        if (next == std::string::npos)
            next = text.size();
        std::string line = text.substr(at, next - at);
        at = next + 1;
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        problem.line = number;
        const std::size_t space = line.find(' ');
        long long end = -1;
        const char* first = line.data();
        const char* last = line.data() + (space == std::string::npos ? line.size() : space);
        const auto parsed = std::from_chars(first, last, end);
        std::string time = space == std::string::npos ? "" : line.substr(space + 1);
        if (parsed.ec != std::errc() || parsed.ptr != last || end <= 0 || !IsUtcTime(time)) {
            problem.kind = TimesProblem::NotATime;
            return Refuse(problem);
        }
        problem.end = end;
        if (!m_lines.empty()) {
            const Line& previous = m_lines.back();
            problem.earlierLine = previous.number;
            if (end <= previous.end) {
                problem.kind =
                    end == previous.end ? TimesProblem::RepeatedEnd : TimesProblem::EndBackwards;
                return Refuse(problem);
            }
            if (CompareUtc(time, previous.time) < 0) {
                problem.kind = TimesProblem::TimeBackwards;
                return Refuse(problem);
            }
        }
        m_lines.push_back({end, std::move(time), number});
    }
    return {};
}

TimesProblem CFrameTimes::ReadFor(const std::string& capturePath) {
    m_lines.clear();
    // Without waiting for a writer, should the capture be a pipe.
    const int fd = open(capturePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    struct FdCloser {
        int fd;
        ~FdCloser() { close(fd); }
    } closer{fd};
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    if (TimesProblem problem = Read(FrameTimesPath(capturePath)); problem || m_lines.empty())
        return problem;

    TimesProblem problem;
    problem.path = FrameTimesPath(capturePath);
    const auto refuse = [&](const Line& line, TimesProblem::Kind kind) {
        problem.kind = kind;
        problem.line = line.number;
        problem.end = line.end;
        problem.captureBytes = status.st_size;
    };
    for (const Line& line : m_lines) {
        if (line.end > status.st_size) {
            refuse(line, TimesProblem::PastTheEnd);
            return Refuse(problem);
        }
    }
    // The capture read as every reader reads it, as far as the last end:
    // each line's end must be met as a frame's end, in turn.
    std::size_t next = 0;
    CFrameReceiver receiver([&](const SampleBlock&, int) {
        if (problem || next == m_lines.size())
            return;
        if (m_lines[next].end < receiver.FrameEnd())
            refuse(m_lines[next], TimesProblem::NotAFrameEnd);
        else if (m_lines[next].end == receiver.FrameEnd())
            ++next;
    });
    std::vector<unsigned char> buffer(READ_CHUNK);
    while (!problem && next < m_lines.size()) {
        const ssize_t n = read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // The capture's own reader says what went wrong.
            m_lines.clear();
            return {};
        }
        if (n == 0)
            break;
        receiver.Feed(buffer.data(), static_cast<int>(n));
    }
    if (!problem && next < m_lines.size())
        refuse(m_lines[next], TimesProblem::NotAFrameEnd);
    return problem ? Refuse(problem) : TimesProblem{};
}

std::string CFrameTimes::At(long long end) const {
    const auto found = std::lower_bound(m_lines.begin(), m_lines.end(), end,
                                        [](const Line& line, long long e) { return line.end < e; });
    return found != m_lines.end() && found->end == end ? found->time : std::string();
}
