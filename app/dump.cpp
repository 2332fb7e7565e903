#include "app/dump.h"

#include "app/bytefeed.h"
#include "app/vantordlg.h"
#include "plot/labels.h"

#include <cmath>

namespace {

// The peak list shows at most this many rows.
constexpr int PEAK_ROWS = 3;

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string JsonNumber(double value) {
    if (!std::isfinite(value))
        return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

template <typename T, typename F> std::string JsonArray(const std::vector<T>& values, F item) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += ',';
        out += item(values[i]);
    }
    return out + "]";
}

FrameReport Report(const CVantorDlg& dlg, bool withLevels) {
    FrameReport report;
    report.frame = dlg.FramesReceived();
    report.narrow = dlg.Receiver().NarrowSpan() ? 1 : 0;
    std::vector<double> levels(SAMPLES_PER_FRAME);
    dlg.Plot(CVantorDlg::SPECTRUM).ComputeLevels(SAMPLES_PER_FRAME, levels.data());
    report.peaks.assign(CPlotArea::PEAK_COUNT, -1);
    CPlotArea::FindPeaks(levels.data(), SAMPLES_PER_FRAME, report.peaks.data());
    const double span = SpanKHz(dlg.Receiver().NarrowSpan());
    for (int k = 0; k < PEAK_ROWS && report.peaks[k] != -1; ++k)
        report.rows.push_back(FormatPeakRow(k, BinToKHz(report.peaks[k], span, SAMPLES_PER_FRAME)));
    if (withLevels)
        report.levels = std::move(levels);
    return report;
}

} // namespace

std::string FrameJson(const FrameReport& report) {
    std::string json = "{\"frame\":" + std::to_string(report.frame) +
                       ",\"narrow\":" + std::to_string(report.narrow) + ",\"peaks\":" +
                       JsonArray(report.peaks, [](int p) { return std::to_string(p); }) +
                       ",\"rows\":" + JsonArray(report.rows, JsonString);
    if (!report.levels.empty())
        json += ",\"levels\":" + JsonArray(report.levels, JsonNumber);
    return json + "}";
}

int RunDump(const std::string& path, bool levels, std::FILE* out, std::FILE* err) {
    CVantorDlg dlg;
    dlg.SetFrameObserver([&] {
        const std::string line = FrameJson(Report(dlg, levels)) + "\n";
        std::fputs(line.c_str(), out);
        std::fflush(out);
    });
    std::string error;
    const bool ok = FeedCapture(
        path, [&](const unsigned char* bytes, int count) { dlg.ProcessBytes(bytes, count); },
        &error);
    if (!ok) {
        std::fprintf(err, "vantor: %s\n", error.c_str());
        return 2;
    }
    return 0;
}
