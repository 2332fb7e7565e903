#include "watch/heatmap_job.h"

#include "watch/png_file.h"
#include "watch/utc_time.h"

#include <charconv>
#include <fstream>
#include <set>

namespace {

std::vector<std::string> SplitCommas(const std::string& line, std::size_t most) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (fields.size() < most) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return fields;
}

bool Number(const std::string& text, double* value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), *value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

std::string Folder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

} // namespace

std::vector<HeatmapEvent> ReadHeatmapEvents(const std::string& path) {
    std::vector<HeatmapEvent> events;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const auto fields = SplitCommas(line, 6);
        if (fields.size() < 5 || fields[0] != "trigger")
            continue;
        HeatmapEvent event;
        const auto start = ParseUtc(fields[1]);
        const auto end = ParseUtc(fields[2]);
        if (!start || !end || !Number(fields[3], &event.lowHz) || !Number(fields[4], &event.highHz))
            continue;
        event.start = *start;
        event.end = *end;
        events.push_back(event);
    }
    return events;
}

int RunHeatmap(const std::vector<std::string>& logs, const std::string& out, ColorMap map,
               std::FILE* err) {
    std::vector<HeatmapEvent> events;
    std::set<std::string> folders;
    for (const std::string& log : logs) {
        if (folders.insert(Folder(log)).second) {
            const auto found = ReadHeatmapEvents(Folder(log) + "/events.csv");
            events.insert(events.end(), found.begin(), found.end());
        }
    }
    long rowCount = 0;
    long skipped = 0;
    const HeatmapRows rows = [&](const PowerCsvVisitor& visit, std::string* error) {
        rowCount = 0;
        skipped = 0;
        for (const std::string& log : logs) {
            const PowerCsvVisitor counted = [&](const PowerCsvRow& row) {
                ++rowCount;
                visit(row);
            };
            if (!ForEachPowerCsvRow(log, counted, &skipped, error))
                return false;
        }
        return true;
    };
    std::string error;
    const HeatmapPicture picture = DrawHeatmap(rows, events, map, &error);
    if (!picture.surface) {
        std::fprintf(err, "vantor: %s\n",
                     error.empty() ? "no rtl_power rows in the logs given" : error.c_str());
        return 2;
    }
    if (!WritePng(picture.surface->Bitmap(), out, &error)) {
        std::fprintf(err, "vantor: %s\n", error.c_str());
        return 2;
    }
    std::fprintf(err, "vantor: %ld rows from %zu files, %zu events, %ld lines skipped\n", rowCount,
                 logs.size(), events.size(), skipped);
    return 0;
}
