#include "app/dump.h"

#include "app/bytefeed.h"
#include "link/frame_receiver.h"
#include "plot/labels.h"
#include "plot/plotarea.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace {

// The levels array, which the library would print in a spelling of its own.
void AppendLevels(const std::vector<double>& levels, std::string* json) {
    *json += '[';
    char number[32];
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (i > 0)
            *json += ',';
        if (!std::isfinite(levels[i])) {
            *json += "null";
            continue;
        }
        const auto result = std::to_chars(number, number + sizeof number, levels[i]);
        json->append(number, result.ptr);
    }
    *json += ']';
}

FrameReport Report(const CPlotArea& spectrum, long frame, int narrow, bool withLevels) {
    FrameReport report;
    report.frame = frame;
    report.narrow = narrow ? 1 : 0;
    std::vector<double> levels(SAMPLES_PER_FRAME);
    spectrum.ComputeLevels(SAMPLES_PER_FRAME, levels.data());
    report.peaks.assign(CPlotArea::PEAK_COUNT, -1);
    CPlotArea::FindPeaks(levels.data(), SAMPLES_PER_FRAME, report.peaks.data());
    const double span = SpanKHz(narrow);
    for (int k = 0; k < CPlotArea::LISTED_PEAKS && report.peaks[k] != -1; ++k)
        report.rows.push_back(FormatPeakRow(k, BinToKHz(report.peaks[k], span, SAMPLES_PER_FRAME)));
    if (withLevels)
        report.levels = std::move(levels);
    return report;
}

} // namespace

std::string FrameJson(const FrameReport& report) {
    // Ordered: the fields keep the order they are written in.
    nlohmann::ordered_json object;
    object["frame"] = report.frame;
    object["narrow"] = report.narrow;
    object["peaks"] = report.peaks;
    object["rows"] = report.rows;
    std::string json = object.dump();
    if (!report.levels.empty()) {
        json.pop_back(); // the closing brace
        json += ",\"levels\":";
        AppendLevels(report.levels, &json);
        json += '}';
    }
    return json;
}

int RunDump(const std::string& path, bool levels, std::FILE* out, std::FILE* err) {
    // The spectrum's rings as the window sizes them.
    CPlotArea spectrum;
    spectrum.SetLength(SAMPLES_PER_FRAME);
    CFrameReceiver receiver;
    receiver.SetFrameHandler([&](const SampleBlock& block, int narrow) {
        spectrum.Push(block.re, block.im, SAMPLES_PER_FRAME);
        const std::string line =
            FrameJson(Report(spectrum, receiver.FramesCompleted(), narrow, levels)) + "\n";
        std::fputs(line.c_str(), out);
        // A reader of a pipe sees each frame as it is decoded.
        std::fflush(out);
    });
    std::string error;
    const bool ok = FeedCapture(
        path, [&](const unsigned char* bytes, int count) { receiver.Feed(bytes, count); }, &error);
    if (!ok) {
        std::fprintf(err, "vantor: %s\n", error.c_str());
        return 2;
    }
    std::fprintf(err, "vantor: %ld frames, %lld bytes read, %lld bytes skipped\n",
                 receiver.FramesCompleted(), receiver.BytesFed(), receiver.BytesSkipped());
    return 0;
}
