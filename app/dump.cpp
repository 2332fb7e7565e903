#include "app/dump.h"

#include "app/bytefeed.h"
#include "link/frame_receiver.h"
#include "link/frame_times.h"
#include "plot/framelevels.h"
#include "plot/labels.h"
#include "plot/levels_csv.h"
#include "plot/noisefloor.h"
#include "plot/plotarea.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace {

// A level, which the library would print in a spelling of its own: null
// when it is not finite.
void AppendLevel(double level, std::string* json) {
    if (!std::isfinite(level)) {
        *json += "null";
        return;
    }
    char number[32];
    const auto result = std::to_chars(number, number + sizeof number, level);
    json->append(number, result.ptr);
}

void AppendLevels(const std::vector<double>& levels, std::string* json) {
    *json += '[';
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (i > 0)
            *json += ',';
        AppendLevel(levels[i], json);
    }
    *json += ']';
}

FrameReport Report(std::vector<double> levels, long frame, int narrow, bool withLevels,
                   bool floor) {
    FrameReport report;
    report.frame = frame;
    report.narrow = narrow ? 1 : 0;
    report.peaks.assign(CPlotArea::PEAK_COUNT, -1);
    CPlotArea::FindPeaks(levels.data(), SAMPLES_PER_FRAME, report.peaks.data());
    const double span = SpanKHz(narrow);
    for (int k = 0; k < CPlotArea::LISTED_PEAKS && report.peaks[k] != -1; ++k)
        report.rows.push_back(FormatPeakRow(k, BinToKHz(report.peaks[k], span, SAMPLES_PER_FRAME)));
    if (floor) {
        report.floor = NoiseFloor(levels.data(), SAMPLES_PER_FRAME);
        for (std::size_t k = 0; k < report.rows.size(); ++k) {
            report.peakLevels.push_back(levels[report.peaks[k]]);
            report.snr.push_back(report.peakLevels.back() - *report.floor);
        }
    }
    if (withLevels)
        report.levels = std::move(levels);
    return report;
}

// Each decoded frame's levels as the window computes them (the spectrum's
// rings sized as the window sizes them), after the options' averaging and
// holds.
class CDumpLevels {
public:
    explicit CDumpLevels(const ViewOptions& options) {
        m_spectrum.SetLength(SAMPLES_PER_FRAME);
        m_frames.Configure(options);
    }
    const CFrameLevels& Take(const SampleBlock& block, int narrow) {
        m_spectrum.Push(block.re, block.im, SAMPLES_PER_FRAME);
        m_spectrum.ComputeLevels(SAMPLES_PER_FRAME, m_levels.data());
        m_frames.Add(m_levels.data(), SAMPLES_PER_FRAME, SpanKHz(narrow));
        return m_frames;
    }

private:
    CPlotArea m_spectrum;
    CFrameLevels m_frames;
    std::vector<double> m_levels = std::vector<double>(SAMPLES_PER_FRAME);
};

} // namespace

std::string FrameJson(const FrameReport& report) {
    // Ordered: the fields keep the order they are written in.
    nlohmann::ordered_json object;
    object["frame"] = report.frame;
    object["narrow"] = report.narrow;
    object["peaks"] = report.peaks;
    object["rows"] = report.rows;
    std::string json = object.dump();
    json.pop_back(); // the closing brace
    if (report.floor) {
        json += ",\"floor\":";
        AppendLevel(*report.floor, &json);
        json += ",\"level\":";
        AppendLevels(report.peakLevels, &json);
        json += ",\"snr\":";
        AppendLevels(report.snr, &json);
    }
    for (const auto& [name, levels] :
         {std::pair{"levels", &report.levels}, {"max", &report.max}, {"min", &report.min}}) {
        if (levels->empty())
            continue;
        json += std::string(",\"") + name + "\":";
        AppendLevels(*levels, &json);
    }
    json += '}';
    return json;
}

int RunDump(const std::string& path, bool levels, std::FILE* out, std::FILE* err,
            const ViewOptions& options) {
    CDumpLevels dumpLevels(options);
    CFrameReceiver receiver;
    receiver.SetFrameHandler([&](const SampleBlock& block, int narrow) {
        const CFrameLevels& frames = dumpLevels.Take(block, narrow);
        FrameReport report =
            Report(frames.Shown(), receiver.FramesCompleted(), narrow, levels, options.snr);
        report.max = frames.MaxLevels();
        report.min = frames.MinLevels();
        const std::string line = FrameJson(report) + "\n";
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

int RunDumpCsv(const std::string& path, bool levels, std::FILE* out, std::FILE* err,
               const ViewOptions& options) {
    CFrameTimes times;
    if (path != "-") {
        if (const TimesProblem problem = times.ReadFor(path))
            std::fprintf(err, "vantor: %s; the rows have no times\n",
                         DescribeTimesProblem(problem).c_str());
    }
    std::string error;
    CLevelsCsv csv;
    CDumpLevels dumpLevels(options);
    CFrameReceiver receiver;
    receiver.SetFrameHandler([&](const SampleBlock& block, int narrow) {
        const CFrameLevels& frames = dumpLevels.Take(block, narrow);
        // The peaks' levels are read from the levels, so they are always
        // computed; only their columns depend on the option.
        FrameReport report =
            Report(frames.Shown(), receiver.FramesCompleted(), narrow, true, false);
        CsvFrame frame;
        frame.frame = report.frame;
        frame.time = times.At(receiver.FrameEnd());
        frame.spanKHz = SpanKHz(narrow);
        frame.peaks.assign(report.peaks.begin(), report.peaks.begin() + report.rows.size());
        frame.levels = std::move(report.levels);
        frame.withLevels = levels;
        std::fputs(csv.Rows(frame).c_str(), out);
        std::fflush(out);
    });
    const bool ok = FeedCapture(
        path, [&](const unsigned char* bytes, int count) { receiver.Feed(bytes, count); }, &error);
    if (!ok) {
        std::fprintf(err, "vantor: %s\n", error.c_str());
        return 2;
    }
    return 0;
}
