// The command line and the --dump mode, in process and through the program.
#include "app/jobs/dump.h"
#include "app/program/commandline.h"
#include "app_frames.h"
#include "link/frame_receiver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <locale.h>
#include <sstream>

namespace {

// Default window width handed to every ParseCommandLine call; with START_H it is what --screenshot
// falls back to without --size, and the 468x478 picture expected at scale 1 further down.
constexpr int START_W = 468;

// A locale whose numbers have a decimal comma.
constexpr const char* COMMA_LOCALE = "de_DE.UTF-8";

// Tries to build a locale object for the name over all categories; a null result means the C
// library cannot provide it, so tests needing decimal commas skip instead of failing.
bool HasLocale(const char* name) {
    const locale_t locale = newlocale(LC_ALL_MASK, name, nullptr);
    if (locale == nullptr)
        return false;
    // Only whether the locale exists matters, so the object is released at once.
    freelocale(locale);
    return true;
}
constexpr int START_H = 478;

// Splits on '\n' with getline, so a trailing newline adds no empty last element: "a\nb\n" gives
// two lines and "" gives none, which is what the per-frame line counts rely on.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Reads the whole file as raw bytes; a file that cannot be opened leaves the stream failed and
// yields an empty string rather than an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the bytes unchanged in binary mode, replacing any earlier file at the path; the tests use
// it to lay down captures.
void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Checks what each accepted option sets, including the defaults when it is absent.
TEST(CommandLine, Parses) {
    using V = std::vector<std::string>;
    const CommandLine none = ParseCommandLine({}, START_W, START_H);
    EXPECT_EQ(none.mode, CommandLine::Run);
    EXPECT_TRUE(none.error.empty());

    const CommandLine maps =
        ParseCommandLine(V{"--com", "3=/dev/ttyUSB0", "--com", "12=/dev/pts/4"}, START_W, START_H);
    EXPECT_EQ(maps.mode, CommandLine::Run);
    EXPECT_EQ(maps.portMap.PathFor(3), "/dev/ttyUSB0");
    EXPECT_EQ(maps.portMap.PathFor(12), "/dev/pts/4");
    // An unmapped number falls back to a serial node, here 4 giving /dev/ttyS3, so --com entries
    // only override the numbers they name.
    EXPECT_EQ(maps.portMap.PathFor(4), "/dev/ttyS3") << "unmapped numbers keep their node";

    const CommandLine dump = ParseCommandLine(V{"--dump", "-", "--levels"}, START_W, START_H);
    EXPECT_EQ(dump.mode, CommandLine::Dump);
    EXPECT_EQ(dump.dumpPath, "-");
    EXPECT_TRUE(dump.levels);

    // --replay and --size are accepted here only because --screenshot is present; alone they are
    // refused in the table below.
    const CommandLine shot = ParseCommandLine(
        V{"--screenshot", "o.png", "--replay", "c.bin", "--size", "900x700"}, START_W, START_H);
    EXPECT_EQ(shot.mode, CommandLine::Screenshot);
    EXPECT_EQ(shot.replayPath, "c.bin");
    EXPECT_EQ(shot.width, 900);
    EXPECT_EQ(shot.height, 700);
    const CommandLine plainShot = ParseCommandLine(V{"--screenshot", "o.png"}, START_W, START_H);
    EXPECT_EQ(plainShot.width, START_W);
    EXPECT_EQ(plainShot.height, START_H);
    EXPECT_EQ(plainShot.display.scale, 0.0) << "the screen's own scale";
    // Both ends of the allowed range, 0.5 and 4, must pass, and --scale must parse the same with
    // and without --screenshot.
    for (const auto& [text, scale] :
         {std::pair{"2", 2.0}, {"1.25", 1.25}, {"0.5", 0.5}, {"4", 4.0}}) {
        EXPECT_EQ(ParseCommandLine(V{"--screenshot", "o.png", "--scale", text}, START_W, START_H)
                      .display.scale,
                  scale)
            << text;
        EXPECT_EQ(ParseCommandLine(V{"--scale", text}, START_W, START_H).display.scale, scale)
            << text;
    }

    EXPECT_EQ(none.display.colorMap, ColorMap::Classic);
    EXPECT_FALSE(none.display.timeScale);
    // Each colormap's own name must parse back to that map, in both the separate-word form and the
    // --opt=value form.
    for (const ColorMap map : kColorMaps) {
        const std::string name(ColorMapName(map));
        EXPECT_EQ(ParseCommandLine(V{"--colormap", name}, START_W, START_H).display.colorMap, map)
            << name;
        EXPECT_EQ(ParseCommandLine(V{"--play", "c.bin", "--colormap=" + name}, START_W, START_H)
                      .display.colorMap,
                  map)
            << name;
    }
    const CommandLine timed =
        ParseCommandLine(V{"--screenshot", "o.png", "--waterfall-time"}, START_W, START_H);
    EXPECT_TRUE(timed.error.empty());
    EXPECT_TRUE(timed.display.timeScale);

    // --help wins over an otherwise valid --dump, so help is never lost to another mode.
    EXPECT_EQ(ParseCommandLine(V{"--dump", "x", "--help"}, START_W, START_H).mode,
              CommandLine::Help);
    EXPECT_EQ(ParseCommandLine(V{"--version"}, START_W, START_H).mode, CommandLine::Version);
}

// Each refused argument list must yield exactly this message, word for word, since the program
// prints it after its name.
TEST(CommandLine, RejectsWhatItCannotUseWithTheReason) {
    // One row per refusal: the arguments as the program would receive them and the exact error
    // text.
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--bogus"}, "Unknown option 'bogus'. (try --help)"},
        {{"file.bin"}, "unknown argument 'file.bin' (try --help)"},
        {{"--com"}, "Missing value after '--com'. (try --help)"},
        {{"--com", "3"}, "--com wants N=PATH or N=tcp:HOST:PORT with N from 1, not '3'"},
        {{"--com", "x=/dev/tty"},
         "--com wants N=PATH or N=tcp:HOST:PORT with N from 1, not 'x=/dev/tty'"},
        {{"--com", "3="}, "--com wants N=PATH or N=tcp:HOST:PORT with N from 1, not '3='"},
        {{"--com", "99999999999=/dev/tty"},
         "--com wants N=PATH or N=tcp:HOST:PORT with N from 1, not '99999999999=/dev/tty'"},
        {{"--dump"}, "Missing value after '--dump'. (try --help)"},
        {{"--dump", "a", "--dump", "b"}, "--dump is given twice"},
        {{"--levels"}, "--levels belongs to --dump"},
        {{"--dump", "a", "--screenshot", "b.png"}, "--dump and --screenshot cannot be combined"},
        {{"--replay", "a"}, "--replay and --size belong to --screenshot"},
        {{"--size", "10x10"}, "--replay and --size belong to --screenshot"},
        {{"--screenshot", "o.png", "--size", "900"}, "--size wants WxH, each 1 to 4096, not '900'"},
        {{"--screenshot", "o.png", "--size", "0x10"},
         "--size wants WxH, each 1 to 4096, not '0x10'"},
        {{"--screenshot", "o.png", "--size", "100000x10"},
         "--size wants WxH, each 1 to 4096, not '100000x10'"},
        {{"--screenshot", "o.png", "--size", " 9x9"},
         "--size wants WxH, each 1 to 4096, not ' 9x9'"},
        {{"--screenshot", "o.png", "--size", "+100x+100"},
         "--size wants WxH, each 1 to 4096, not '+100x+100'"},
        {{"--screenshot", "o.png", "--size", "100x-5"},
         "--size wants WxH, each 1 to 4096, not '100x-5'"},
        {{"--scale", "0.4"}, "--scale wants a number from 0.5 to 4, not '0.4'"},
        {{"--scale", "4.5"}, "--scale wants a number from 0.5 to 4, not '4.5'"},
        {{"--scale", "-2"}, "--scale wants a number from 0.5 to 4, not '-2'"},
        {{"--scale", "nan"}, "--scale wants a number from 0.5 to 4, not 'nan'"},
        {{"--scale", "1e0"}, "--scale wants a number from 0.5 to 4, not '1e0'"},
        {{"--scale", "2x"}, "--scale wants a number from 0.5 to 4, not '2x'"},
        {{"--scale", ""}, "--scale wants a number from 0.5 to 4, not ''"},
        {{"--scale", "2", "--scale", "2"}, "--scale is given twice"},
        {{"--dump", "a", "--scale", "2"}, "--scale has no use with --dump"},
        {{"--colormap", "jet"},
         "--colormap wants one of classic, turbo, viridis, inferno, grey, not 'jet'"},
        {{"--colormap", "Turbo"},
         "--colormap wants one of classic, turbo, viridis, inferno, grey, not 'Turbo'"},
        {{"--colormap", ""},
         "--colormap wants one of classic, turbo, viridis, inferno, grey, not ''"},
        {{"--colormap", "grey", "--colormap", "grey"}, "--colormap is given twice"},
        {{"--dump", "a", "--colormap", "grey"},
         "--colormap and --waterfall-time have no use with --dump"},
        {{"--dump", "a", "--waterfall-time"},
         "--colormap and --waterfall-time have no use with --dump"},
    };
    // The arguments are joined only to name the failing case in the assertion output.
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        const CommandLine line = ParseCommandLine(c.args, START_W, START_H);
        EXPECT_EQ(line.error, c.error) << joined;
    }
}

// Pins the JSON text byte for byte: key order, the escaping of quotes and backslashes in rows, and
// non-finite levels written as null.
TEST(FrameJson, Format) {
    FrameReport report;
    report.frame = 3;
    report.narrow = 1;
    report.peaks = {612, 400, -1, -1, -1, -1, -1, -1, -1, -1};
    // In JSON the second row must come out as 1: \"q\\, with the quote and the backslash each
    // escaped.
    report.rows = {"0:  +6.19888kHz", "1: \"q\\"};
    report.levels = {0.1, -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN(), 51.5};
    EXPECT_EQ(FrameJson(report),
              "{\"frame\":3,\"narrow\":1,\"peaks\":[612,400,-1,-1,-1,-1,-1,-1,-1,-1],"
              "\"rows\":[\"0:  +6.19888kHz\",\"1: \\\"q\\\\\"],"
              "\"levels\":[0.1,null,null,51.5]}");
    // With no levels the key is left out altogether, while empty rows are still written as [].
    report.levels.clear();
    report.rows.clear();
    EXPECT_EQ(FrameJson(report), "{\"frame\":3,\"narrow\":1,\"peaks\":[612,400,-1,-1,-1,-1,-1,-1,"
                                 "-1,-1],\"rows\":[]}");
}

// Each level written must parse back to the identical bit pattern, which needs enough digits for
// round-tripping, the sign of -0.0 and subnormals such as -5e-324.
TEST(FrameJson, LevelsReadBackToTheSameDouble) {
    const std::vector<double> values = {1.9136544991468074,
                                        -27.421018952745793,
                                        0.1 + 0.2,
                                        1e-300,
                                        -5e-324,
                                        1.0 / 3.0,
                                        std::numeric_limits<double>::max(),
                                        123456789012345680.0,
                                        -0.0,
                                        100.0};
    FrameReport report;
    report.levels = values;
    const std::string json = FrameJson(report);
    const std::size_t at = json.find("\"levels\":[");
    ASSERT_NE(at, std::string::npos);
    // Skips the 10 characters of "levels":[ to land on the first number.
    const char* p = json.c_str() + at + 10;
    for (double value : values) {
        char* end = nullptr;
        const double back = std::strtod(p, &end);
        ASSERT_NE(end, p) << json;
        // Compared with memcmp rather than ==, since == would treat -0.0 and 0.0 as equal.
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << value << " came back as " << back;
        // Each number must end exactly at a separator, so no extra characters such as a locale's
        // digit grouping can sneak in.
        EXPECT_TRUE(*end == ',' || *end == ']') << json;
        p = end + 1;
    }
}

// Runs the dump job in process, with temporary files standing in for standard output and standard
// error.
class Dump : public testing::Test {
protected:
    // Runs --dump on these bytes; the exit code, output in out and err.
    int Run(const Bytes& capture, bool levels) {
        // The capture is written into the fixture's temporary directory, which is deleted with the
        // fixture.
        const std::string path = dir.filePath("capture.bin").toStdString();
        WriteFile(path, capture);
        return RunPath(path, levels);
    }
    int RunPath(const std::string& path, bool levels) {
        std::FILE* o = std::tmpfile();
        std::FILE* e = std::tmpfile();
        // RunDump writes its JSON lines to o and its summary or error to e and returns the exit
        // code.
        const int code = RunDump(path, levels, o, e);
        out = Slurp(o);
        err = Slurp(e);
        return code;
    }
    static std::string Slurp(std::FILE* f) {
        std::string text;
        // The job leaves the file position at the end of what it wrote, so it must be rewound
        // before reading back.
        std::rewind(f);
        for (int c; (c = std::fgetc(f)) != EOF;)
            text += static_cast<char>(c);
        // Slurp takes ownership and closes the file, so each FILE is read exactly once.
        std::fclose(f);
        return text;
    }

    QTemporaryDir dir;
    std::string out;
    std::string err;
};

// Three stray bytes, two whole tone frames, then a third frame cut short, so skipping, counting
// and the cut-off tail are all exercised.
TEST_F(Dump, OneLinePerCompletedFrame) {
    const Bytes capture =
        Bytes{1, 2, 3} + ToneFrame(100) + ToneFrame(-100, true) + Head(ToneFrame(5), 1000);
    ASSERT_EQ(Run(capture, false), 0);
    // The three bytes before the first sync word are skipped; the frame cut
    // off by the end is neither a frame nor skipped.
    EXPECT_EQ(err, "vantor: 2 frames, " + std::to_string(capture.size()) +
                       " bytes read, 3 bytes skipped\n");
    const auto lines = Lines(out);
    ASSERT_EQ(lines.size(), 2u);
    // rfind with position 0 is a prefix test: the line must begin with this frame number, narrow
    // flag and first peak.
    EXPECT_EQ(lines[0].rfind("{\"frame\":1,\"narrow\":0,\"peaks\":[612,", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("\"rows\":[\"0: +24.79553kHz\""), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("{\"frame\":2,\"narrow\":1,\"peaks\":[412,", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("\"rows\":[\"0:  -6.19888kHz\""), std::string::npos) << lines[1];
    // Without --levels the key must be absent, not written empty.
    EXPECT_EQ(lines[0].find("levels"), std::string::npos);
}

TEST_F(Dump, LevelsOfASilentFrameAreNull) {
    // A frame of constant filler with a valid sync word: it decodes, but has no peaks and no
    // finite levels.
    Bytes silent(FRAME_BYTES, 0x20);
    WriteSync(false, silent.data());
    ASSERT_EQ(Run(silent + ToneFrame(0), true), 0);
    const auto lines = Lines(out);
    ASSERT_EQ(lines.size(), 2u);
    std::string nulls = "\"levels\":[null";
    // The expected text repeats null once per sample, SAMPLES_PER_FRAME in all.
    for (int i = 1; i < SAMPLES_PER_FRAME; ++i)
        nulls += ",null";
    EXPECT_NE(
        lines[0].find("\"peaks\":[-1,-1,-1,-1,-1,-1,-1,-1,-1,-1],\"rows\":[]," + nulls + "]}"),
        std::string::npos);
    const std::size_t at = lines[1].find("\"levels\":[");
    ASSERT_NE(at, std::string::npos);
    const std::string levels = lines[1].substr(at);
    // levels is the last key, so the commas from its start to the end of the line are exactly the
    // separators between its SAMPLES_PER_FRAME values.
    EXPECT_EQ(std::count(levels.begin(), levels.end(), ','), SAMPLES_PER_FRAME - 1);
}

// An input that cannot be read exits with 2, writes one line to standard error and nothing to
// standard output.
TEST_F(Dump, UnreadableCaptureIsExitCodeTwo) {
    const std::string missing = dir.filePath("missing.bin").toStdString();
    EXPECT_EQ(RunPath(missing, false), 2);
    // The system's words for the error, in the locale's language.
    EXPECT_EQ(err, "vantor: cannot open " + missing + ": " + std::strerror(ENOENT) + "\n");
    EXPECT_EQ(out, "");
    const std::string folder = dir.path().toStdString();
    // A directory can be opened but not read, so its message says "cannot read" and carries
    // EISDIR.
    EXPECT_EQ(RunPath(folder, false), 2) << "a directory";
    EXPECT_EQ(err, "vantor: cannot read " + folder + ": " + std::strerror(EISDIR) + "\n");
    EXPECT_EQ(out, "");
}

// The summary of the fuzzers' hardest streams (short frames, sync words
// inside payloads) counts what the receiver counts for the same bytes,
// whatever pieces the file is read in.
TEST_F(Dump, SummaryCountsWhatTheReceiverCounts) {
    // The corpus sits beside the test data directory; the assertion below prints its path when the
    // folder is empty or missing.
    const QDir corpus(QStringLiteral(VANTOR_TEST_DATA "/../fuzz/corpus_receiver"));
    const QStringList files = corpus.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << corpus.path().toStdString();
    for (const QString& file : files) {
        const std::string path = corpus.filePath(file).toStdString();
        ASSERT_EQ(RunPath(path, false), 0) << path;
        QFile in(corpus.filePath(file));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        // The reference receiver is fed the whole file in a single call, so any difference from
        // the dump's summary would come from how the dump splits its reads.
        CFrameReceiver receiver;
        receiver.Feed(reinterpret_cast<const unsigned char*>(bytes.constData()),
                      static_cast<int>(bytes.size()));
        char line[160];
        // Builds the expected summary with the same format as the dump's, from the receiver's own
        // counters.
        std::snprintf(line, sizeof line,
                      "vantor: %ld frames, %lld bytes read, %lld bytes skipped\n",
                      receiver.FramesCompleted(), receiver.BytesFed(), receiver.BytesSkipped());
        EXPECT_EQ(err, line) << path;
        // The dump writes exactly one JSON line per frame the receiver completes.
        EXPECT_EQ(Lines(out).size(), static_cast<std::size_t>(receiver.FramesCompleted())) << path;
    }
}

// The built program, next to this test program's build directory.
class Program : public testing::Test {
protected:
    // The program is looked up relative to this test binary's own directory, not the working
    // directory.
    void SetUp() override {
        const QString path = QDir(QCoreApplication::applicationDirPath()).filePath("../app/vantor");
        program = path.toStdString();
        // GTEST_SKIP in SetUp skips the test body as well, so the Program tests pass over an
        // unbuilt program instead of failing.
        if (!QFileInfo(path).isExecutable())
            GTEST_SKIP() << "the vantor program is not built";
    }
    // Runs it with these arguments (shell words); exit code, output, errors.
    int Run(const std::string& args) { return RunShell("'" + program + "' " + args); }
    // Runs a shell command line that starts the program.
    int RunShell(const std::string& commandLine) {
        // Both streams go to fixed files in the temporary directory, overwritten by each run, so
        // out and err always hold the latest run.
        const std::string o = dir.filePath("out").toStdString();
        const std::string e = dir.filePath("err").toStdString();
        const std::string command = commandLine + " >'" + o + "' 2>'" + e + "'";
        const int status = std::system(command.c_str());
        out = ReadFile(o);
        err = ReadFile(e);
        // A run ended by a signal rather than exit reports -1, which matches no expected status.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string program;
    QTemporaryDir dir;
    std::string out;
    std::string err;
};

// Checks the exit status for each kind of start: 0 for help and version, 2 for refused arguments
// and unreadable files.
TEST_F(Program, ExitCodes) {
    EXPECT_EQ(Run("--help"), 0);
    EXPECT_NE(out.find("--dump"), std::string::npos);
    // F1 is made known among the window's keys.
    EXPECT_NE(out.find("\n  F1 "), std::string::npos) << out;
    EXPECT_NE(out.find("opens the about box"), std::string::npos) << out;
    EXPECT_EQ(Run("--version"), 0);
    EXPECT_EQ(out.rfind("vantor 1.0.0", 0), 0u) << out;
    const struct {
        const char* args;
        std::string error;
    } refused[] = {
        {"--bogus", "vantor: Unknown option 'bogus'. (try --help)\n"},
        {"--size 3x3", "vantor: --replay and --size belong to --screenshot\n"},
        {"--dump /nonexistent/capture.bin", "vantor: cannot open /nonexistent/capture.bin: " +
                                                std::string(std::strerror(ENOENT)) + "\n"},
    };
    // Every refusal must exit with 2, print its message prefixed with "vantor: " on standard
    // error, and leave standard output empty.
    for (const auto& c : refused) {
        EXPECT_EQ(Run(c.args), 2) << c.args;
        EXPECT_EQ(err, c.error) << c.args;
        EXPECT_EQ(out, "") << c.args;
    }
    // A picture that cannot be written is also status 2.
    EXPECT_EQ(Run("--com 1=/dev/null --screenshot /nonexistent/dir/x.png"), 2);
}

// A display that does not answer ends the program with one line naming it,
// as a display that is not set does.
TEST_F(Program, ADisplayThatCannotBeOpenedIsOneLineAndStatusOne) {
    const struct {
        const char* environment;
        const char* error;
    } cases[] = {
        {"DISPLAY=:4871", "vantor: cannot open the display :4871\n"},
        {"DISPLAY=", "vantor: no display to open the window on (neither DISPLAY nor "
                     "WAYLAND_DISPLAY is set)\n"},
    };
    for (const auto& c : cases) {
        // Wayland and any forced Qt platform are removed from the environment so that only the
        // DISPLAY value under test decides the outcome.
        EXPECT_EQ(RunShell(std::string("env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY ") +
                           c.environment + " '" + program + "'"),
                  1)
            << c.environment;
        EXPECT_EQ(err, c.error);
    }
}

// Every reader of a capture treats an empty one alike: one line and status
// 2. Bytes without a frame are a capture, decoded to nothing but the counts.
TEST_F(Program, AnEmptyCaptureIsAnErrorForEveryReader) {
    // An empty file and a file of 5000 filler bytes: the first is refused by every reader, the
    // second is read as a capture holding no frame.
    const std::string empty = dir.filePath("empty.cap").toStdString();
    WriteFile(empty, Bytes{});
    const std::string noise = dir.filePath("noise.cap").toStdString();
    WriteFile(noise, Bytes(5000, 0x55));
    const std::string shot = dir.filePath("s.png").toStdString();
    const struct {
        std::string args;
        int status;
        std::string error;
    } cases[] = {
        {"--dump '" + empty + "'", 2, "vantor: " + empty + " is empty\n"},
        {"--dump /dev/null", 2, "vantor: /dev/null is empty\n"},
        {"--dump - </dev/null", 2, "vantor: standard input is empty\n"},
        {"--screenshot '" + shot + "' --replay '" + empty + "'", 2,
         "vantor: " + empty + " is empty\n"},
        {"--play '" + empty + "'", 2, "vantor: " + empty + " is empty\n"},
        {"--dump '" + noise + "'", 0, "vantor: 0 frames, 5000 bytes read, 4998 bytes skipped\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.args), c.status) << c.args;
        EXPECT_EQ(err, c.error) << c.args;
        EXPECT_EQ(out, "") << c.args;
    }
}

// The picture is in device pixels: --scale sets their ratio, and without it
// the platform's scale (QT_SCALE_FACTOR) holds.
TEST_F(Program, ScreenshotAtTheScaleItRunsAt) {
    // Expected sizes are the logical size times the scale: 468x478 at 2 gives 936x956, 200x100 at
    // 1.5 gives 300x150, and --scale 1 overrides QT_SCALE_FACTOR=3.
    const std::string shot = dir.filePath("shot.png").toStdString();
    const struct {
        std::string command;
        QSize size;
    } cases[] = {
        {"'" + program + "' --screenshot '" + shot + "'", QSize(468, 478)},
        {"'" + program + "' --screenshot '" + shot + "' --scale 2", QSize(936, 956)},
        {"'" + program + "' --screenshot '" + shot + "' --scale 1.5 --size 200x100",
         QSize(300, 150)},
        {"QT_SCALE_FACTOR=2 '" + program + "' --screenshot '" + shot + "'", QSize(936, 956)},
        {"QT_SCALE_FACTOR=3 '" + program + "' --screenshot '" + shot + "' --scale 1",
         QSize(468, 478)},
    };
    for (const auto& c : cases) {
        // The old picture is removed first, so a run that writes nothing cannot pass on the
        // previous case's file.
        QFile::remove(QString::fromStdString(shot));
        ASSERT_EQ(RunShell(c.command), 0) << c.command << ": " << err;
        EXPECT_EQ(QImage(QString::fromStdString(shot)).size(), c.size) << c.command;
    }
}

// --screenshot draws the centre given to it: the spectrum's texts change,
// the control strip and the waterfall below do not.
TEST_F(Program, ScreenshotWithACentreChangesOnlyTheSpectrum) {
    // Two pictures of the same capture, one with a centre frequency, compared region by region.
    const std::string demo = std::string(VANTOR_TEST_DATA) + "/demo_tones.bin";
    const std::string plain = dir.filePath("plain.png").toStdString();
    const std::string centred = dir.filePath("centred.png").toStdString();
    ASSERT_EQ(Run("--screenshot '" + plain + "' --replay '" + demo + "'"), 0) << err;
    ASSERT_EQ(
        Run("--screenshot '" + centred + "' --replay '" + demo + "' --center-frequency 433920000"),
        0)
        << err;
    const QImage a(QString::fromStdString(plain));
    const QImage b(QString::fromStdString(centred));
    ASSERT_EQ(a.size(), b.size());
    EXPECT_NE(a, b);
    // The top 40 pixel rows are taken as the control strip, and the last row stands for the
    // waterfall; both must match exactly while the whole images differ.
    const int strip = 40;
    EXPECT_EQ(a.copy(0, 0, a.width(), strip), b.copy(0, 0, b.width(), strip));
    EXPECT_EQ(a.copy(0, a.height() - 1, a.width(), 1), b.copy(0, b.height() - 1, b.width(), 1));
}

// "-" takes the capture from standard input, here through shell redirection; the second frame's
// line proves reading continues past the first frame.
TEST_F(Program, DumpReadsStandardInput) {
    const std::string capture = dir.filePath("c.bin").toStdString();
    WriteFile(capture, ToneFrame(100) + ToneFrame(100));
    ASSERT_EQ(Run("--dump - <'" + capture + "'"), 0) << err;
    const auto lines = Lines(out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("\"frame\":2"), std::string::npos);
    EXPECT_NE(lines[1].find("0: +24.79553kHz"), std::string::npos);
}

// The dump must run with no display and a Qt platform that cannot load, and must keep '.' in its
// numbers under a comma locale.
TEST_F(Program, DumpNeedsNoDisplayAndKeepsTheDecimalPoint) {
    if (!HasLocale(COMMA_LOCALE))
        GTEST_SKIP() << COMMA_LOCALE << " is not installed (tools/setup.sh generates it)";
    const std::string capture = dir.filePath("c.bin").toStdString();
    WriteFile(capture, ToneFrame(100));
    // A platform that does not exist would stop any Qt GUI start; the
    // locale, where it is installed, writes decimal commas.
    ASSERT_EQ(RunShell("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=nonexistent "
                       "LC_ALL=" +
                       std::string(COMMA_LOCALE) + " '" + program + "' --dump '" + capture +
                       "' --levels"),
              0)
        << err;
    const auto lines = Lines(out);
    ASSERT_EQ(lines.size(), 1u) << err;
    EXPECT_NE(lines[0].find("0: +24.79553kHz"), std::string::npos) << lines[0];
    const std::size_t at = lines[0].find("\"levels\":[");
    ASSERT_NE(at, std::string::npos);
    // Any '.' after the levels key shows that levels kept the decimal point even under LC_ALL with
    // commas.
    EXPECT_NE(lines[0].find('.', at), std::string::npos);
}

// Renders the same capture under the C locale and the comma locale and requires byte-identical PNG
// files.
TEST_F(Program, WindowKeepsTheDecimalPointUnderACommaLocale) {
    if (!HasLocale(COMMA_LOCALE))
        GTEST_SKIP() << COMMA_LOCALE << " is not installed (tools/setup.sh generates it)";
    // The peak list is drawn with the numbers' text: under a locale that
    // writes commas, the picture must not change.
    const std::string demo = std::string(VANTOR_TEST_DATA) + "/demo_tones.bin";
    // %1 in the file name is filled in with the locale's name, giving one picture per locale.
    const std::string shot =
        " --screenshot '" + dir.filePath("%1.png").toStdString() + "' --replay '" + demo + "'";
    for (const char* locale : {"C", COMMA_LOCALE}) {
        std::string args = shot;
        // Replaces the two characters of %1, for example giving C.png for the C locale.
        args.replace(args.find("%1"), 2, locale);
        ASSERT_EQ(RunShell("env LC_ALL=" + std::string(locale) + " '" + program + "'" + args), 0)
            << err;
    }
    const std::string plain = ReadFile(dir.filePath("C.png").toStdString());
    ASSERT_FALSE(plain.empty());
    // EXPECT_TRUE on == is used so a failure does not print both PNG files as text.
    EXPECT_TRUE(plain == ReadFile(dir.filePath(QString(COMMA_LOCALE) + ".png").toStdString()));
}

// With DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM all unset, the window mode exits with 1 after
// exactly one line on standard error.
TEST_F(Program, NoDisplayIsOneLineAndExitCodeOne) {
    EXPECT_EQ(RunShell("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + program + "'"),
              1);
    EXPECT_EQ(Lines(err).size(), 1u) << err;
}

} // namespace
