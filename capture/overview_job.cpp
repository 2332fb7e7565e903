/*
 * Tells a capture from a text log by sniffing its opening bytes, and draws a whole capture's
 * overview heatmap into a PNG. RunCaptureHeatmap reads the capture twice through ReadCaptureBytes.
 * On the first pass a bare receiver counts the completed frames, and that count sizes the
 * CCaptureOverview's rows. On the second pass another receiver hands each frame to the pipeline,
 * times it with the capture clock, adds its levels to the overview and feeds the triggers. Framed
 * turns each trigger event from kHz offsets into absolute Hz before DrawHeatmap frames it on the
 * picture.
 */
#include "capture/overview_job.h"

#include "capture/capture_bytes.h"
#include "capture/capture_overview.h"
#include "link/frame_receiver.h"
#include "link/frame_times.h"
#include "pipeline/framepipeline.h"
#include "watch/capture_clock.h"
#include "watch/heatmap.h"
#include "watch/png_file.h"
#include "watch/trigger.h"

#include <sys/stat.h>

namespace {

// LooksLikeCapture reads at most this many bytes from the file's start; a shorter file is read
// whole.
constexpr long long kSniffBytes = 64 * 1024;

// The frames' end and that of the file, or -1 when it cannot be read.
long long FileSize(const std::string& path) {
    struct stat status {};
    // Directories and other non-regular files give -1, just as a missing path does, so callers
    // treat them as unreadable.
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) ? status.st_size : -1;
}

// Turns a trigger's band, given in kHz from the centre, into absolute Hz; with no centre the band
// stays as offsets from 0 Hz. For a centre of 100 MHz and a rule of -50 to +50 kHz the frame spans
// 99,950,000 to 100,050,000 Hz.
HeatmapEvent Framed(const TriggerEvent& event, std::optional<double> centreHz) {
    const double centre = centreHz.value_or(0.0);
    HeatmapEvent framed;
    framed.start = event.start;
    framed.end = event.end;
    framed.lowHz = centre + event.rule.lowKHz * 1000.0;
    framed.highHz = centre + event.rule.highKHz * 1000.0;
    return framed;
}

} // namespace

bool LooksLikeCapture(const std::string& path) {
    // Empty and unreadable files are turned away here, before any byte is read.
    const long long size = FileSize(path);
    if (size <= 0)
        return false;
    bool gzip = false;
    bool whole = false;
    long long at = 0;
    CFrameReceiver receiver(
        [&](const SampleBlock&, int) { whole = whole || receiver.WellFormed(); });
    std::string error;
    ReadCaptureBytes(
        path, 0, std::min(size, kSniffBytes),
        [&](const unsigned char* bytes, int count) {
            // The gzip magic bytes are looked for only at the start of the first chunk, since `at`
            // counts the bytes already seen.
            if (at == 0 && count >= 2 && bytes[0] == 0x1f && bytes[1] == 0x8b)
                gzip = true;
            at += count;
            receiver.Feed(bytes, count);
        },
        &error);
    // A file that holds a well-formed frame is still refused when it begins as gzip.
    return whole && !gzip;
}

int RunCaptureHeatmap(const OverviewJob& job, std::FILE* err) {
    const auto fail = [err](const std::string& why) {
        std::fprintf(err, "vantor: %s\n", why.c_str());
        return 2;
    };
    const long long size = FileSize(job.capture);
    if (size < 0)
        return fail("cannot read " + job.capture + " as a capture");
    CFrameTimes times;
    // A times problem is only reported on err and never ends the job.
    if (const TimesProblem problem = times.ReadFor(job.capture))
        std::fprintf(err, "vantor: %s; the overview is timed by the line rate\n",
                     DescribeTimesProblem(problem).c_str());
    std::string error;

    // First the count, which the receiver alone gives.
    CFrameReceiver counter;
    if (!ReadCaptureBytes(
            job.capture, 0, size,
            [&](const unsigned char* bytes, int count) { counter.Feed(bytes, count); }, &error))
        return fail(error);
    // A capture whose bytes complete no frame stops here with status 2, before an overview of zero
    // frames is made.
    if (counter.FramesCompleted() == 0)
        return fail("no frame in " + job.capture);

    CCaptureOverview overview(counter.FramesCompleted(), job.rows, job.centreHz);
    std::vector<CTrigger> triggers;
    for (const TriggerRule& rule : job.triggers)
        triggers.emplace_back(rule, job.triggerFrames);
    std::vector<HeatmapEvent> events;
    CCaptureClock clock(times);
    CFramePipeline pipeline;
    CFrameReceiver receiver;
    // Each completed frame is timed by the capture clock at its end byte, so the rows and the
    // trigger events share one time base.
    receiver.SetFrameHandler([&](const SampleBlock& block, int narrow) {
        const Frame frame = CompletedFrame(receiver, block, narrow);
        const FrameResult& result = pipeline.Take(frame);
        const WallClock::time_point time = clock.At(frame.end);
        overview.Add(frame.number, result.levels, frame.SpanKHz(), time);
        // With no triggers the WatchFrame is never built.
        if (triggers.empty())
            return;
        const WatchFrame watched = WatchFrameOf(result, time);
        for (CTrigger& trigger : triggers)
            if (trigger.Feed(watched) == CTrigger::Change::Ended)
                events.push_back(Framed(trigger.Event(), job.centreHz));
    });
    if (!ReadCaptureBytes(
            job.capture, 0, size,
            [&](const unsigned char* bytes, int count) { receiver.Feed(bytes, count); }, &error))
        return fail(error);
    // Triggers still open at the capture's end are closed here, so an event running into the last
    // frame is still framed.
    for (CTrigger& trigger : triggers)
        if (const std::optional<TriggerEvent> event = trigger.Finish())
            events.push_back(Framed(*event, job.centreHz));

    const HeatmapPicture picture =
        DrawHeatmap(overview.Rows(), events, job.map,
                    times.Empty() ? HeatmapTimeAxis::IntoCapture : HeatmapTimeAxis::Utc);
    if (!picture.surface)
        return fail("no frame in " + job.capture);
    if (!WritePng(picture.surface->Bitmap(), job.out, &error))
        return fail(error);
    // The summary goes to err even on success, after the PNG is written.
    std::fprintf(err, "vantor: %ld frames in %zu rows of %ld, %zu events\n",
                 receiver.FramesCompleted(), overview.Rows().size(), overview.FramesPerRow(),
                 events.size());
    return 0;
}
