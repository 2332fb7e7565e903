#include "watch/power_csv.h"

#include "watch/utc_time.h"

#include <zlib.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool Number(std::string_view text, double* value) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), *value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

} // namespace

bool ParsePowerCsvRow(const std::string& line, PowerCsvRow* row) {
    std::vector<std::string_view> fields;
    std::string_view rest(line);
    for (;;) {
        const std::size_t comma = rest.find(',');
        fields.push_back(Trim(rest.substr(0, comma)));
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    // A trailing comma, as some writers leave, ends no level.
    if (fields.size() > 6 && fields.back().empty())
        fields.pop_back();
    if (fields.size() < 7)
        return false;
    const auto time = ParseUtc(std::string(fields[0]) + "T" + std::string(fields[1]) + "Z");
    double samples = 0.0;
    if (!time || !Number(fields[2], &row->lowHz) || !Number(fields[3], &row->highHz) ||
        !Number(fields[4], &row->stepHz) || !Number(fields[5], &samples) || !(row->stepHz > 0.0) ||
        !(row->highHz > row->lowHz))
        return false;
    row->time = *time;
    row->samples = static_cast<long>(samples);
    row->levels.resize(fields.size() - 6);
    for (std::size_t i = 6; i < fields.size(); ++i)
        if (!Number(fields[i], &row->levels[i - 6]))
            return false;
    return true;
}

bool ReadPowerCsv(const std::string& path, std::vector<PowerCsvRow>* rows, long* skipped,
                  std::string* error) {
    return ForEachPowerCsvRow(
        path, [rows](const PowerCsvRow& row) { rows->push_back(row); }, skipped, error);
}

bool ForEachPowerCsvRow(const std::string& path, const PowerCsvVisitor& visit, long* skipped,
                        std::string* error) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) {
        *error = "cannot open " + path + ": " + std::strerror(errno ? errno : ENOENT);
        return false;
    }
    std::string pending;
    PowerCsvRow row;
    std::vector<char> buffer(1 << 16);
    bool ok = true;
    auto takeLine = [&](const std::string& line) {
        if (Trim(line).empty())
            return;
        if (ParsePowerCsvRow(line, &row))
            visit(row);
        else
            ++*skipped;
    };
    for (;;) {
        const int got = gzread(file, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (got < 0) {
            int code = 0;
            *error = "cannot read " + path + ": " + gzerror(file, &code);
            ok = false;
            break;
        }
        if (got == 0)
            break;
        pending.append(buffer.data(), static_cast<std::size_t>(got));
        std::size_t start = 0;
        for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos;
             start = end + 1)
            takeLine(pending.substr(start, end - start));
        pending.erase(0, start);
    }
    if (ok)
        takeLine(pending);
    gzclose(file);
    return ok;
}
