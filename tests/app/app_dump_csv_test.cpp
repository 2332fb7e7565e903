// --dump --csv read back as a CSV reader would: one header whatever the
// spans, every option either giving its columns or refused, and the values
// equal to those the JSON dump gives for the same capture and options.
#include "app/jobs/dump.h"
#include "app/program/commandline.h"
#include "app_frames.h"

#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

std::string ReadAll(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    if (!text.empty() && text.back() == separator)
        parts.push_back("");
    return parts;
}

// Holds what one dump run wrote to its standard output and its error stream, each read back whole.
struct Dumped {
    std::string out;
    std::string err;
};

// Each fixture gets its own temporary directory, so the capture written by Write lives only for
// one test; Csv and Json both read that same path, which lets a test compare the two dumps of one
// capture.
class CsvDump : public testing::Test {
protected:
    // Every call writes to the same capture.bin, replacing the previous capture, and returns its
    // path.
    std::string Write(const Bytes& capture) {
        const std::string path = dir.filePath("capture.bin").toStdString();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(capture.data()),
                   static_cast<std::streamsize>(capture.size()));
        return path;
    }
    // Both streams are anonymous temporary files; the run must exit with 0, and ReadAll then
    // closes both.
    Dumped Csv(const std::string& path, bool levels, const ViewOptions& options) {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        EXPECT_EQ(RunDumpCsv(path, levels, out, err, options), 0);
        return {ReadAll(out), ReadAll(err)};
    }
    // The JSON dump is always run with levels on, so each frame line carries the full "levels"
    // array the CSV columns are checked against.
    Dumped Json(const std::string& path, const ViewOptions& options) {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        EXPECT_EQ(RunDump(path, true, out, err, options), 0);
        return {ReadAll(out), ReadAll(err)};
    }
    QTemporaryDir dir;
};

// The rows as maps from the header's names, as Python's csv.DictReader
// gives them; every row must have as many cells as the header has names.
std::vector<std::map<std::string, std::string>> Records(const std::string& csv,
                                                        std::vector<std::string>* names) {
    // Split yields an empty last element when the text ends in a newline, so a well-formed CSV
    // always ends in "", which is checked and then dropped before the header is taken from the
    // first line.
    std::vector<std::string> lines = Split(csv, '\n');
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "") << "the last row ends in a newline";
    lines.pop_back();
    *names = Split(lines.at(0), ',');
    std::vector<std::map<std::string, std::string>> records;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = Split(lines[i], ',');
        EXPECT_EQ(cells.size(), names->size()) << "row " << i;
        // A row whose first cell reads "frame" is a header repeated mid-file, for instance one
        // printed again at a change of span.
        EXPECT_NE(cells.at(0), "frame") << "a second header at row " << i;
        std::map<std::string, std::string> record;
        // Only as many cells as both the row and the header have are mapped, so a short or long
        // row still gives a record after its count has been reported.
        for (std::size_t c = 0; c < cells.size() && c < names->size(); ++c)
            record[(*names)[c]] = cells[c];
        records.push_back(record);
    }
    return records;
}

// An empty CSV cell and a JSON null both become minus infinity, so a silent bin compares equal
// across the two formats.
double Number(const std::string& cell) {
    return cell.empty() ? -std::numeric_limits<double>::infinity() : std::stod(cell);
}

double Number(const nlohmann::json& value) {
    return value.is_null() ? -std::numeric_limits<double>::infinity() : value.get<double>();
}

// Frames of both spans, so a header per span would show; averaging over
// three frames counts 1, 2, 3 and starts again at each change of span.
TEST_F(CsvDump, OneHeaderAndTheOptionsColumnsAgreeWithTheJson) {
    // The third frame is the narrow span, so the span changes twice, at frames 3 and 4.
    const std::string path = Write(ToneFrame(100) + ToneFrame(100) + ToneFrame(-50, true) +
                                   ToneFrame(100) + ToneFrame(100) + ToneFrame(100) + ToneFrame(7));
    ViewOptions plain;
    ViewOptions averaged;
    averaged.average = 3;
    ViewOptions floor;
    floor.snr = true;
    ViewOptions all = averaged;
    all.snr = true;
    all.centreHz = 433.92e6;
    const struct {
        const char* name;
        ViewOptions options;
        // Expected count per row: 1, 2 on the wide frames, 1 at the narrow frame, 1 again back on
        // wide, then 2, 3 and 3, held at three by the average of 3.
        std::vector<int> averagedFrames; // none: no such column
    } cases[] = {
        {"plain", plain, {}},
        {"average 3", averaged, {1, 2, 1, 1, 2, 3, 3}},
        {"snr", floor, {}},
        {"average, snr and centre", all, {1, 2, 1, 1, 2, 3, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Dumped csv = Csv(path, true, c.options);
        const Dumped json = Json(path, c.options);
        EXPECT_EQ(csv.err, json.err) << "the same closing line";
        EXPECT_EQ(csv.err, "vantor: 7 frames, 43029 bytes read, 0 bytes skipped\n");
        std::vector<std::string> names;
        const auto records = Records(csv.out, &names);
        const std::vector<std::string> frames = Split(json.out, '\n');
        ASSERT_EQ(records.size(), 7u);
        // The level columns are the last 1024 in the header, so the first of them sits 1024 from
        // the end.
        EXPECT_EQ(names.at(names.size() - 1024), "bin 0") << "spans differ: columns by bin";
        const bool averageColumn = !c.averagedFrames.empty();
        EXPECT_EQ(std::count(names.begin(), names.end(), "averaged frames"), averageColumn ? 1 : 0);
        EXPECT_EQ(std::count(names.begin(), names.end(), "floor dB"), c.options.snr ? 1 : 0);
        EXPECT_EQ(std::count(names.begin(), names.end(), "peak 0 Hz"), c.options.centreHz ? 1 : 0);
        for (std::size_t i = 0; i < records.size(); ++i) {
            const auto& row = records[i];
            const nlohmann::json frame = nlohmann::json::parse(frames.at(i));
            EXPECT_EQ(row.at("frame"), std::to_string(i + 1));
            if (averageColumn) {
                EXPECT_EQ(row.at("averaged frames"), std::to_string(c.averagedFrames[i]))
                    << "row " << i;
            }
            for (int k = 0; k < 3; ++k) {
                const std::string peak = "peak " + std::to_string(k);
                // A frame reports as many peaks as it has rows; a peak index past that count gets
                // -1, whose CSV cells must be empty.
                const int bin =
                    k < static_cast<int>(frame["rows"].size()) ? frame["peaks"][k].get<int>() : -1;
                if (bin < 0) {
                    EXPECT_EQ(row.at(peak + " dB"), "") << "no such peak";
                    continue;
                }
                // The CSV gives a peak's level, and the JSON gives it as the level at the peak's
                // bin, so the two are compared through that bin.
                EXPECT_EQ(Number(row.at(peak + " dB")), Number(frame["levels"][bin]));
                if (c.options.snr) {
                    EXPECT_EQ(Number(row.at(peak + " snr dB")), Number(frame["snr"][k]));
                }
            }
            if (c.options.snr) {
                EXPECT_EQ(Number(row.at("floor dB")), Number(frame["floor"]));
            }
            // Both span ends and two inner bins are checked in every row, not all 1024 columns.
            for (int bin : {0, 562, 612, 1023}) {
                EXPECT_EQ(Number(row.at("bin " + std::to_string(bin))),
                          Number(frame["levels"][bin]));
            }
        }
    }
}

// One span throughout: the level columns keep their frequencies' names. A
// capture with no frame still names its columns.
TEST_F(CsvDump, LevelColumnsNamedByFrequencyWhenTheSpanHoldsAndAHeaderWithoutFrames) {
    std::vector<std::string> names;
    const std::string path = Write(ToneFrame(100) + ToneFrame(100));
    EXPECT_EQ(Records(Csv(path, true, ViewOptions()).out, &names).size(), 2u);
    // With one span the 1024 level columns are named by offset: bin 0 at -126.953125 kHz and bin
    // 512, 512 from the end, at 0 kHz.
    EXPECT_EQ(names.at(names.size() - 1024), "-126.953125 kHz");
    EXPECT_EQ(names.at(names.size() - 512), "0 kHz");

    // A pipe is read once: its level columns go by bin, and no frame is lost.
    const std::string fifo = dir.filePath("fifo").toStdString();
    // A FIFO cannot be sought or read a second time, so the dump must take its single pass.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for writing blocks until a reader opens it, so the frame is written from
    // another thread while Csv reads; the join comes after the dump has returned.
    std::thread writer([&] {
        std::ofstream(fifo, std::ios::binary)
            .write(reinterpret_cast<const char*>(ToneFrame(100).data()), FRAME_BYTES);
    });
    const Dumped piped = Csv(fifo, true, ViewOptions());
    writer.join();
    EXPECT_EQ(Records(piped.out, &names).size(), 1u);
    EXPECT_EQ(names.at(names.size() - 1024), "bin 0");

    // 100 bytes are fewer than a frame, so no row is printed, yet the header must still appear;
    // the error line counts those bytes as read, not skipped.
    const Dumped none = Csv(Write(Head(ToneFrame(100), 100)), false, ViewOptions());
    EXPECT_EQ(Records(none.out, &names).size(), 0u);
    EXPECT_EQ(names.at(0), "frame");
    EXPECT_EQ(none.err, "vantor: 0 frames, 100 bytes read, 0 bytes skipped\n");
}

// Options that would add a column per bin to every row are refused; the
// JSON dump carries them.
TEST(DumpCsvCommandLine, HoldsAreRefusedTheRestAccepted) {
    using V = std::vector<std::string>;
    const struct {
        V args;
        const char* error; // empty: accepted
    } cases[] = {
        {{"--dump", "a", "--csv", "--max-hold"},
         "--max-hold and --min-hold have no use with --csv"},
        {{"--dump", "a", "--csv", "--min-hold"},
         "--max-hold and --min-hold have no use with --csv"},
        {{"--dump", "a", "--csv", "--average", "4", "--snr", "--levels"}, ""},
        {{"--dump", "a", "--csv", "--center-frequency", "433.92e6"}, ""},
        {{"--dump", "a", "--max-hold", "--min-hold"}, ""},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.args, 468, 478);
        // An empty error string marks an accepted command line; for a refusal the expected text
        // need only appear somewhere in the message.
        if (*c.error == '\0')
            EXPECT_EQ(line.error, "") << c.args.back();
        else
            EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
    }
}

} // namespace
