// The remote-control port over loopback connections: replies, clients that
// misbehave, many clients, and hamlib's own client.
#include "../remote/fake_target.h"
#include "net_support.h"
#include "remote/filename.h"
#include "remote/net/remoteserver.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <random>

namespace {

struct Served : testing::Test {
    CFakeTarget target;
    CRemoteServer server{target};

    void SetUp() override {
        target.levels = {10.0, 51.44, -3.0};
        std::string error;
        ASSERT_TRUE(server.Listen("0", &error)) << error;
        ASSERT_NE(server.Port(), 0);
    }
};

TEST_F(Served, ListensOnLoopbackUnlessToldOtherwise) {
    EXPECT_EQ(server.Address(), QHostAddress(QHostAddress::LocalHost));
    CFakeTarget other;
    CRemoteServer v6(other);
    std::string error;
    if (v6.Listen("[::1]:0", &error)) {
        EXPECT_EQ(v6.Address(), QHostAddress(QHostAddress::LocalHostIPv6));
    }
    for (const char* bad : {"", "x", "70000", "127.0.0.1:", "localhost:0", "1.2.3:0", "::1:0"}) {
        CRemoteServer refused(other);
        EXPECT_FALSE(refused.Listen(bad, &error)) << bad;
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
}

TEST_F(Served, RepliesInOrderAndClosesOnQuit) {
    WhileServing([&] {
        CTestClient client;
        ASSERT_TRUE(client.Connect(server.Port()));
        ASSERT_TRUE(client.Send("f\nF 145000000\nf\nl STRENGTH\nxyz\n\\get_levels\n"));
        EXPECT_EQ(client.ReadLines(6), "0\nRPRT 0\n145000000\n51.4\nRPRT 1\n10.00 51.44 -3.00\n");
        ASSERT_TRUE(client.Send("q\nF 1\n"));
        EXPECT_TRUE(client.ReadsEnd());
    });
    EXPECT_EQ(target.centre, 145000000.0);
    EXPECT_TRUE(ServeUntil([&] { return server.Clients() == 0; }));
}

TEST_F(Served, AMebibyteWithoutALineEndIsRefusedAndTheConnectionGoesOn) {
    WhileServing([&] {
        CTestClient client;
        ASSERT_TRUE(client.Connect(server.Port()));
        ASSERT_TRUE(client.Send(std::string(1 << 20, 'F')));
        ASSERT_TRUE(client.Send("\nf\n"));
        EXPECT_EQ(client.ReadLines(2), "RPRT 1\n0\n");
    });
}

TEST_F(Served, FiftyClientsComeAndGoWhileOthersAreServed) {
    WhileServing([&] {
        CTestClient steady;
        ASSERT_TRUE(steady.Connect(server.Port()));
        std::vector<std::thread> threads;
        for (int i = 0; i < 50; ++i) {
            threads.emplace_back([&, i] {
                CTestClient client;
                ASSERT_TRUE(client.Connect(server.Port()));
                if (i % 3 == 0)
                    return; // leaves without a word
                ASSERT_TRUE(client.Send("f\n"));
                EXPECT_EQ(client.ReadLines(1), "0\n");
                // Leaves mid-line: the unfinished command is never run.
                client.Send("F 99");
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        ASSERT_TRUE(steady.Send("f\n"));
        EXPECT_EQ(steady.ReadLines(1), "0\n");
    });
    EXPECT_TRUE(ServeUntil([&] { return server.Clients() == 0; }));
    EXPECT_EQ(target.centre, 0.0);
}

TEST_F(Served, ALineSentJustBeforeLeavingIsRun) {
    WhileServing([&] {
        CTestClient client;
        ASSERT_TRUE(client.Connect(server.Port()));
        ASSERT_TRUE(client.Send("F 433920000\n"));
    });
    EXPECT_TRUE(ServeUntil([&] { return target.centre == 433920000.0; }));
}

TEST_F(Served, AClientThatNeverReadsIsDropped) {
    std::string levels;
    for (int i = 0; i < 1024; ++i)
        target.levels.push_back(-100.0 + i * 0.01);
    WhileServing([&] {
        CTestClient greedy;
        ASSERT_TRUE(greedy.Connect(server.Port()));
        // Several mebibytes of replies asked for, none read.
        std::string asks;
        for (int i = 0; i < 1000; ++i)
            asks += "\\get_levels\n";
        greedy.Send(asks);
        // Another client is still served meanwhile.
        CTestClient other;
        ASSERT_TRUE(other.Connect(server.Port()));
        ASSERT_TRUE(other.Send("f\n"));
        EXPECT_EQ(other.ReadLines(1), "0\n");
        EXPECT_TRUE(greedy.ReadsEnd());
    });
    EXPECT_TRUE(ServeUntil([&] { return server.Clients() == 0; }));
}

// A client flooding the port with commands does not keep the others
// waiting until its flood is through: the event loop serves everyone in
// turn.
TEST_F(Served, AFloodDoesNotKeepOthersWaiting) {
    constexpr int kFlood = 200000;
    WhileServing([&] {
        CTestClient flooder;
        ASSERT_TRUE(flooder.Connect(server.Port()));
        std::atomic<int> answered = 0;
        std::atomic<bool> readerDone = false;
        std::thread reader([&] {
            while (answered < kFlood) {
                const std::string part = flooder.ReadLines(1);
                if (part.empty())
                    break;
                answered += static_cast<int>(std::count(part.begin(), part.end(), '\n'));
            }
            readerDone = true;
        });
        std::thread sender([&] {
            std::string lines;
            for (int i = 0; i < kFlood; ++i)
                lines += "f\n";
            flooder.Send(lines);
        });
        while (answered == 0 && !readerDone)
            std::this_thread::yield();
        CTestClient other;
        ASSERT_TRUE(other.Connect(server.Port()));
        ASSERT_TRUE(other.Send("f\n"));
        EXPECT_EQ(other.ReadLines(1), "0\n");
        EXPECT_LT(answered, kFlood);
        sender.join();
        reader.join();
        EXPECT_EQ(answered, kFlood);
    });
}

TEST_F(Served, RandomLinesGetRepliesAndLeaveTheProgramUnharmed) {
    std::mt19937 random(7356);
    std::string bytes;
    for (int i = 0; i < 10000; ++i) {
        std::string line;
        const int n = random() % 40;
        for (int k = 0; k < n; ++k) {
            const char c = static_cast<char>(random() % 256);
            line += c == '\n' ? ' ' : c;
        }
        // A first word "q" or "Q" would close the connection early.
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && (line[first] == 'q' || line[first] == 'Q'))
            line[first] = 'x';
        bytes += line + '\n';
    }
    WhileServing([&] {
        CTestClient client;
        ASSERT_TRUE(client.Connect(server.Port()));
        std::thread reader([&] {
            // Every reply ends its line; read them all, then the last "f".
            const std::string replies = client.ReadLines(INT_MAX);
            (void)replies;
        });
        ASSERT_TRUE(client.Send(bytes + "F 145000000\nq\n"));
        reader.join();
    });
    EXPECT_EQ(target.centre, 145000000.0);
    for (const std::string& name : target.screenshots)
        EXPECT_TRUE(IsPlainFileName(name)) << name;
}

// hamlib's network client opens against the port, reads and sets the
// frequency and reads the strength as gqrx's users do, and reads the mode
// under a name it knows, with the span as its passband.
TEST_F(Served, HamlibsClientReadsAndSetsTheFrequency) {
    const QString rigctl = QStandardPaths::findExecutable(QStringLiteral("rigctl"));
    if (rigctl.isEmpty())
        GTEST_SKIP() << "rigctl (Debian libhamlib-utils) is not installed";
    target.centre = 100000000.0;
    QProcess process;
    process.start(rigctl, {QStringLiteral("-m"), QStringLiteral("2"), QStringLiteral("-r"),
                           QStringLiteral("127.0.0.1:%1").arg(server.Port()), QStringLiteral("f"),
                           QStringLiteral("F"), QStringLiteral("433920000"), QStringLiteral("f"),
                           QStringLiteral("l"), QStringLiteral("STRENGTH"), QStringLiteral("m")});
    ASSERT_TRUE(ServeUntil([&] { return process.state() == QProcess::NotRunning; }));
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(output.split('\n', Qt::SkipEmptyParts),
              QStringList({"100000000", "433920000", "51", "IQ", "250000"}))
        << output.toStdString();
    EXPECT_EQ(target.centre, 433920000.0);
}

} // namespace
