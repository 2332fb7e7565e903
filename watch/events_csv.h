#pragma once
// DIR/events.csv: one row per event, after a header row, each row starting
// with its kind:
//   kind,start,end,band_low_hz,band_high_hz,strongest_hz,level_db,floor_db,frames,detail
// trigger   a trigger's event: its band, the strongest level in it, where,
//           the floor then and the frames it lasted
// lost, stall, back
//           the source went away, stopped sending, came back (detail: why)
// stopped, resumed
//           the log could not write its rows, and wrote them again
// Times are UTC in RFC 3339 with microseconds; frequencies are in Hz,
// absolute with a centre frequency, else signed offsets from the centre, as
// in the log's rows. Fields a kind has no value for are empty. Each row is
// appended in one write, so a row is whole or absent.
#include "watch/trigger.h"

#include <memory>
#include <optional>
#include <string>

class CEventsCsv {
public:
    // Opens path for appending, creating it with the header row when it is
    // new or empty. Null, with a one-line reason, when it cannot.
    static std::unique_ptr<CEventsCsv> Open(const std::string& path, std::string* error);
    CEventsCsv(const CEventsCsv&) = delete;
    CEventsCsv& operator=(const CEventsCsv&) = delete;
    ~CEventsCsv();

    bool WriteTrigger(const TriggerEvent& event, std::optional<double> centreHz,
                      const std::string& detail, std::string* error);
    // A row of another kind: its time and what happened.
    bool WriteNote(const std::string& kind, WallClock::time_point when, const std::string& detail,
                   std::string* error);

    static const char* const kHeader;

private:
    CEventsCsv(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    bool Append(const std::string& row, std::string* error);

    int m_fd;
    std::string m_path;
};

// A field quoted as CSV wants it when it holds a comma, a quote or a line end.
std::string CsvField(const std::string& text);
