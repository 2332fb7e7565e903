// File names are the system's bytes, not necessarily UTF-8: every byte of a
// name on the command line reaches the file it names, in the jobs that read
// and write files.
#include "app/jobs/dump.h"
#include "app/jobs/export.h"
#include "app/program/argumentbytes.h"
#include "app/program/commandline.h"
#include "app/program/screenshot.h"
#include "app_frames.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

TEST(ArgumentBytes, EveryByteComesBack) {
    const struct {
        const char* name;
        std::string bytes;
        bool text; // whether it is all UTF-8, and so reads as itself
    } cases[] = {
        {"ASCII", "demo_tones.bin", true},
        {"Japanese", "\xe8\xa8\x98\xe9\x8c\xb2.cap", true},
        {"four bytes", "\xf0\x9f\x93\xa1.cap", true},
        {"Latin-1", "caf\xe9.cap", false},
        {"a lone 0xFF", "x\xff.bin", false},
        {"an overlong slash",
         "a\xc0\xaf"
         "b",
         false},
        {"an encoded surrogate", "\xed\xa0\x80", false},
        {"a cut character", "\xe8\xa8", false},
        {"a stray continuation", "\x80\xbf", false},
        {"escaped surrogates' own UTF-8", "\xed\xb2\x80", false},
    };
    for (const auto& c : cases) {
        const QString text = ArgumentText(c.bytes);
        EXPECT_EQ(ArgumentBytes(text), c.bytes) << c.name;
        if (c.text) {
            EXPECT_EQ(text, QString::fromUtf8(c.bytes.c_str())) << c.name;
        }
    }
    const CommandLine line = ParseCommandLine({"--dump", "x\xff.bin", "--csv"}, 468, 478);
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.dumpPath, "x\xff.bin");
}

// A capture under a Latin-1 name is dumped, exported and drawn, and the
// picture lands under a name of the same kind.
TEST(ArgumentBytes, JobsReadAndWriteSuchNames) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    const std::string capture = folder + "caf\xe9.cap";
    const Bytes frames = ToneFrame(100) + ToneFrame(100);
    std::ofstream(capture, std::ios::binary)
        .write(reinterpret_cast<const char*>(frames.data()),
               static_cast<std::streamsize>(frames.size()));

    const CommandLine dump = ParseCommandLine({"--dump", capture}, 468, 478);
    ASSERT_EQ(dump.error, "");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(RunDump(dump.dumpPath, false, out, err), 0);
    EXPECT_EQ(RunDumpCsv(dump.dumpPath, false, out, err), 0);
    std::fclose(out);
    std::fclose(err);

    // "\xff" then "out": a hex escape ends at the first letter past f.
    const std::string base = folder + "\xffout";
    const CommandLine exported = ParseCommandLine({"--export", capture, "-o", base}, 468, 478);
    ASSERT_EQ(exported.error, "");
    std::FILE* report = std::tmpfile();
    EXPECT_EQ(RunExport(exported.exportPath, ExportBase(exported.exportPath, exported.exportOut),
                        {}, report, stderr),
              0);
    std::fclose(report);
    EXPECT_TRUE(Exists(base + ".sigmf-data"));
    EXPECT_TRUE(Exists(base + ".sigmf-meta")) << "its name's bytes written as U+FFFD";

    const CommandLine shot =
        ParseCommandLine({"--screenshot", folder + "\xe9t\xe9.png", "--replay", capture}, 468, 478);
    ASSERT_EQ(shot.error, "");
    ASSERT_EQ(RunScreenshot(shot.screenshotPath, shot.replayPath, 468, 478, stderr), 0);
    EXPECT_TRUE(Exists(folder + "\xe9t\xe9.png"));
    EXPECT_FALSE(Exists(folder + "\xef\xbf\xbdt\xef\xbf\xbd.png")) << "not a replaced name";
}

} // namespace
