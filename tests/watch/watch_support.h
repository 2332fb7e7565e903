#pragma once
// What the watch tests share: a folder of their own, reading files back
// (gzipped or not) and making frames.
#include "link/frame_times.h"
#include "watch/watch_frame.h"

#include <zlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantor-watch-XXXXXX");
        m_path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    // The names in the folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string m_path;
};

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A file's text, through gunzip when it is gzipped.
inline std::string ReadMaybeGz(const std::string& path) {
    gzFile gz = gzopen(path.c_str(), "rb");
    if (!gz)
        return {};
    std::string text;
    char buffer[4096];
    int got = 0;
    while ((got = gzread(gz, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    gzclose(gz);
    return text;
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A UTC time from its parts.
inline WallClock::time_point Utc(int year, int month, int day, int hour, int minute,
                                 double second) {
    using namespace std::chrono;
    const sys_days date =
        year_month_day(std::chrono::year(year), std::chrono::month(month), std::chrono::day(day));
    return WallClock::time_point(duration_cast<WallClock::duration>(
        date.time_since_epoch() + hours(hour) + minutes(minute) + duration<double>(second)));
}

// A frame of `bins` levels, all `level` unless set otherwise.
inline WatchFrame Frame(WallClock::time_point time, double level, int bins = 1024,
                        double spanKHz = 253.90625) {
    WatchFrame frame;
    frame.levels.assign(static_cast<std::size_t>(bins), level);
    frame.spanKHz = spanKHz;
    frame.time = time;
    frame.floor = level;
    return frame;
}

// The file size limit stands in for a disk that fills: a write beyond it
// fails part-way with EFBIG, as one on a full disk does with ENOSPC.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, SIG_DFL);
    }

private:
    rlimit m_saved{};
};
