#include "watch/events_csv.h"

#include "watch/power_row.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char* const CEventsCsv::kHeader =
    "kind,start,end,band_low_hz,band_high_hz,strongest_hz,level_db,floor_db,frames,detail\n";

namespace {} // namespace

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::unique_ptr<CEventsCsv> CEventsCsv::Open(const std::string& path, std::string* error) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<CEventsCsv> csv(new CEventsCsv(fd, path));
    struct stat info;
    if (fstat(fd, &info) == 0 && info.st_size == 0 && !csv->Append(kHeader, error))
        return nullptr;
    return csv;
}

CEventsCsv::~CEventsCsv() {
    if (m_fd >= 0)
        close(m_fd);
}

bool CEventsCsv::Append(const std::string& row, std::string* error) {
    const ssize_t wrote = write(m_fd, row.data(), row.size());
    if (wrote == static_cast<ssize_t>(row.size()))
        return true;
    const int code = wrote < 0 ? errno : ENOSPC;
    // An append that went in part is taken back, so the file keeps whole rows.
    struct stat info;
    if (wrote > 0 && fstat(m_fd, &info) == 0)
        (void)!ftruncate(m_fd, info.st_size - wrote);
    *error = "cannot write " + m_path + ": " + std::strerror(code);
    return false;
}

bool CEventsCsv::WriteTrigger(const TriggerEvent& event, std::optional<double> centreHz,
                              const std::string& detail, std::string* error) {
    const std::string row =
        "trigger," + FormatUtc(event.start) + "," + FormatUtc(event.end) + "," +
        HzText(event.rule.lowKHz, centreHz) + "," + HzText(event.rule.highKHz, centreHz) + "," +
        HzText(event.strongestKHz, centreHz) + "," + Fixed2(event.level) + "," +
        Fixed2(event.floor) + "," + std::to_string(event.frames) + "," + CsvField(detail) + "\n";
    return Append(row, error);
}

bool CEventsCsv::WriteNote(const std::string& kind, WallClock::time_point when,
                           const std::string& detail, std::string* error) {
    const std::string time = FormatUtc(when);
    return Append(kind + "," + time + "," + time + ",,,,,,," + CsvField(detail) + "\n", error);
}
