#include "app/jobs/export.h"

#include "app/jobs/bytefeed.h"
#include "app/version.h"
#include "link/frame_receiver.h"
#include "link/frame_times.h"
#include "link/sigmf_writer.h"
#include "pipeline/framepipeline.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sys/stat.h>
#include <vector>

namespace {

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// How long a frame takes on the line, to the millisecond: "0.267".
std::string FrameLineSeconds() {
    char text[16];
    std::snprintf(text, sizeof text, "%.3f",
                  static_cast<double>(FRAME_BYTES) / LINE_BYTES_PER_SECOND);
    return text;
}

std::string Description(const std::string& capturePath, bool annotations) {
    const std::string source =
        capturePath == "-" ? "a Vantor capture" : "the Vantor capture " + NameOf(capturePath);
    return "Frames of " + source +
           ": every 1024 samples are one frame, a separate snapshot of the receiver's baseband "
           "with a gap of unknown length before the next, so the samples are continuous only "
           "within a frame. One capture segment per frame, with the time its last byte was "
           "received where known; its samples were taken before the frame was sent, which "
           "takes " +
           FrameLineSeconds() + " s on the line." +
           (annotations ? " Annotations mark each frame's three strongest peaks, one bin wide; "
                          "a peak that stays in its bin and its place among the three over "
                          "consecutive frames is one annotation over them."
                        : "");
}

// The bins of the frame's listed peaks, strongest first, as the spectrum
// lists them without averaging.
std::vector<int> ListedPeaks(CFramePipeline& pipeline, const SampleBlock& block, int narrow) {
    Frame frame;
    frame.samples = block;
    frame.narrow = narrow;
    std::vector<int> listed;
    for (const PeakReading& peak : pipeline.Take(frame).listed)
        listed.push_back(peak.bin);
    return listed;
}

std::string Plural(long n, const char* one) {
    return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
}

} // namespace

std::string DefaultExportBase(const std::string& capturePath) {
    if (capturePath == "-")
        return {};
    const std::size_t slash = capturePath.rfind('/');
    const std::size_t dot = capturePath.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && dot > (slash == std::string::npos ? 0 : slash + 1);
    return hasExtension ? capturePath.substr(0, dot) : capturePath;
}

std::string ExportBase(const std::string& capturePath, const std::string& out) {
    if (out.empty())
        return DefaultExportBase(capturePath);
    struct stat status {};
    const bool folder =
        out.back() == '/' || (stat(out.c_str(), &status) == 0 && S_ISDIR(status.st_mode));
    if (!folder)
        return out;
    const std::string name = NameOf(DefaultExportBase(capturePath));
    if (name.empty())
        return {};
    std::string base = out;
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return (base == "/" ? "" : base) + "/" + name;
}

int RunExport(const std::string& capturePath, const std::string& out, const ExportOptions& options,
              std::FILE* report, std::FILE* err, const CaptureStretch* stretch) {
    const auto fail = [err](const std::string& why) {
        std::fprintf(err, "vantor: %s\n", why.c_str());
        return 2;
    };
    CFrameTimes times;
    if (capturePath != "-") {
        if (const TimesProblem problem = times.ReadFor(capturePath))
            std::fprintf(err, "vantor: %s; the frames are written without times\n",
                         DescribeTimesProblem(problem).c_str());
    }
    std::string error;

    SigmfSettings settings;
    settings.recorder = std::string("vantor ") + VANTOR_VERSION;
    settings.description = Description(capturePath, options.annotations);
    settings.centreHz = options.centreHz;
    settings.annotations = options.annotations;
    const std::string base = SigmfBase(out);
    std::unique_ptr<CSigmfWriter> writer = CSigmfWriter::Create(base, settings, &error);
    if (!writer)
        return fail(error);

    CFramePipeline pipeline;
    CFrameReceiver receiver;
    long skipped = 0;
    std::string writeError;
    receiver.SetFrameHandler([&](const SampleBlock& block, int narrow) {
        if (stretch && !stretch->Contains(receiver.FrameEnd()))
            return;
        SigmfFrame frame;
        frame.datetime = times.At(receiver.FrameEnd());
        if (!receiver.WellFormed()) {
            ++skipped;
            return;
        }
        if (!writeError.empty())
            return;
        frame.block = &block;
        frame.narrowSpan = narrow;
        if (options.annotations)
            frame.peakBins = ListedPeaks(pipeline, block, narrow);
        writer->Add(frame, &writeError);
    });
    const bool read = FeedCapture(
        capturePath, [&](const unsigned char* bytes, int count) { receiver.Feed(bytes, count); },
        &error);
    if (!read)
        return fail(error);
    if (!writeError.empty())
        return fail(writeError);
    // A frame still collecting its payload was cut off by the capture's end:
    // counted apart from those cut short inside it.
    const bool unfinished = !stretch && receiver.State() == RX_PAYLOAD;
    const std::string source = capturePath == "-" ? "standard input" : capturePath;
    if (writer->Frames() == 0)
        return fail("no whole frame in " + source + " (" +
                    Plural(skipped + (unfinished ? 1 : 0), "frame") +
                    " cut short); nothing written");
    std::vector<std::string> written;
    if (!writer->Finish(&written, &error))
        return fail(error);

    const long frames = writer->Frames();
    const std::string cut = "skipped " + Plural(skipped, "frame") + " cut short" +
                            (unfinished ? " and the unfinished frame at the capture's end" : "");
    if (written.size() == 1) {
        std::fprintf(report, "vantor: wrote %s to %s%s and %s%s; %s\n",
                     Plural(frames, "frame").c_str(), base.c_str(), SIGMF_DATA_EXT, base.c_str(),
                     SIGMF_META_EXT, cut.c_str());
    } else {
        std::string names;
        for (std::size_t i = 0; i < written.size(); ++i)
            names += (i == 0 ? "" : ", ") + written[i];
        std::fprintf(report,
                     "vantor: wrote %s as %zu recordings, one per run of frames with one span: "
                     "%s (%s and %s each); %s\n",
                     Plural(frames, "frame").c_str(), written.size(), names.c_str(), SIGMF_DATA_EXT,
                     SIGMF_META_EXT, cut.c_str());
    }
    return 0;
}
