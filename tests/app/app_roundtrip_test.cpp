// The simulator's frames, decoded by the window's receiver (--dump), report
// the tones asked for; damaged streams resynchronise as the receiver's rules
// say.
#include "app/jobs/dump.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Report {
    long frame = 0;
    int narrow = -1;
    std::vector<int> peaks;
    std::vector<std::string> rows;
};

// Just enough JSON for the dump's own lines.
long NumberAfter(const std::string& line, const std::string& key) {
    const std::size_t at = line.find("\"" + key + "\":");
    return at == std::string::npos ? -999
                                   : std::strtol(line.c_str() + at + key.size() + 3, nullptr, 10);
}

Report Parse(const std::string& line) {
    Report r;
    r.frame = NumberAfter(line, "frame");
    r.narrow = static_cast<int>(NumberAfter(line, "narrow"));
    std::size_t at = line.find("\"peaks\":[");
    if (at != std::string::npos) {
        std::istringstream in(line.substr(at + 9, line.find(']', at) - at - 9));
        for (std::string item; std::getline(in, item, ',');)
            r.peaks.push_back(std::stoi(item));
    }
    at = line.find("\"rows\":[");
    if (at != std::string::npos) {
        const std::size_t end = line.find(']', at);
        for (std::size_t open = line.find('"', at + 8); open < end;) {
            const std::size_t close = line.find('"', open + 1);
            r.rows.push_back(line.substr(open + 1, close - open - 1));
            open = line.find('"', close + 1);
        }
    }
    return r;
}

struct RoundTrip {
    const char* name;
    const char* simArgs;
    int reports;           // frames the receiver completes
    std::set<long> intact; // of those, the ones the damage did not touch (empty: all)
    int narrow;
    std::vector<int> peaks; // leading peaks of every intact frame
    std::vector<std::string> rows;
};

void PrintTo(const RoundTrip& c, std::ostream* os) {
    *os << c.name;
}

class SimulatorRoundTrip : public testing::TestWithParam<RoundTrip> {
protected:
    void SetUp() override {
        const QString path =
            QDir(QCoreApplication::applicationDirPath()).filePath("../tools/vantor-sim");
        if (!QFileInfo(path).isExecutable())
            GTEST_SKIP() << "vantor-sim is not built";
        sim = path.toStdString();
    }

    std::vector<Report> Dump(const std::string& simArgs) {
        const std::string capture = dir.filePath("capture.bin").toStdString();
        const std::string command =
            "'" + sim + "' --fast --frames 7 " + simArgs + " --out '" + capture + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::FILE* out = std::tmpfile();
        EXPECT_EQ(RunDump(capture, false, out, stderr), 0);
        std::rewind(out);
        std::vector<Report> reports;
        std::string line;
        for (int c; (c = std::fgetc(out)) != EOF;) {
            if (c == '\n') {
                reports.push_back(Parse(line));
                line.clear();
            } else {
                line += static_cast<char>(c);
            }
        }
        std::fclose(out);
        return reports;
    }

    std::string sim;
    QTemporaryDir dir;
};

TEST_P(SimulatorRoundTrip, ReportsTheTones) {
    const RoundTrip& c = GetParam();
    const std::vector<Report> reports = Dump(c.simArgs);
    ASSERT_EQ(static_cast<int>(reports.size()), c.reports);
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const Report& r = reports[i];
        EXPECT_EQ(r.frame, static_cast<long>(i + 1));
        EXPECT_EQ(r.narrow, c.narrow);
        ASSERT_EQ(r.peaks.size(), 10u);
        if (!c.intact.empty() && !c.intact.count(r.frame))
            continue;
        for (std::size_t k = 0; k < c.peaks.size(); ++k)
            EXPECT_EQ(r.peaks[k], c.peaks[k]) << "frame " << r.frame << ", peak " << k;
        ASSERT_GE(r.rows.size(), c.rows.size());
        for (std::size_t k = 0; k < c.rows.size(); ++k)
            EXPECT_EQ(r.rows[k], c.rows[k]) << "frame " << r.frame;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, SimulatorRoundTrip,
    testing::Values(
        RoundTrip{"wide_tone", "--tone 100:1000", 7, {}, 0, {612}, {"0: +24.79553kHz"}},
        RoundTrip{"narrow_tone", "--narrow --tone -37:500", 7, {}, 1, {475}, {"0:  -2.29359kHz"}},
        RoundTrip{"two_tones_over_noise",
                  "--tone 100:1000 --tone -200:300 --noise 5",
                  7,
                  {},
                  0,
                  {612, 312},
                  {"0: +24.79553kHz", "1: -49.59106kHz"}},
        // One or two bytes short: the frame takes the next sync word's first
        // bytes, and the next frame is still found.
        RoundTrip{"one_byte_dropped", "--tone 100 --drop 1:3", 7, {1, 2, 4, 5, 7}, 0, {612}, {}},
        RoundTrip{"two_bytes_dropped", "--tone 100 --drop 2:3", 7, {1, 2, 4, 5, 7}, 0, {612}, {}},
        // Three or more short: the next sync word is swallowed whole and that
        // frame is lost as well (frames 4 and 7 of the seven).
        RoundTrip{"three_bytes_dropped", "--tone 100 --drop 3:3", 5, {1, 2, 4}, 0, {612}, {}},
        RoundTrip{"seven_bytes_dropped", "--tone 100 --drop 7:3", 5, {1, 2, 4}, 0, {612}, {}},
        // Inserted bytes end the frame early; the surplus is hunted through.
        RoundTrip{"bytes_inserted", "--tone 100 --insert 7:2", 7, {1, 3, 5, 7}, 0, {612}, {}}),
    [](const testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

} // namespace
