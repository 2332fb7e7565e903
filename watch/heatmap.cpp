#include "watch/heatmap.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>

namespace {

constexpr int kMargin = 8;
constexpr int kTick = 4;
constexpr int kScaleHeight = 12;
const COLORREF kBackground = RGB(24, 24, 24);
const COLORREF kText = RGB(230, 230, 230);
const COLORREF kEventFrame = RGB(255, 255, 255);

using Seconds = std::chrono::duration<double>;

double SecondsOf(WallClock::time_point time) {
    return std::chrono::duration_cast<Seconds>(time.time_since_epoch()).count();
}

// The most common step between the sorted distinct times, or 1 s.
double RowStep(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    std::map<long long, int> counts;
    for (std::size_t i = 1; i < times.size(); ++i)
        ++counts[std::llround((times[i] - times[i - 1]) * 1000.0)];
    long long best = 1000;
    int most = 0;
    for (const auto& [ms, count] : counts)
        if (count > most && ms > 0) {
            best = ms;
            most = count;
        }
    return static_cast<double>(best) / 1000.0;
}

std::string TimeLabel(double seconds, bool withDate, bool withSeconds, HeatmapTimeAxis axis) {
    if (axis == HeatmapTimeAxis::IntoCapture) {
        const long long whole = static_cast<long long>(std::floor(std::max(seconds, 0.0)));
        char text[40];
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                      whole % 60);
        return text;
    }
    const std::time_t t = static_cast<std::time_t>(std::floor(seconds));
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[40];
    std::strftime(text, sizeof text,
                  withDate ? (withSeconds ? "%Y-%m-%d %H:%M:%S" : "%Y-%m-%d %H:%M")
                           : (withSeconds ? "%H:%M:%S" : "%H:%M"),
                  &parts);
    return text;
}

// A number with so many decimals, the C locale's way whatever the process's.
std::string Fixed(double value, int decimals) {
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

std::string FrequencyLabel(double hz, double stepHz) {
    const bool mega = std::fabs(hz) >= 1e6 || stepHz >= 1e6;
    const double value = mega ? hz / 1e6 : hz / 1e3;
    const double step = mega ? stepHz / 1e6 : stepHz / 1e3;
    int decimals = 0;
    while (decimals < 6 && std::fabs(step * std::pow(10.0, decimals) -
                                     std::round(step * std::pow(10.0, decimals))) > 1e-6)
        ++decimals;
    return Fixed(value, decimals) + (mega ? " MHz" : " kHz");
}

// The smallest of 1, 2, 5 times a power of ten at least `least`.
double NiceStep(double least) {
    const double power = std::pow(10.0, std::floor(std::log10(least)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= least)
            return m * power;
    return 10.0 * power;
}

double NiceTimeStep(double least) {
    for (const double s : {1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0, 900.0,
                           1800.0, 3600.0, 7200.0, 10800.0, 21600.0, 43200.0, 86400.0})
        if (s >= least)
            return s;
    return 86400.0 * std::ceil(least / 86400.0);
}

void FillRect(CDC& dc, const CRect& rect, COLORREF colour) {
    CBrush brush;
    brush.CreateSolidBrush(colour);
    dc.FillRect(&rect, &brush);
}

} // namespace

HeatmapPicture DrawHeatmap(const std::vector<PowerCsvRow>& rows,
                           const std::vector<HeatmapEvent>& events, ColorMap map,
                           HeatmapTimeAxis axis) {
    std::string error;
    return DrawHeatmap(
        [&rows](const PowerCsvVisitor& visit, std::string*) {
            for (const PowerCsvRow& row : rows)
                visit(row);
            return true;
        },
        events, map, &error, axis);
}

HeatmapPicture DrawHeatmap(const HeatmapRows& rows, const std::vector<HeatmapEvent>& events,
                           ColorMap map, std::string* error, HeatmapTimeAxis axis) {
    HeatmapPicture picture;

    // First pass: the band, the finest step, the times and the levels' ends.
    bool any = false;
    double lowHz = 0.0;
    double highHz = 0.0;
    double stepHz = 0.0;
    double least = HUGE_VAL;
    double most = -HUGE_VAL;
    std::vector<double> times;
    const bool read = rows(
        [&](const PowerCsvRow& row) {
            lowHz = any ? std::min(lowHz, row.lowHz) : row.lowHz;
            highHz = any ? std::max(highHz, row.highHz) : row.highHz;
            stepHz = any ? std::min(stepHz, row.stepHz) : row.stepHz;
            any = true;
            times.push_back(SecondsOf(row.time));
            for (const double level : row.levels)
                if (std::isfinite(level)) {
                    least = std::min(least, level);
                    most = std::max(most, level);
                }
        },
        error);
    if (!read || !any)
        return picture;

    // The grid: columns of the finest step over the band, rows of the
    // commonest interval over the time the rows cover.
    const double first = *std::min_element(times.begin(), times.end());
    const double last = *std::max_element(times.begin(), times.end());
    double rowSeconds = RowStep(times);
    times = std::vector<double>();
    double columnHz = stepHz;
    int width = static_cast<int>(std::ceil((highHz - lowHz) / columnHz - 1e-6));
    if (width > kHeatmapMaxSide) {
        columnHz = (highHz - lowHz) / kHeatmapMaxSide;
        width = kHeatmapMaxSide;
    }
    width = std::max(width, 1);
    double span = std::floor((last - first) / rowSeconds + 1e-6) + 1;
    if (span > kHeatmapMaxSide) {
        rowSeconds = (last - first) / (kHeatmapMaxSide - 1);
        span = kHeatmapMaxSide;
    }
    const int height = static_cast<int>(span);

    // Second pass: each cell the largest level that falls in it, and a
    // histogram of the finite levels for the colour scale's dark end.
    std::vector<float> grid(static_cast<std::size_t>(width) * height, NAN);
    constexpr int kBuckets = 1 << 16;
    std::vector<long long> histogram(kBuckets, 0);
    long long finite = 0;
    const double bucketDb = most > least ? (most - least) / kBuckets : 1.0;
    const bool again = rows(
        [&](const PowerCsvRow& row) {
            const int y = std::clamp(
                static_cast<int>(std::floor((SecondsOf(row.time) - first) / rowSeconds + 1e-6)), 0,
                height - 1);
            for (std::size_t i = 0; i < row.levels.size(); ++i) {
                const double level = row.levels[i];
                if (std::isnan(level))
                    continue;
                const double f = row.lowHz + row.stepHz * static_cast<double>(i);
                const int x0 = std::clamp(
                    static_cast<int>(std::floor((f - lowHz) / columnHz + 1e-6)), 0, width - 1);
                const int x1 = std::clamp(
                    static_cast<int>(std::floor((f + row.stepHz - lowHz) / columnHz + 1e-6)),
                    x0 + 1, width);
                const float value = static_cast<float>(level);
                for (int x = x0; x < x1; ++x) {
                    float& cell = grid[static_cast<std::size_t>(y) * width + x];
                    cell = std::isnan(cell) ? value : std::max(cell, value);
                }
                if (std::isfinite(level)) {
                    ++histogram[std::clamp(static_cast<int>((level - least) / bucketDb), 0,
                                           kBuckets - 1)];
                    ++finite;
                }
            }
        },
        error);
    if (!again)
        return picture;
    double low = 0.0;
    double high = 1.0;
    if (finite > 0) {
        // The bucket of the level a hundredth of the way up, at its lower edge.
        const long long at = finite / 100;
        long long below = 0;
        int bucket = 0;
        while (below + histogram[bucket] <= at) {
            below += histogram[bucket];
            ++bucket;
        }
        low = least + bucket * bucketDb;
        high = most;
    }
    if (!(high > low))
        high = low + 1.0;
    picture.lowDb = low;
    picture.highDb = high;

    // Room for the labels, measured in the font they are drawn in.
    const bool withSeconds = rowSeconds < 60.0;
    CSurfaceDC measure(1, 1);
    const CSize timeText = measure.GetTextExtent(TimeLabel(first, true, withSeconds, axis));
    const int lineHeight = std::max(timeText.cy, 1);
    const CSize frequencyText = measure.GetTextExtent(FrequencyLabel(-highHz, columnHz) + "0");
    const int left = kMargin + timeText.cx + kTick + 2;
    const int top = kMargin + lineHeight + kTick + 2;
    const int right = std::max(kMargin, frequencyText.cx / 2 + 2);
    const int bottom = kMargin + kScaleHeight + 2 + lineHeight + kMargin;
    picture.plot = CRect{left, top, left + width, top + height};
    picture.surface = std::make_unique<CSurfaceDC>(left + width + right, top + height + bottom);
    CDC& dc = *picture.surface;
    const CBitmap& bitmap = picture.surface->Bitmap();
    FillRect(dc, CRect{0, 0, bitmap.Width(), bitmap.Height()}, kBackground);
    dc.SetTextColor(kText);
    dc.SetBkColor(kBackground);

    // The data.
    Pixel* bits = picture.surface->Bitmap().Bits();
    const int stride = bitmap.Stride();
    const Pixel none = ToPixel(RGB(0, 0, 0));
    for (int y = 0; y < height; ++y) {
        Pixel* line = bits + static_cast<std::ptrdiff_t>(top + y) * stride + left;
        for (int x = 0; x < width; ++x) {
            const double cell = grid[static_cast<std::size_t>(y) * width + x];
            line[x] =
                std::isnan(cell) ? none : ToPixel(MapToColor(map, (cell - low) / (high - low)));
        }
    }

    // The time axis: ticks on round times, the date with the first label
    // and at each new day.
    const double timeStep = NiceTimeStep(rowSeconds * (3.0 * lineHeight) / 1.0);
    CBrush tickBrush;
    tickBrush.CreateSolidBrush(kText);
    int lastDay = -1;
    for (double t = std::ceil(first / timeStep) * timeStep; t <= last + rowSeconds * 0.5;
         t += timeStep) {
        const int y = top + static_cast<int>(std::floor((t - first) / rowSeconds + 1e-6));
        const int day = static_cast<int>(std::floor(t / 86400.0));
        const std::string label = TimeLabel(t, day != lastDay, withSeconds, axis);
        lastDay = day;
        const CRect tick{left - kTick, y, left, y + 1};
        dc.FillRect(&tick, &tickBrush);
        const CSize size = dc.GetTextExtent(label);
        dc.TextOut(left - kTick - 2 - size.cx, std::max(top, y - size.cy / 2), label);
    }

    // The frequency axis.
    const double frequencyStep = NiceStep(columnHz * (frequencyText.cx + 16));
    for (double f = std::ceil(lowHz / frequencyStep) * frequencyStep; f <= highHz;
         f += frequencyStep) {
        const int x = left + static_cast<int>(std::floor((f - lowHz) / columnHz + 1e-6));
        const CRect tick{x, top - kTick, x + 1, top};
        dc.FillRect(&tick, &tickBrush);
        const std::string label =
            FrequencyLabel(std::fabs(f) < frequencyStep * 1e-9 ? 0.0 : f, frequencyStep);
        const CSize size = dc.GetTextExtent(label);
        dc.TextOut(std::clamp(x - size.cx / 2, 0, bitmap.Width() - size.cx),
                   top - kTick - 1 - size.cy, label);
    }

    // Events, framed over their band and time.
    CBrush frameBrush;
    frameBrush.CreateSolidBrush(kEventFrame);
    for (const HeatmapEvent& event : events) {
        const double start = SecondsOf(event.start);
        // An end beyond the picture is drawn at its edge.
        const double end = std::min(SecondsOf(event.end), last + rowSeconds);
        if (end < first || start > last + rowSeconds || event.highHz < lowHz ||
            event.lowHz > highHz)
            continue;
        CRect frame;
        frame.left =
            left + static_cast<int>(std::floor((std::max(event.lowHz, lowHz) - lowHz) / columnHz));
        frame.right =
            left + static_cast<int>(std::ceil((std::min(event.highHz, highHz) - lowHz) / columnHz));
        frame.top =
            top + static_cast<int>(std::floor((std::max(start, first) - first) / rowSeconds));
        frame.bottom = top + static_cast<int>(std::floor((end - first) / rowSeconds)) + 1;
        frame.right = std::max(frame.right, frame.left + 1);
        // Round the event's cells, so that they stay visible.
        frame = CRect{frame.left - 1, frame.top - 1, frame.right + 1, frame.bottom + 1};
        dc.FrameRect(&frame, &frameBrush);
    }

    // The colour scale and its ends.
    const int scaleTop = top + height + kMargin;
    const int scaleWidth = std::min(width, 256);
    for (int x = 0; x < scaleWidth; ++x) {
        const double value = scaleWidth > 1 ? static_cast<double>(x) / (scaleWidth - 1) : 1.0;
        const CRect column{left + x, scaleTop, left + x + 1, scaleTop + kScaleHeight};
        FillRect(dc, column, MapToColor(map, value));
    }
    dc.TextOut(left, scaleTop + kScaleHeight + 2, Fixed(low, 1) + " dB");
    const std::string highText = Fixed(high, 1) + " dB";
    const CSize highSize = dc.GetTextExtent(highText);
    dc.TextOut(std::max(left, left + scaleWidth - highSize.cx), scaleTop + kScaleHeight + 2,
               highText);
    return picture;
}
