#include "link/frame_times.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sys/stat.h>

namespace {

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

bool CFrameTimes::Read(const std::string& path, std::string* error) {
    m_times.clear();
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 && errno == ENOENT)
        return true;
    std::ifstream in(path);
    if (!in || !S_ISREG(status.st_mode)) {
        *error = "cannot read " + path;
        return false;
    }
    long lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t space = line.find(' ');
        long long end = -1;
        const char* first = line.data();
        const char* last = line.data() + (space == std::string::npos ? line.size() : space);
        const auto parsed = std::from_chars(first, last, end);
        const std::string time = space == std::string::npos ? "" : line.substr(space + 1);
        if (parsed.ec != std::errc() || parsed.ptr != last || end <= 0 || !IsUtcTime(time)) {
            *error =
                path + " line " + std::to_string(lineNumber) + " is not a frame end and a time";
            m_times.clear();
            return false;
        }
        m_times[end] = time;
    }
    if (in.bad()) {
        *error = "cannot read " + path;
        m_times.clear();
        return false;
    }
    return true;
}

std::string CFrameTimes::At(long long end) const {
    const auto found = m_times.find(end);
    return found == m_times.end() ? std::string() : found->second;
}
