// Following hamlib's dummy rig behind its own daemon (rigctld -m 1) on a
// loopback port: a frequency set on the rig reaches the follower, and the
// rig going away and coming back is told.
#include "net_support.h"
#include "remote/net/rigfollower.h"
#include "rig_daemon.h"

#include <QElapsedTimer>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

namespace {

TEST(RigFollower, FollowsTheDummyRigAndToldWhenItGoesAndComesBack) {
    RigDaemon rig;
    if (rig.rigctld.isEmpty() || rig.rigctl.isEmpty())
        GTEST_SKIP() << "rigctld and rigctl (Debian libhamlib-utils) are not installed";
    ASSERT_NE(rig.port, 0);
    ASSERT_TRUE(rig.Start());

    CRigFollower follower;
    std::optional<double> centre;
    QElapsedTimer sinceTuned;
    qint64 followedAfterMs = -1;
    QObject::connect(&follower, &CRigFollower::FrequencyChanged, [&](double hz) {
        centre = hz;
        if (hz == 433920000.0 + 10700000.0 && followedAfterMs < 0 && sinceTuned.isValid())
            followedAfterMs = sinceTuned.elapsed();
    });
    std::string error;
    ASSERT_TRUE(follower.Follow("127.0.0.1:" + std::to_string(rig.port), 10700000.0, &error))
        << error;
    ASSERT_TRUE(ServeUntil([&] { return centre.has_value(); }));
    EXPECT_EQ(follower.CurrentState(), CRigFollower::State::Following);

    sinceTuned.start();
    ASSERT_TRUE(rig.Tune(433920000.0));
    EXPECT_TRUE(ServeUntil([&] { return centre == 433920000.0 + 10700000.0; }));
    std::printf("followed the rig %lld ms after it was tuned (polling every %d ms)\n",
                static_cast<long long>(followedAfterMs), CRigFollower::POLL_MS);

    // The daemon goes: the rig is lost and the centre stays.
    rig.Stop();
    EXPECT_TRUE(ServeUntil([&] { return follower.CurrentState() == CRigFollower::State::Lost; }));
    EXPECT_FALSE(follower.LostReason().empty());
    EXPECT_EQ(centre, 433920000.0 + 10700000.0);

    // It comes back (a fresh dummy rig, on its own frequency): followed again.
    ASSERT_TRUE(rig.Start());
    EXPECT_TRUE(
        ServeUntil([&] { return follower.CurrentState() == CRigFollower::State::Following; }));
    EXPECT_TRUE(follower.LostReason().empty());
    ASSERT_TRUE(rig.Tune(145500000.0));
    EXPECT_TRUE(ServeUntil([&] { return centre == 145500000.0 + 10700000.0; }));
}

TEST(RigFollower, RefusesWhatIsNoHostAndPort) {
    CRigFollower follower;
    std::string error;
    for (const char* bad : {"", "localhost", "localhost:", "127.0.0.1:0", "::1:4532"}) {
        EXPECT_FALSE(follower.Follow(bad, 0.0, &error)) << bad;
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
}

// A server that answers nothing but keeps the connection: lost after the
// reply timeout, not followed forever.
TEST(RigFollower, ARigThatNeverAnswersIsLost) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    CRigFollower follower;
    std::string error;
    ASSERT_TRUE(follower.Follow("127.0.0.1:" + std::to_string(silent.serverPort()), 0.0, &error));
    EXPECT_TRUE(ServeUntil([&] { return follower.CurrentState() == CRigFollower::State::Lost; }));
    EXPECT_NE(follower.LostReason().find("no answer"), std::string::npos) << follower.LostReason();
}

} // namespace
