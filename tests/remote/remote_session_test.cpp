// A client's bytes as they come over a connection: split anywhere, too
// long, flooding, closing.
#include "fake_target.h"
#include "remote/filename.h"
#include "remote/session.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::string TakeAll(CRemoteSession& session, std::string_view bytes) {
    std::string replies;
    EXPECT_EQ(session.Take(bytes, replies), bytes.size());
    return replies;
}

TEST(RemoteSession, LinesSplitAnywhereGiveTheSameReplies) {
    const std::string script = "f\r\nF 145000000\nf\n\nm\nl STRENGTH\n\\get_levels\nf";
    CFakeTarget whole;
    whole.levels = {1.0, 2.0};
    CRemoteSession a(whole);
    const std::string expected = TakeAll(a, script);
    EXPECT_EQ(expected, "0\nRPRT 0\n145000000\nIQ\n250000\n2.0\n1.00 2.00\n");

    for (std::size_t piece : {1u, 2u, 3u, 7u}) {
        CFakeTarget target;
        target.levels = {1.0, 2.0};
        CRemoteSession session(target);
        std::string replies;
        for (std::size_t at = 0; at < script.size(); at += piece)
            replies += TakeAll(session, std::string_view(script).substr(at, piece));
        EXPECT_EQ(replies, expected) << piece;
        // The last "f" never ended: it is not run.
        EXPECT_EQ(target.centre, 145000000.0);
    }
}

TEST(RemoteSession, AnOverlongLineIsRefusedWithoutHoldingIt) {
    CFakeTarget target;
    CRemoteSession session(target);
    // A line of exactly the limit is a line; one byte more is refused.
    EXPECT_EQ(TakeAll(session, std::string(CLineReader::MAX_LINE, 'x') + "\n"), "RPRT 1\n");
    EXPECT_EQ(
        TakeAll(session, "F 145000000" + std::string(CLineReader::MAX_LINE - 11, ' ') + "\r\n"),
        "RPRT 0\n");
    EXPECT_EQ(TakeAll(session, std::string(CLineReader::MAX_LINE + 1, ' ') + "\n"), "RPRT 1\n");

    // A mebibyte without a line end, in pieces as a socket gives them: no
    // reply while it lasts, one refusal when it ends, and the next line runs.
    const std::string chunk(4096, 'F');
    CLineReader reader;
    for (int i = 0; i < 256; ++i) {
        std::string_view bytes = chunk;
        EXPECT_FALSE(reader.Next(bytes));
        EXPECT_LE(reader.Pending(), CLineReader::MAX_LINE + 1);
        EXPECT_EQ(TakeAll(session, chunk), "");
    }
    EXPECT_EQ(TakeAll(session, "\nf\n"), "RPRT 1\n145000000\n");
}

TEST(RemoteSession, QuitEndsTheSessionAndLeavesTheRest) {
    CFakeTarget target;
    CRemoteSession session(target);
    const std::string bytes = "f\nq\nF 145000000\n";
    std::string replies;
    EXPECT_EQ(session.Take(bytes, replies), 4u);
    EXPECT_EQ(replies, "0\n");
    EXPECT_TRUE(session.Closed());
    EXPECT_EQ(session.Take("F 145000000\n", replies), 0u);
    EXPECT_EQ(target.centre, 0.0);
}

TEST(RemoteSession, AtMostTheGivenLinesRunPerTake) {
    CFakeTarget target;
    CRemoteSession session(target);
    std::string bytes;
    for (int i = 0; i < 10; ++i)
        bytes += "f\n";
    std::string replies;
    std::string_view rest = bytes;
    const std::size_t taken = session.Take(rest, replies, 3);
    EXPECT_EQ(taken, 6u);
    EXPECT_EQ(replies, "0\n0\n0\n");
    rest.remove_prefix(taken);
    EXPECT_EQ(session.Take(rest, replies), rest.size());
    EXPECT_EQ(replies.size(), 20u);
}

// Random lines of printable and other bytes: every line gets one reply
// that ends its line, or closes; the program sees only values it allows.
TEST(RemoteSession, RandomLinesGetRepliesAndChangeOnlyWhatTheyMay) {
    std::mt19937 random(29);
    const std::string words[] = {"f",
                                 "F",
                                 "m",
                                 "M",
                                 "l",
                                 "u",
                                 "U",
                                 "V",
                                 "\\set_average",
                                 "\\set_range",
                                 "\\set_markers",
                                 "\\screenshot",
                                 "RECORD",
                                 "STRENGTH",
                                 "-5",
                                 "1e6",
                                 "..",
                                 "/",
                                 "?",
                                 "\\reset"};
    CFakeTarget target;
    target.levels = {1.0};
    for (int i = 0; i < 10000; ++i) {
        std::string line;
        const int parts = random() % 5;
        for (int p = 0; p < parts; ++p) {
            if (random() % 2) {
                line += words[random() % std::size(words)];
            } else {
                const int n = random() % 8;
                for (int k = 0; k < n; ++k)
                    line += static_cast<char>(random() % 256);
            }
            line += ' ';
        }
        // A line end inside the random bytes makes two lines: count the
        // lines the session sees.
        std::erase(line, '\n');
        CRemoteSession session(target);
        std::string replies;
        session.Take(line + "\n", replies);
        if (session.Closed())
            continue;
        EXPECT_TRUE(replies.empty() || replies.back() == '\n');
        for (const std::string& name : target.screenshots)
            ASSERT_TRUE(IsPlainFileName(name)) << name;
        ASSERT_TRUE(target.centre >= 0.0 && target.centre <= 1e15);
        ASSERT_TRUE(target.average == 0 || (target.average >= 2 && target.average <= 1000));
    }
}

TEST(RemoteFileName, PlainNamesOnly) {
    for (const char* name : {"shot.png", "a", "spectrum 2026-01-01.png", "日本.png", "a..b"})
        EXPECT_TRUE(IsPlainFileName(name)) << name;
    const std::string tooLong(MAX_FILE_NAME + 1, 'a');
    for (std::string name :
         {std::string(), std::string("."), std::string(".."), std::string("../x"),
          std::string("/x"), std::string("a/b"), std::string("a\\b"), std::string(".x"),
          std::string("a\tb"), std::string("a\0b", 3), tooLong})
        EXPECT_FALSE(IsPlainFileName(name)) << name;
}

} // namespace
