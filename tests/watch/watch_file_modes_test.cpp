// Every file the band-watching jobs write takes the mode any new file of the
// user's gets, 0666 less the umask: the log's rows (plain and gzipped),
// events.csv, log.json, an event's recording and its times, and a heatmap;
// the log's folder, made by the job, 0777 less the umask.
#include "link/wireformat.h"
#include "sim/frames.h"
#include "watch/heatmap_job.h"
#include "watch/log_job.h"
#include "watch_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

// Noise, with a tone at +128 bins in frames 11..16, over 30 frames.
std::string BurstCapture(const TempDir& dir) {
    SimOptions quiet;
    quiet.noise = 3.0;
    SimOptions loud = quiet;
    loud.tones.push_back({128, 30.0});
    CSimFrames quietFrames(quiet);
    CSimFrames loudFrames(loud);
    std::string bytes;
    for (int f = 1; f <= 30; ++f) {
        const auto& frame = f >= 11 && f <= 16 ? loudFrames.Next() : quietFrames.Next();
        bytes.append(frame.begin(), frame.end());
    }
    const std::string path = dir / "burst.cap";
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Runs the log job over the capture into `folder`, with a trigger on the
// burst and its recording.
void Log(const std::string& capture, const std::string& folder, bool compress) {
    LogJobOptions options;
    options.dir = folder;
    options.source = capture;
    options.intervalSeconds = 2.0;
    options.compress = compress;
    options.triggers.push_back({25.0, 40.0, 20.0, true});
    options.record = std::pair{1.0, 1.0};
    std::FILE* sink = std::tmpfile();
    EXPECT_EQ(RunLog(options, sink, sink), 0);
    std::fclose(sink);
}

struct Writer {
    const char* what;
    std::function<void(const TempDir& source, const std::string& folder)> write;
    // Ends of names the folder must hold, as a check that each file was made.
    std::vector<std::string> ends;
};

} // namespace

TEST(FileModes, EveryFileWrittenFollowsTheUmask) {
    TempDir source;
    const std::string capture = BurstCapture(source);
    const std::string rows = source / "rows.csv";
    std::ofstream(rows) << "2026-12-15, 00:00:00, -2000, 2000, 1000.00, 37, 10.00, 11.00\n"
                           "2026-12-15, 00:00:10, -2000, 2000, 1000.00, 37, 10.00, 80.00\n";
    const std::vector<Writer> writers = {
        {"the log, rows gzipped",
         [&](const TempDir&, const std::string& folder) { Log(capture, folder, true); },
         {".csv.gz", "events.csv", "log.json", ".cap", ".cap.times"}},
        {"the log, rows plain",
         [&](const TempDir&, const std::string& folder) { Log(capture, folder, false); },
         {"0.csv", "events.csv", "log.json"}},
        {"a heatmap",
         [&](const TempDir&, const std::string& folder) {
             mkdir(folder.c_str(), 0777);
             std::FILE* sink = std::tmpfile();
             EXPECT_EQ(RunHeatmap({rows}, folder + "/map.png", ColorMap::Classic, sink), 0);
             std::fclose(sink);
         },
         {"map.png"}},
    };
    const mode_t saved = umask(022);
    for (const mode_t mask : {mode_t{077}, mode_t{002}}) {
        for (const Writer& writer : writers) {
            SCOPED_TRACE(std::string(writer.what) + ", umask 0" + (mask == 077 ? "77" : "02"));
            TempDir out;
            umask(mask);
            const std::string folder = out / "out";
            writer.write(source, folder);
            umask(022);
            // The folder too, where the job makes it: 0777 less the umask.
            struct stat made {};
            ASSERT_EQ(stat(folder.c_str(), &made), 0);
            EXPECT_EQ(made.st_mode & 0777, 0777 & ~mask) << std::oct << (made.st_mode & 0777);
            std::vector<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                names.push_back(name);
                struct stat info {};
                ASSERT_EQ(stat(entry.path().c_str(), &info), 0);
                EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask)
                    << name << " is " << std::oct << (info.st_mode & 0777);
            }
            for (const std::string& end : writer.ends)
                EXPECT_TRUE(
                    std::any_of(names.begin(), names.end(),
                                [&](const std::string& name) { return name.ends_with(end); }))
                    << "no file ending in " << end;
        }
    }
    umask(saved);
}
