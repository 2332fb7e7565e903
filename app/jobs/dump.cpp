#include "app/jobs/dump.h"

#include "app/jobs/bytefeed.h"
#include "capture/capture_bytes.h"
#include "link/frame_receiver.h"
#include "link/frame_times.h"
#include "pipeline/framepipeline.h"
#include "plot/absolutefrequency.h"
#include "plot/labels.h"
#include "plot/levels_csv.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>

#include <sys/stat.h>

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

// The report of a frame from the pipeline's result of it.
FrameReport Report(const FrameResult& result, bool withLevels, const ViewOptions& options) {
    FrameReport report;
    report.frame = result.frame.number;
    report.narrow = result.frame.narrow ? 1 : 0;
    report.peaks.assign(std::begin(result.peaks), std::end(result.peaks));
    for (std::size_t k = 0; k < result.listed.size(); ++k)
        report.rows.push_back(FormatPeakRow(static_cast<int>(k), result.listed[k].kHz));
    if (options.centreHz) {
        report.frequencies.emplace();
        for (const PeakReading& peak : result.listed)
            report.frequencies->push_back(AbsoluteHz(peak.kHz, *options.centreHz));
    }
    if (options.snr) {
        report.floor = result.Floor();
        for (const PeakReading& peak : result.listed) {
            report.peakLevels.push_back(peak.level);
            report.snr.push_back(peak.level - *report.floor);
        }
    }
    if (withLevels)
        report.levels = result.shown;
    report.max = result.max;
    report.min = result.min;
    return report;
}

// The capture's bytes to the receiver: all of them, or with a stretch those
// up to its last frame's end.
bool FeedFrames(const std::string& path, const CaptureStretch* stretch, CFrameReceiver& receiver,
                std::string* error) {
    const ByteSink sink = [&](const unsigned char* bytes, int count) {
        receiver.Feed(bytes, count);
    };
    return stretch ? ReadCaptureBytes(path, 0, stretch->lastEnd, sink, error)
                   : FeedCapture(path, sink, error);
}

// The closing line on err of both dumps.
void PrintCounts(const CFrameReceiver& receiver, std::FILE* err) {
    std::fprintf(err, "vantor: %ld frames, %lld bytes read, %lld bytes skipped\n",
                 receiver.FramesCompleted(), receiver.BytesFed(), receiver.BytesSkipped());
}

// The span every frame of a capture file has, read beforehand so that the
// CSV's level columns can be named by frequency; none when the spans
// differ, when there is no frame, and for standard input or anything else
// but a regular file (a pipe, a device), which cannot be read twice.
std::optional<double> OneSpan(const std::string& path) {
    struct stat info {};
    if (path == "-" || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    bool seen[2] = {false, false};
    CFrameReceiver receiver;
    receiver.SetFrameHandler([&](const SampleBlock&, int narrow) { seen[narrow ? 1 : 0] = true; });
    std::string error;
    if (!FeedCapture(
            path, [&](const unsigned char* bytes, int count) { receiver.Feed(bytes, count); },
            &error) ||
        seen[0] == seen[1])
        return std::nullopt;
    return SpanKHz(seen[1] ? 1 : 0);
}

} // namespace

std::string FrameJson(const FrameReport& report) {
    // Ordered: the fields keep the order they are written in.
    nlohmann::ordered_json object;
    object["frame"] = report.frame;
    object["narrow"] = report.narrow;
    object["peaks"] = report.peaks;
    object["rows"] = report.rows;
    if (report.frequencies)
        object["frequencies"] = *report.frequencies;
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
            const ViewOptions& options, const CaptureStretch* stretch) {
    CFramePipeline pipeline;
    pipeline.Configure(options);
    CFrameReceiver receiver;
    receiver.SetFrameHandler([&](const SampleBlock& block, int narrow) {
        if (stretch && !stretch->Contains(receiver.FrameEnd()))
            return;
        const FrameResult& result = pipeline.Take(CompletedFrame(receiver, block, narrow));
        const std::string line = FrameJson(Report(result, levels, options)) + "\n";
        std::fputs(line.c_str(), out);
        // A reader of a pipe sees each frame as it is decoded.
        std::fflush(out);
    });
    std::string error;
    const bool ok = FeedFrames(path, stretch, receiver, &error);
    if (!ok) {
        std::fprintf(err, "vantor: %s\n", error.c_str());
        return 2;
    }
    if (stretch)
        std::fprintf(err, "vantor: frames %ld to %ld, %lld bytes read, %lld bytes skipped\n",
                     stretch->firstNumber, stretch->lastNumber, receiver.BytesFed(),
                     receiver.BytesSkipped());
    else
        PrintCounts(receiver, err);
    return 0;
}

int RunDumpCsv(const std::string& path, bool levels, std::FILE* out, std::FILE* err,
               const ViewOptions& options, const CaptureStretch* stretch) {
    CFrameTimes times;
    if (path != "-") {
        if (const TimesProblem problem = times.ReadFor(path))
            std::fprintf(err, "vantor: %s; the rows have no times\n",
                         DescribeTimesProblem(problem).c_str());
    }
    CsvColumns columns;
    columns.levels = levels;
    if (levels)
        columns.spanKHz = OneSpan(path);
    columns.centreHz = options.centreHz;
    columns.averaged = options.average > 0;
    columns.floor = options.snr;
    const CLevelsCsv csv(columns);
    bool headed = false;
    const auto head = [&] {
        if (!headed)
            std::fputs(csv.Header(BIN_COUNT).c_str(), out);
        headed = true;
    };
    CFramePipeline pipeline;
    pipeline.Configure(options);
    CFrameReceiver receiver;
    receiver.SetFrameHandler([&](const SampleBlock& block, int narrow) {
        if (stretch && !stretch->Contains(receiver.FrameEnd()))
            return;
        const FrameResult& result = pipeline.Take(CompletedFrame(receiver, block, narrow));
        CsvFrame frame;
        frame.frame = result.frame.number;
        frame.time = times.At(result.frame.end);
        frame.spanKHz = result.frame.SpanKHz();
        for (const PeakReading& peak : result.listed)
            frame.peaks.push_back(peak.bin);
        // The peaks' levels are read from the levels, so they are always
        // there; only their columns depend on the option.
        frame.levels = result.shown;
        frame.averagedFrames = result.averaged;
        frame.floor = result.Floor();
        head();
        std::fputs(csv.Row(frame).c_str(), out);
        std::fflush(out);
    });
    std::string error;
    const bool ok = FeedFrames(path, stretch, receiver, &error);
    if (!ok) {
        std::fprintf(err, "vantor: %s\n", error.c_str());
        return 2;
    }
    // A capture without a frame still names its columns.
    head();
    PrintCounts(receiver, err);
    return 0;
}
