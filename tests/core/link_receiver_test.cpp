// The frame receiver on its own: a byte stream in any split, with damage,
// becomes decoded frames with their spans, and what it could not use is
// counted.
#include "link/frame_receiver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The first n bytes, or all but the last -n.
Bytes Head(const Bytes& bytes, int n) {
    const int size = static_cast<int>(bytes.size());
    return Bytes(bytes.begin(), bytes.begin() + (n >= 0 ? n : size + n));
}

Bytes Tail(const Bytes& bytes, int from) {
    return Bytes(bytes.begin() + from, bytes.end());
}

// A frame whose first sample names it: re = id, im = -id, the rest a ramp.
Bytes Frame(int id, bool narrow = false) {
    SampleBlock block{};
    for (int i = 1; i < SAMPLES_PER_FRAME; ++i) {
        block.re[i] = i;
        block.im[i] = -i / 4.0;
    }
    block.re[0] = id;
    block.im[0] = -id;
    Bytes frame(FRAME_BYTES);
    EncodeFrame(block, narrow, frame.data());
    return frame;
}

Bytes Garbage() {
    return Bytes{'x', 0x0D, 0x0A, 0x03, 0x0D, 0xFF, 0x0A, 0x0D};
}

// The frame with a sync word written into its payload, between samples.
Bytes WithSyncInPayload(Bytes frame, bool narrow) {
    WriteSync(narrow, frame.data() + SYNC_BYTES + 600);
    return frame;
}

struct Delivered {
    int id;
    int narrow;
    bool operator==(const Delivered&) const = default;
};

void PrintTo(const Delivered& d, std::ostream* os) {
    *os << "{" << d.id << (d.narrow ? ", narrow}" : ", wide}");
}

// Records what the receiver hands on, and checks that each block decoded.
struct Recorder {
    std::vector<Delivered> frames;
    bool rampIntact = true;

    CFrameReceiver::FrameHandler Handler() {
        return [this](const SampleBlock& block, int narrow) {
            frames.push_back({static_cast<int>(block.re[0]), narrow});
            // Damage in these cases sits at sample 100 and in the last one.
            rampIntact = rampIntact && block.im[0] == -block.re[0] && block.re[500] == 500 &&
                         block.im[7] == -7 / 4.0;
        };
    }
};

struct StreamCase {
    const char* name;
    std::vector<Bytes> calls; // one Feed call each
    std::vector<Delivered> frames;
    int narrowAtEnd;
    std::vector<int> perCall; // frames delivered after each call, if checked
    long long skipped = 0;    // bytes thrown away while hunting
    long cutShort = 0;        // frames a sync word cut into
};

std::vector<StreamCase> StreamCases() {
    const Bytes a = Frame(1);
    const Bytes b = Frame(2);
    const Bytes c = Frame(3);
    const Bytes n = Frame(4, true);
    return {
        {"clean frames back to back", {a + b + c}, {{1, 0}, {2, 0}, {3, 0}}, 0, {}},
        {"garbage before the first sync", {Garbage() + a}, {{1, 0}}, 0, {}, 8},
        {"stream starting inside a frame", {Tail(a, 500) + b}, {{2, 0}}, 0, {}, FRAME_BYTES - 500},
        {"sync word split across calls",
         {Head(a, 1), Tail(Head(a, 2), 1), Tail(a, 2)},
         {{1, 0}},
         0,
         {0, 0, 1}},
        {"payload split across calls",
         {Head(a, 1000), Tail(Head(a, 4000), 1000), Tail(a, 4000)},
         {{1, 0}},
         0,
         {0, 0, 1}},
        {"one call completes two frames",
         {Head(a, 3000), Tail(a, 3000) + b + Head(c, 100)},
         {{1, 0}, {2, 0}},
         0,
         {0, 2}},
        // A short frame takes the start of the next frame as its payload;
        // the sync word in it is found once the register holds it whole.
        {"one byte short, then sync", {Head(a, -1) + b}, {{1, 0}, {2, 0}}, 0, {}, 0, 1},
        {"two bytes short, then sync", {Head(a, -2) + b}, {{1, 0}, {2, 0}}, 0, {}, 0, 1},
        // Three short: the whole next sync word is payload, so b is lost too.
        {"three bytes short, then sync",
         {Head(a, -3) + b + c},
         {{1, 0}, {3, 0}},
         0,
         {},
         PAYLOAD_BYTES,
         1},
        {"sync pattern inside a payload",
         {WithSyncInPayload(a, false) + b},
         {{1, 0}, {2, 0}},
         0,
         {},
         0,
         1},
        {"narrow sync pattern inside a wide payload",
         {WithSyncInPayload(a, true)},
         {{1, 0}},
         0,
         {},
         0,
         1},
        {"narrow span", {n}, {{4, 1}}, 1, {}},
        {"span change between frames", {a + n + b}, {{1, 0}, {4, 1}, {2, 0}}, 0, {}},
        {"span change in the middle of a call's split",
         {a + Head(n, 2), Tail(n, 2)},
         {{1, 0}, {4, 1}},
         1,
         {1, 2}},
        // The last two bytes may still begin a sync word: not skipped yet.
        {"nothing but garbage", {Garbage(), Garbage()}, {}, 0, {0, 0}, 14},
        {"one stray byte between frames", {a + Bytes{0x55} + b}, {{1, 0}, {2, 0}}, 0, {}, 1},
        // A frame a sync word cuts into twice is counted once.
        {"sync inside a payload and at its end",
         {WithSyncInPayload(Head(a, -2), true) + b},
         {{1, 0}, {2, 0}},
         0,
         {},
         0,
         1},
    };
}

class ReceiverStream : public testing::TestWithParam<StreamCase> {};

TEST_P(ReceiverStream, DeliversTheExpectedFrames) {
    const StreamCase& c = GetParam();
    Recorder recorder;
    CFrameReceiver receiver(recorder.Handler());
    for (std::size_t i = 0; i < c.calls.size(); ++i) {
        receiver.Feed(c.calls[i].data(), static_cast<int>(c.calls[i].size()));
        if (!c.perCall.empty()) {
            EXPECT_EQ(static_cast<int>(recorder.frames.size()), c.perCall[i]) << "after call " << i;
        }
    }
    EXPECT_EQ(recorder.frames, c.frames);
    EXPECT_TRUE(recorder.rampIntact);
    EXPECT_EQ(receiver.FramesCompleted(), static_cast<long>(c.frames.size()));
    EXPECT_EQ(receiver.NarrowSpan(), c.narrowAtEnd);
    EXPECT_EQ(receiver.BytesSkipped(), c.skipped);
    EXPECT_EQ(receiver.FramesCutShort(), c.cutShort);
    long long fed = 0;
    for (const Bytes& call : c.calls)
        fed += static_cast<long long>(call.size());
    EXPECT_EQ(receiver.BytesFed(), fed);
}

// The same stream in pieces of any size gives the same frames: pieces of
// one byte, of sizes that straddle sync words and frames, and whole.
TEST_P(ReceiverStream, AnySplitGivesTheSameFrames) {
    const StreamCase& c = GetParam();
    Bytes stream;
    for (const Bytes& call : c.calls)
        stream = stream + call;
    for (int piece : {1, 2, 3, 5, 1000, FRAME_BYTES - 1, FRAME_BYTES + 1}) {
        Recorder recorder;
        CFrameReceiver receiver(recorder.Handler());
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            const int n = static_cast<int>(std::min<std::size_t>(piece, stream.size() - at));
            receiver.Feed(stream.data() + at, n);
        }
        EXPECT_EQ(recorder.frames, c.frames) << "pieces of " << piece;
        EXPECT_EQ(receiver.NarrowSpan(), c.narrowAtEnd) << "pieces of " << piece;
        EXPECT_EQ(receiver.BytesSkipped(), c.skipped) << "pieces of " << piece;
        EXPECT_EQ(receiver.FramesCutShort(), c.cutShort) << "pieces of " << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, ReceiverStream, testing::ValuesIn(StreamCases()),
                         [](const testing::TestParamInfo<StreamCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(Receiver, StateAroundOneFrame) {
    CFrameReceiver receiver;
    const Bytes a = Frame(9, true);
    EXPECT_EQ(receiver.State(), RX_HUNT);
    EXPECT_EQ(receiver.NarrowSpan(), 0) << "the wide span applies before the first sync word";

    // The span is known from the sync word on, before the payload is in.
    receiver.Feed(a.data(), SYNC_BYTES);
    EXPECT_EQ(receiver.State(), RX_PAYLOAD);
    EXPECT_EQ(receiver.Count(), 0);
    EXPECT_EQ(receiver.NarrowSpan(), 1);
    EXPECT_EQ(receiver.SyncShift(), SYNC_NARROW);

    receiver.Feed(a.data() + SYNC_BYTES, PAYLOAD_BYTES);
    EXPECT_EQ(receiver.State(), RX_HUNT);
    EXPECT_EQ(receiver.Count(), PAYLOAD_BYTES) << "the count stays until the next byte";
    EXPECT_EQ(receiver.SyncShift(),
              (a[FRAME_BYTES - 3] << 16) | (a[FRAME_BYTES - 2] << 8) | a[FRAME_BYTES - 1])
        << "the register holds the payload's last three bytes";
    EXPECT_EQ(receiver.Samples().re[0], 9.0);
    const unsigned char next = 0x55;
    receiver.Feed(&next, 1);
    EXPECT_EQ(receiver.Count(), 0);
    EXPECT_EQ(receiver.SyncShift(),
              ((a[FRAME_BYTES - 2] << 16) | (a[FRAME_BYTES - 1] << 8) | 0x55));
}

TEST(Receiver, ResetStartsTheHuntAfreshAndKeepsTheSpan) {
    CFrameReceiver receiver;
    const Bytes n = Frame(1, true);
    receiver.Feed(n.data(), 1000);
    receiver.Reset();
    EXPECT_EQ(receiver.State(), RX_HUNT);
    EXPECT_EQ(receiver.Count(), 0);
    EXPECT_EQ(receiver.SyncShift(), 0);
    EXPECT_EQ(receiver.NarrowSpan(), 1);
    // Two bytes of a sync word before a reset do not combine with one after.
    const Bytes a = Frame(2);
    receiver.Feed(a.data(), 2);
    receiver.Reset();
    receiver.Feed(a.data() + 2, FRAME_BYTES - 2);
    EXPECT_EQ(receiver.FramesCompleted(), 0);
}

TEST(Receiver, NothingHappensForEmptyCalls) {
    Recorder recorder;
    CFrameReceiver receiver(recorder.Handler());
    const Bytes a = Frame(1);
    receiver.Feed(a.data(), 0);
    receiver.Feed(a.data(), -5);
    EXPECT_EQ(receiver.SyncShift(), 0);
    EXPECT_EQ(receiver.State(), RX_HUNT);
    EXPECT_TRUE(recorder.frames.empty());
}

} // namespace
