// The window behind the remote-control port: what a client reads is what
// the window shows, what it sets the window does, the centre frequency in
// the title, the rig followed; and the command line that asks for them.
#include "../remotenet/rig_daemon.h"
#include "app/jobs/dump.h"
#include "app/program/commandline.h"
#include "app/program/remotecontrol.h"
#include "app/window/vantordlg.h"
#include "app_english.h"
#include "app_frames.h"
#include "app_support.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

using V = std::vector<std::string>;

// Parses the window's remote options with the last two arguments fixed, checking each parsed field
// and each refusal below.
TEST(RemoteCommandLine, OptionsForTheWindowOnly) {
    const CommandLine all =
        ParseCommandLine(V{"--remote", "7356", "--center-frequency", "433.92e6", "--follow-rig",
                           "rig:4532", "--rig-offset", "-10.7e6"},
                         100, 100);
    EXPECT_EQ(all.error, "");
    EXPECT_EQ(all.mode, CommandLine::Run);
    EXPECT_EQ(all.remote, "7356");
    EXPECT_EQ(all.centerFrequency, 433.92e6);
    EXPECT_EQ(all.followRig, "rig:4532");
    EXPECT_EQ(all.rigOffset, -10.7e6);
    // A bracketed address with port 0 is accepted alongside --play.
    EXPECT_EQ(ParseCommandLine(V{"--play", "a.cap", "--remote", "[::1]:0"}, 100, 100).error, "");
    // The centre reaches the views in the window, its pictures and the dumps.
    for (const V& args :
         {V{"--center-frequency", "433.92e6"}, V{"--dump", "a", "--center-frequency", "433.92e6"},
          V{"--screenshot", "a.png", "--center-frequency", "433.92e6"}}) {
        const CommandLine line = ParseCommandLine(args, 100, 100);
        EXPECT_EQ(line.error, "") << args.front();
        EXPECT_EQ(line.display.view.centreHz, 433.92e6) << args.front();
    }

    // Each refusal is matched by a substring of its error, so only the quoted part of a message is
    // checked.
    const struct {
        V args;
        const char* error;
    } cases[] = {
        {{"--remote", "x"}, "--remote wants [ADDR:]PORT"},
        {{"--remote", "70000"}, "--remote wants [ADDR:]PORT"},
        {{"--remote", "1", "--remote", "2"}, "each given once"},
        {{"--follow-rig", "4532"}, "--follow-rig wants HOST:PORT"},
        {{"--follow-rig", "h:1", "--rig-offset", "x"}, "--rig-offset wants"},
        {{"--rig-offset", "5"}, "--rig-offset belongs to --follow-rig"},
        {{"--dump", "a", "--remote", "1"}, "belong to the window"},
        {{"--screenshot", "a.png", "--follow-rig", "h:1"}, "belong to the window"},
        {{"--export", "a", "--remote", "1"}, "belong to the window"},
    };
    for (const auto& c : cases) {
        const std::string error = ParseCommandLine(c.args, 100, 100).error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.args.front() << ": " << error;
    }
}

// A client of the test's own: sends lines and waits, turning the event
// loop, for `replyLines` lines back.
class CClient {
public:
    // Connecting is asynchronous; the first write in Ask may be queued by the socket until the
    // connection is made.
    explicit CClient(quint16 port) { m_socket.connectToHost(QHostAddress::LocalHost, port); }

    // Appends everything read so far and returns once the reply holds at least `replyLines` line
    // ends, or the server has closed the connection, whichever comes first.
    std::string Ask(const std::string& lines, int replyLines) {
        m_socket.write(lines.data(), static_cast<qint64>(lines.size()));
        std::string reply;
        EXPECT_TRUE(ProcessEventsUntil([&] {
            reply += m_socket.readAll().toStdString();
            return std::count(reply.begin(), reply.end(), '\n') >= replyLines ||
                   m_socket.state() == QAbstractSocket::UnconnectedState;
        })) << "no whole reply to "
            << lines;
        return reply;
    }

private:
    QTcpSocket m_socket;
};

// The members are built in order and torn down in reverse, so `remote`, which is built over `dlg`,
// goes before the window it serves.
struct RemoteWindow : testing::Test {
    InEnglish english;
    QTemporaryDir folders;
    CVantorDlg dlg;
    // Optional, so it can be built in Start once the options are known.
    std::optional<CWindowRemote> remote;

    // The centre, as --center-frequency gives it, is a view option.
    void Start(RemoteOptions options, std::optional<double> centreHz = std::nullopt) {
        ViewOptions view;
        view.centreHz = centreHz;
        dlg.SetViewOptions(view);
        // Tells the remote whether a centre was given at all, apart from its value.
        options.centreGiven = centreHz.has_value();
        dlg.SetUserFolders(folders.filePath(QStringLiteral("documents")),
                           folders.filePath(QStringLiteral("pictures")));
        ShowAndExpose(dlg);
        // An empty listen address becomes port 0, so the system picks a free port, which the tests
        // then read back through Port().
        if (options.listen.empty())
            options.listen = "0";
        remote.emplace(dlg, options);
        std::string error;
        ASSERT_TRUE(remote->Start(&error)) << error;
    }
};

// The levels a client reads are those --dump --levels gives for the frame
// the window shows.
TEST_F(RemoteWindow, LevelsAreTheDumpsOfTheFrameShown) {
    Start({});
    const QString capture = QStringLiteral(VANTOR_TEST_DATA "/demo_tones.bin");
    const Bytes bytes = ReadBytes(capture);
    const int frames = 7;
    // Only the first seven frames reach the window, so the seventh is the frame it shows.
    dlg.Feed(bytes.data(), frames * FRAME_BYTES);

    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // With levels on, the dump writes one JSON line per frame; the loop below keeps only the
    // characters of line index frames - 1, and stops after seven line ends.
    ASSERT_EQ(RunDump(capture.toStdString(), true, out, err, ViewOptions()), 0);
    std::rewind(out);
    std::string line;
    for (int frame = 0, c; frame < frames && (c = std::fgetc(out)) != EOF;) {
        if (c == '\n')
            ++frame;
        else if (frame == frames - 1)
            line += static_cast<char>(c);
    }
    std::fclose(out);
    std::fclose(err);
    const QJsonArray dumped = QJsonDocument::fromJson(QByteArray::fromStdString(line))
                                  .object()[QStringLiteral("levels")]
                                  .toArray();
    ASSERT_EQ(dumped.size(), 1024);

    CClient client(remote->Port());
    std::istringstream read(client.Ask("\\get_levels\n", 1));
    std::vector<double> levels;
    for (double level; read >> level;)
        levels.push_back(level);
    ASSERT_EQ(levels.size(), 1024u);
    // Each bin may differ from the dump by 0.005 plus a tiny margin for floating error.
    for (int i = 0; i < 1024; ++i)
        ASSERT_NEAR(levels[i], dumped[i].toDouble(), 0.005 + 1e-9) << "bin " << i;

    // The strongest level and the listed peaks come from the same trace.
    const double strongest = *std::max_element(levels.begin(), levels.end());
    const std::string strength = client.Ask("l STRENGTH\n", 1);
    EXPECT_NEAR(std::stod(strength), strongest, 0.051) << strength;
    const std::string peaks = client.Ask("\\get_peaks\n", 4);
    // The reply's first line is the count, 3, followed by one line per peak, hence four lines
    // waited for.
    EXPECT_EQ(peaks.substr(0, 2), "3\n") << peaks;
}

TEST_F(RemoteWindow, SetsWhatTheKeysSetAndNamesTheCentre) {
    // The given centre shows in the title in MHz with six decimals.
    Start({}, 433.92e6);
    EXPECT_TRUE(ProcessEventsUntil([&] {
        return dlg.windowTitle().contains(QStringLiteral("433.920000MHz"));
    })) << dlg.windowTitle().toStdString();
    CClient client(remote->Port());
    // Answered in order: f reads the centre in whole Hz, F sets it and replies RPRT 0, and the
    // second f reads the new value.
    EXPECT_EQ(client.Ask("f\nF 145.8e6\nf\n", 3), "433920000\nRPRT 0\n145800000\n");
    EXPECT_TRUE(ProcessEventsUntil([&] {
        return dlg.windowTitle().contains(QStringLiteral("145.800000MHz"));
    })) << dlg.windowTitle().toStdString();
    // The views draw from the same centre.
    EXPECT_EQ(dlg.Result().options.centreHz, 145.8e6);

    // Three settings in one write get three replies, one line each.
    EXPECT_EQ(client.Ask("\\set_average 16\n\\set_range -20 80\n\\set_markers 612 100\n", 3),
              "RPRT 0\nRPRT 0\nRPRT 0\n");
    const ViewOptions& options = dlg.Result().options;
    EXPECT_EQ(options.average, 16);
    EXPECT_EQ(options.range, (LevelRange{-20, 80}));
    EXPECT_EQ(options.markers, (Markers{612, 100}));
    EXPECT_EQ(client.Ask("\\get_markers\n", 3).substr(0, 8), "2\nA 612 ");
    EXPECT_EQ(client.Ask("\\set_average 0\n", 1), "RPRT 0\n");
    EXPECT_EQ(dlg.Result().options.average, 0);

    // Nothing is received: a recording cannot start, and says so.
    EXPECT_EQ(client.Ask("U RECORD 1\nu RECORD\n", 2), "RPRT 1\n0\n");
}

TEST_F(RemoteWindow, ScreenshotsGoIntoThePicturesFolderAsNewFilesOnly) {
    Start({});
    CClient client(remote->Port());
    // A name without an extension gets .png and lands in the pictures folder.
    EXPECT_EQ(client.Ask("\\screenshot shot\n", 1), "RPRT 0\n");
    const QString pictures = folders.filePath(QStringLiteral("pictures"));
    const QImage shot(QDir(pictures).filePath(QStringLiteral("shot.png")));
    EXPECT_EQ(shot.size(), dlg.grab().size());

    // The same name again is refused with RPRT 1 and a reason, since screenshots only make new
    // files.
    const std::string again = client.Ask("\\screenshot shot.png\n", 1);
    EXPECT_EQ(again.rfind("RPRT 1 ", 0), 0u) << again;
    for (const char* line : {"\\screenshot ../x\n", "\\screenshot /tmp/x\n", "F -5\n", "F abc\n"})
        EXPECT_EQ(client.Ask(line, 1).rfind("RPRT 1", 0), 0u) << line;
    // A mebibyte without a line end, then the window still answers.
    EXPECT_EQ(client.Ask(std::string(1 << 20, 'x') + "\nf\n", 2), "RPRT 1\n0\n");

    // The refused requests wrote nothing: the pictures folder holds only the first shot, and no
    // documents folder was made.
    EXPECT_EQ(QDir(pictures).entryList(QDir::Files), QStringList{QStringLiteral("shot.png")});
    EXPECT_EQ(QDir(folders.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("pictures")});
}

// hamlib's dummy rig tuned through its daemon: the window's centre follows,
// and the title says when the rig is gone.
TEST_F(RemoteWindow, FollowsARigAndSaysWhenItIsGone) {
    // Uses the hamlib tools; the test is skipped when they are not installed.
    RigDaemon rig;
    if (rig.rigctld.isEmpty() || rig.rigctl.isEmpty())
        GTEST_SKIP() << "rigctld and rigctl (Debian libhamlib-utils) are not installed";
    ASSERT_TRUE(rig.Start());
    // No listen address, following the rig at its port, with an offset of 1000 Hz: tuning the rig
    // to 433920000 Hz therefore gives a centre of 433921000 Hz.
    Start({"", "127.0.0.1:" + std::to_string(rig.port), 1000.0});
    ASSERT_TRUE(rig.Tune(433920000.0));
    EXPECT_TRUE(ProcessEventsUntil(
        [&] { return remote->Target().CentreFrequency() == 433921000.0; }, TEST_WAIT_MS));
    EXPECT_TRUE(ProcessEventsUntil(
        [&] { return dlg.windowTitle().contains(QStringLiteral("433.921000MHz")); }));

    // Once the rig is gone, the title says so but keeps the last centre it followed.
    rig.Stop();
    EXPECT_TRUE(ProcessEventsUntil(
        [&] { return dlg.windowTitle().contains(QStringLiteral("cannot be reached")); },
        TEST_WAIT_MS))
        << dlg.windowTitle().toStdString();
    EXPECT_TRUE(dlg.windowTitle().contains(QStringLiteral("433.921000MHz")));
}

} // namespace
