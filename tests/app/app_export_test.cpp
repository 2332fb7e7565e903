// Taking the data elsewhere: a recording made in the window carries its
// frames' times into the SigMF export; the export's command line; bad input
// ends with one line, exit status 2 and no file left behind.
#include "app/jobs/dump.h"
#include "app/jobs/export.h"
#include "app/program/caption.h"
#include "app/program/commandline.h"
#include "app/program/screenshot.h"
#include "app/window/vantordlg.h"
#include "app_english.h"
#include "app_frames.h"
#include "app_support.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>

namespace {

std::string Read(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

void WriteFile(const QString& path, const Bytes& bytes) {
    std::ofstream out(path.toStdString(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A window connected to a pseudo-terminal records with Ctrl+R; the frames
// come a little apart, as a device's do. The export gives every frame a time,
// in order, within the recording's span of wall-clock time.
TEST(ExportRecording, EveryFrameOfAWindowRecordingHasItsTime) {
    InEnglish english;
    QTemporaryDir dir;
    PtyMaster pty;
    ASSERT_TRUE(pty.IsOpen());
    CVantorDlg dlg;
    dlg.SetUserFolders(dir.filePath("Documents"), dir.filePath("Pictures"));
    auto* com = dlg.findChild<QLineEdit*>(QStringLiteral("com"));
    auto* connect = dlg.findChild<QPushButton*>(QStringLiteral("connect"));
    ASSERT_NE(com, nullptr);
    ASSERT_NE(connect, nullptr);
    com->setText(QString::fromStdString(pty.SlavePath()));
    connect->click();
    ASSERT_EQ(dlg.Stream().GetState(), CLiveStream::State::Receiving);
    const auto send = [&](const Bytes& bytes, long frames) {
        ASSERT_TRUE(pty.WriteAll(bytes.data(), static_cast<int>(bytes.size())));
        ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.Result().frame.number == frames; }, 10000));
    };
    // Half a frame before the recording starts: its end is in the capture
    // but it is no frame there.
    const Bytes first = ToneFrame(5);
    ASSERT_TRUE(pty.WriteAll(first.data(), 3000));
    ASSERT_TRUE(ProcessEventsUntil([&] { return dlg.Stream().BytesRead() >= 3000; }, 10000));

    QAction* record = ActionFor(dlg, QKeySequence(Qt::CTRL | Qt::Key_R));
    ASSERT_NE(record, nullptr);
    const QDateTime before = QDateTime::currentDateTimeUtc();
    record->trigger();
    ASSERT_TRUE(IsRecording(dlg));
    const QString capture = RecordingPath(dlg);
    // Each frame completes on a later millisecond of the clock than the one
    // before it, so the times recorded rise.
    const auto clockPassesTheLastFrame = [&] {
        const qint64 last = dlg.Result().frame.time.ms;
        ASSERT_TRUE(ProcessEventsUntil([&] { return QDateTime::currentMSecsSinceEpoch() > last; }));
    };
    send(Bytes(first.begin() + 3000, first.end()) + ToneFrame(40), 2);
    clockPassesTheLastFrame();
    send(ToneFrame(-80, true), 3);
    clockPassesTheLastFrame();
    send(ToneFrame(-81, true), 4);
    clockPassesTheLastFrame();
    send(ToneFrame(120), 5);
    record->trigger();
    const QDateTime after = QDateTime::currentDateTimeUtc();
    // Both files are finished in the background after the recording stops.
    const qint64 recorded = static_cast<qint64>(first.size()) - 3000 + 4 * FRAME_BYTES;
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            QFile times(capture + ".times");
            return times.open(QIODevice::ReadOnly) && times.readAll().count('\n') == 1 + 4 &&
                   QFileInfo(capture).size() == recorded;
        },
        10000));

    const QString out = dir.filePath("rec");
    std::FILE* report = std::tmpfile();
    ASSERT_EQ(RunExport(capture.toStdString(), out.toStdString(), {}, report, stderr), 0);
    EXPECT_NE(Read(report).find("wrote 4 frames as 3 recordings"), std::string::npos)
        << Read(report);
    std::fclose(report);

    QDateTime last = before.addMSecs(-1);
    int timed = 0;
    for (const char* part : {"-1", "-2", "-3"}) {
        QFile meta(out + part + ".sigmf-meta");
        ASSERT_TRUE(meta.open(QIODevice::ReadOnly)) << part;
        const QJsonArray captures = QJsonDocument::fromJson(meta.readAll())["captures"].toArray();
        for (const QJsonValue& segment : captures) {
            const QString text = segment["core:datetime"].toString();
            ASSERT_TRUE(text.endsWith('Z')) << text.toStdString();
            const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
            ASSERT_TRUE(time.isValid()) << text.toStdString();
            EXPECT_GT(time, last) << text.toStdString();
            EXPECT_GE(time, before.addMSecs(-1));
            EXPECT_LE(time, after.addMSecs(1));
            last = time;
            ++timed;
        }
    }
    EXPECT_EQ(timed, 4);
}

TEST(ExportCommandLine, ReadsItsOptionsAndRefusesTheirMisuse) {
    using V = std::vector<std::string>;
    const CommandLine line = ParseCommandLine(
        V{"--export", "r.cap", "-o", "out", "--center-frequency", "433.92e6", "--no-annotations"},
        468, 478);
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.mode, CommandLine::Export);
    EXPECT_EQ(line.exportPath, "r.cap");
    EXPECT_EQ(line.exportOut, "out");
    EXPECT_EQ(line.centerFrequency, 433.92e6);
    EXPECT_FALSE(line.annotations);
    const CommandLine csv = ParseCommandLine(V{"--dump", "-", "--csv", "--levels"}, 468, 478);
    EXPECT_EQ(csv.error, "");
    EXPECT_TRUE(csv.csv && csv.levels);
    EXPECT_TRUE(ParseCommandLine(V{"--screenshot", "a.png", "--annotate"}, 468, 478).annotate);

    const struct {
        V args;
        const char* error;
    } cases[] = {
        {{"--export", "a", "--export", "b"}, "--export and --output are each given once"},
        {{"--export", "a", "--dump", "b"}, "--export stands alone"},
        {{"--export", "a", "--record", "b"}, "--export stands alone"},
        {{"--export", "a", "--average", "4"}, "--average has no use with --export"},
        {{"--export", "a", "--snr"}, "--snr has no use with --export"},
        {{"--export", "a", "--max-hold"}, "--max-hold has no use with --export"},
        {{"--export", "a", "--min-hold"}, "--min-hold has no use with --export"},
        {{"--export", "a", "--com", "1=/dev/ttyUSB0"}, "--com has no use with --export"},
        {{"--export", "a", "--markers", "1"}, "--markers has no use with --export"},
        {{"--export", "-"}, "--export - needs --output OUT"},
        {{"--export", "a", "--center-frequency", "fast"}, "--center-frequency wants"},
        {{"--export", "a", "--center-frequency", "2e12"}, "--center-frequency wants"},
        {{"--export", "a", "--center-frequency", "nan"}, "--center-frequency wants"},
        {{"-o", "x"}, "belong to --export"},
        {{"--no-annotations"}, "belong to --export"},
        {{"--csv"}, "--csv belongs to --dump"},
        {{"--annotate"}, "--annotate belongs to --screenshot"},
    };
    for (const auto& c : cases) {
        const CommandLine bad = ParseCommandLine(c.args, 468, 478);
        EXPECT_NE(bad.error.find(c.error), std::string::npos)
            << c.args.front() << ": " << bad.error;
    }
    // -o DIR/ or an existing folder: the capture's name inside it.
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const struct {
        const char* capture;
        std::string out;
        std::string base;
    } bases[] = {
        {"dir.d/rec.cap", "", "dir.d/rec"},
        {"dir.d/rec.cap", "o", "o"},
        {"dir.d/rec.cap", "new/", "new/rec"},
        {"dir.d/rec.cap", "new//", "new/rec"},
        {"rec.cap", folder, folder + "/rec"},
        {"a/rec", folder + "/", folder + "/rec"},
        {"-", "o", "o"},
        {"-", folder, ""},
    };
    for (const auto& b : bases)
        EXPECT_EQ(ExportBase(b.capture, b.out), b.base) << b.capture << " -o " << b.out;
    EXPECT_EQ(DefaultExportBase("dir.d/rec.cap"), "dir.d/rec");
    EXPECT_EQ(DefaultExportBase("dir.d/rec"), "dir.d/rec");
    EXPECT_EQ(DefaultExportBase(".hidden"), ".hidden");
}

// Bad input and a bad place to write: one line, exit status 2, and the
// folder as it was.
TEST(ExportRecording, BadInputEndsWithOneLineAndLeavesNothing) {
    QTemporaryDir dir;
    std::vector<unsigned char> noise(200000);
    std::mt19937 random(11);
    for (auto& b : noise)
        b = static_cast<unsigned char>(random());
    WriteFile(dir.filePath("empty.cap"), {});
    WriteFile(dir.filePath("noise.cap"), noise);
    WriteFile(dir.filePath("cut.cap"), Head(ToneFrame(3), -10));
    WriteFile(dir.filePath("good.cap"), ToneFrame(3));
    WriteFile(dir.filePath("taken.sigmf-meta"), {'x'});
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);

    const struct {
        const char* capture;
        const char* out;
        const char* says;
    } cases[] = {
        {"missing.cap", "o", "cannot open"},
        {"empty.cap", "o", "is empty"},
        {"noise.cap", "o", "no whole frame"},
        {"cut.cap", "o", "(1 frame cut short)"},
        {"good.cap", "no/such/o", "No such file or directory"},
        {"good.cap", "taken", "taken.sigmf-meta exists"},
        {"good.cap", "taken.sigmf-meta", "taken.sigmf-meta exists"},
    };
    for (const auto& c : cases) {
        std::FILE* err = std::tmpfile();
        const int status = RunExport(dir.filePath(c.capture).toStdString(),
                                     dir.filePath(c.out).toStdString(), {}, stdout, err);
        const std::string said = Read(err);
        std::fclose(err);
        EXPECT_EQ(status, 2) << c.capture;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.capture << ": " << said;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before) << c.capture;
    }
}

// The closing line counts the frames left out: those cut short inside the
// capture, and apart from them a frame the capture's end cut off.
TEST(ExportRecording, ClosingLineCountsTheFramesLeftOut) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        Bytes capture;
        const char* says;
    } cases[] = {
        {"whole frames", ToneFrame(3) + ToneFrame(4), "; skipped 0 frames cut short\n"},
        {"one cut short", Head(ToneFrame(3), -100) + ToneFrame(4) + ToneFrame(5),
         "; skipped 1 frame cut short\n"},
        {"the last unfinished", ToneFrame(3) + ToneFrame(4) + Head(ToneFrame(5), -10),
         "; skipped 0 frames cut short and the unfinished frame at the capture's end\n"},
    };
    for (const auto& c : cases) {
        const QString capture = dir.filePath(QStringLiteral("c.cap"));
        QFile::remove(dir.filePath(QStringLiteral("c.sigmf-data")));
        QFile::remove(dir.filePath(QStringLiteral("c.sigmf-meta")));
        WriteFile(capture, c.capture);
        std::FILE* report = std::tmpfile();
        ASSERT_EQ(
            RunExport(capture.toStdString(), dir.filePath("c").toStdString(), {}, report, stderr),
            0)
            << c.name;
        const std::string said = Read(report);
        std::fclose(report);
        EXPECT_TRUE(said.ends_with(c.says)) << c.name << ": " << said;
    }
}

// A tone that stays in its bin for frames on end is one annotation over
// them, from the first frame's start over the run, with one bin's edges;
// where it moves, a new one starts. Every frame stays covered by one
// annotation of each label it lists.
TEST(ExportRecording, APeakThatStaysInItsBinIsOneAnnotationOverItsRun) {
    QTemporaryDir dir;
    struct Run {
        int offset, frames;
    } const runs[] = {{100, 5}, {-50, 3}, {100, 2}};
    Bytes capture;
    int total = 0;
    for (const Run& run : runs) {
        for (int i = 0; i < run.frames; ++i)
            capture = capture + ToneFrame(run.offset);
        total += run.frames;
    }
    const QString path = dir.filePath(QStringLiteral("runs.cap"));
    WriteFile(path, capture);
    ExportOptions options;
    options.centreHz = 433.92e6;
    std::FILE* report = std::tmpfile();
    ASSERT_EQ(
        RunExport(path.toStdString(), dir.filePath("runs").toStdString(), options, report, stderr),
        0);
    std::fclose(report);
    QFile meta(dir.filePath(QStringLiteral("runs.sigmf-meta")));
    ASSERT_TRUE(meta.open(QIODevice::ReadOnly));
    const QJsonArray notes = QJsonDocument::fromJson(meta.readAll())["annotations"].toArray();

    const double binHz = 253906.25 / 1024;
    int start = 0;
    std::size_t runIndex = 0;
    for (const QJsonValue& value : notes) {
        const QJsonObject note = value.toObject();
        if (note["core:label"].toString() != QStringLiteral("peak 0"))
            continue;
        ASSERT_LT(runIndex, std::size(runs));
        const Run& run = runs[runIndex++];
        EXPECT_EQ(note["core:sample_start"].toInteger(), 1024LL * start);
        EXPECT_EQ(note["core:sample_count"].toInteger(), 1024LL * run.frames);
        EXPECT_DOUBLE_EQ(note["core:freq_lower_edge"].toDouble(),
                         433.92e6 + (run.offset - 0.5) * binHz);
        EXPECT_DOUBLE_EQ(note["core:freq_upper_edge"].toDouble(),
                         433.92e6 + (run.offset + 0.5) * binHz);
        start += run.frames;
    }
    EXPECT_EQ(runIndex, std::size(runs));
    // Sorted by start, and each frame covered once by each label.
    qint64 last = 0;
    for (int frame = 0; frame < total; ++frame) {
        std::vector<QString> labels;
        for (const QJsonValue& value : notes) {
            const QJsonObject note = value.toObject();
            const qint64 first = note["core:sample_start"].toInteger();
            EXPECT_GE(first, last);
            last = first;
            if (first <= 1024LL * frame &&
                1024LL * frame < first + note["core:sample_count"].toInteger())
                labels.push_back(note["core:label"].toString());
        }
        last = 0;
        ASSERT_FALSE(labels.empty()) << frame;
        std::sort(labels.begin(), labels.end());
        for (std::size_t k = 0; k < labels.size(); ++k)
            EXPECT_EQ(labels[k], QStringLiteral("peak %1").arg(k)) << frame;
    }
}

// --dump --csv: a row per frame after the header, with the frame's time
// where the capture's times name it; the peaks are those --dump reports.
TEST(DumpCsv, RowsCarryTheFramesTimesAndPeaks) {
    QTemporaryDir dir;
    const QString capture = dir.filePath("two.cap");
    WriteFile(capture, Bytes{0x41} + ToneFrame(100) + ToneFrame(-50, true));
    std::ofstream(capture.toStdString() + ".times")
        << "# times\n"
        << 1 + FRAME_BYTES << " 2026-12-15T15:50:00.5Z\n";
    std::FILE* out = std::tmpfile();
    ASSERT_EQ(RunDumpCsv(capture.toStdString(), false, out, stderr), 0);
    const QStringList lines = QString::fromStdString(Read(out)).split('\n');
    std::fclose(out);
    ASSERT_EQ(lines.size(), 4) << "one header, two rows, the last newline";
    EXPECT_TRUE(lines[1].startsWith("1,2026-12-15T15:50:00.5Z,253.90625,24.7955322265625,"))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("2,,63.476563,-3.0994")) << lines[2].toStdString();
}

// Times copied from another recording are refused by both jobs with one
// line naming the line at fault, and the frames go out without times.
TEST(ForeignTimes, DumpCsvAndExportSayWhyAndUseNone) {
    QTemporaryDir dir;
    const QString capture = dir.filePath("two.cap");
    WriteFile(capture, Bytes{0x41} + ToneFrame(100) + ToneFrame(-50));
    // Written for a recording that began at a frame's start.
    std::ofstream(capture.toStdString() + ".times")
        << "# times\n"
        << FRAME_BYTES << " 2026-12-15T15:50:00.5Z\n"
        << 2 * FRAME_BYTES << " 2026-12-15T15:50:00.8Z\n";
    const std::string reason = capture.toStdString() +
                               ".times line 2: no frame of the capture ends at byte " +
                               std::to_string(FRAME_BYTES);

    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_EQ(RunDumpCsv(capture.toStdString(), false, out, err), 0);
    EXPECT_EQ(Read(err), "vantor: " + reason +
                             "; the rows have no times\nvantor: 2 frames, 12295 bytes read, 1 "
                             "bytes skipped\n");
    const QStringList lines = QString::fromStdString(Read(out)).split('\n');
    std::fclose(out);
    std::fclose(err);
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith("1,,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("2,,")) << lines[2].toStdString();

    err = std::tmpfile();
    std::FILE* report = std::tmpfile();
    const QString base = dir.filePath("out");
    ASSERT_EQ(RunExport(capture.toStdString(), base.toStdString(), {}, report, err), 0);
    EXPECT_EQ(Read(err), "vantor: " + reason + "; the frames are written without times\n");
    std::fclose(report);
    std::fclose(err);
    QFile meta(base + ".sigmf-meta");
    ASSERT_TRUE(meta.open(QIODevice::ReadOnly));
    const QJsonArray captures = QJsonDocument::fromJson(meta.readAll())["captures"].toArray();
    ASSERT_EQ(captures.size(), 2);
    for (const QJsonValue& segment : captures)
        EXPECT_FALSE(segment.toObject().contains("core:datetime"));
}

// The captioned picture is the plain one with a strip beneath that says
// what it shows; the plain picture stays as it was.
TEST(CaptionedPicture, IsThePlainPictureOverACaptionStrip) {
    InEnglish english;
    QTemporaryDir dir;
    const std::string demo = std::string(VANTOR_TEST_DATA) + "/demo_tones.bin";
    const QString plainPath = dir.filePath("plain.png");
    const QString captionedPath = dir.filePath("captioned.png");
    ASSERT_EQ(RunScreenshot(plainPath.toStdString(), demo, 468, 478, stderr), 0);
    ASSERT_EQ(
        RunScreenshot(captionedPath.toStdString(), demo, 468, 478, stderr, DisplaySettings(), true),
        0);
    const QImage plain(plainPath);
    const QImage captioned(captionedPath);
    ASSERT_FALSE(plain.isNull());
    ASSERT_EQ(captioned.width(), plain.width());
    ASSERT_GT(captioned.height(), plain.height());
    EXPECT_EQ(captioned.copy(plain.rect()).convertToFormat(QImage::Format_RGB32),
              plain.convertToFormat(QImage::Format_RGB32));
    int lit = 0;
    for (int y = plain.height(); y < captioned.height(); ++y)
        for (int x = 0; x < captioned.width(); ++x)
            lit += qGray(captioned.pixel(x, y)) > 128 ? 1 : 0;
    EXPECT_GT(lit, 100) << "the caption's text is drawn";

    CVantorDlg dlg;
    const Bytes narrow = ToneFrame(30, true);
    dlg.Feed(narrow.data(), static_cast<int>(narrow.size()));
    const QStringList lines =
        CaptionLines(dlg.Stream(), dlg.Canvas().View(), dlg.Display(), "demo_tones.bin");
    auto* color = dlg.findChild<QSlider*>(QStringLiteral("color"));
    ASSERT_NE(color, nullptr);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith("UTC   source demo_tones.bin   span 63.476563 kHz"))
        << lines[0].toStdString();
    EXPECT_EQ(lines[1], "shown -31.738 to 31.676 kHz   scope gain ×1   colour offset " +
                            QString::number(color->value()));
    DisplaySettings display = dlg.Display();
    display.colorMap = ColorMap::Viridis;
    dlg.ApplyDisplay(display);
    EXPECT_TRUE(CaptionLines(dlg.Stream(), dlg.Canvas().View(), dlg.Display(), "x")[1].endsWith(
        "   colour map: viridis"))
        << "a colour map other than the default is named";
}

} // namespace
