// How every reason a device cannot be opened or is lost, or a capture cannot
// be written or read, reads for the user: one row or more per cause, in both
// of the window's languages, with and without the node, address or file it
// concerns.
#include "app/stream/failuretext.h"
#include "app_english.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <set>
#include <string>

namespace {

struct Row {
    LinkFailure::Kind kind;
    int code;
    const char* group;
    const char* subject;
    // The texts; "%s" stands for the system's own text for the code.
    const char* japanese;
    const char* english;
};

const Row kRows[] = {
    {LinkFailure::None, 0, "", "/dev/ttyUSB0", "", ""},
    {LinkFailure::NoSuchDevice, ENOENT, "", "/dev/ttyUSB0", "/dev/ttyUSB0: デバイスがありません",
     "/dev/ttyUSB0: no such device"},
    {LinkFailure::NoSuchDevice, 0, "", "", "デバイスがありません", "no such device"},
    {LinkFailure::PermissionDenied, EACCES, "dialout", "/dev/ttyUSB0",
     "/dev/ttyUSB0: アクセスが拒否されました\n"
     "グループ「dialout」に参加すると開けます: sudo usermod -aG dialout $USER "
     "(参加後にログインし直してください)",
     "/dev/ttyUSB0: permission denied\n"
     "Join the group \"dialout\" to open it: sudo usermod -aG dialout $USER (then log in again)"},
    {LinkFailure::PermissionDenied, EACCES, "", "/dev/ttyUSB0",
     "/dev/ttyUSB0: アクセスが拒否されました", "/dev/ttyUSB0: permission denied"},
    {LinkFailure::PermissionDenied, EACCES, "uucp", "",
     "アクセスが拒否されました\n"
     "グループ「uucp」に参加すると開けます: sudo usermod -aG uucp $USER "
     "(参加後にログインし直してください)",
     "permission denied\n"
     "Join the group \"uucp\" to open it: sudo usermod -aG uucp $USER (then log in again)"},
    {LinkFailure::Busy, EBUSY, "", "/dev/ttyS0", "/dev/ttyS0: 他のプログラムが使用中です",
     "/dev/ttyS0: busy, in use by another program"},
    {LinkFailure::Busy, EBUSY, "", "", "他のプログラムが使用中です",
     "busy, in use by another program"},
    {LinkFailure::NotSerialDevice, ENOTTY, "", "/dev/null",
     "/dev/null: シリアルデバイスではありません", "/dev/null: not a serial device"},
    {LinkFailure::NotSerialDevice, ENOTTY, "", "", "シリアルデバイスではありません",
     "not a serial device"},
    {LinkFailure::SettingsRefused, 0, "", "/dev/ttyUSB0",
     "/dev/ttyUSB0: ドライバが通信設定を受け付けません",
     "/dev/ttyUSB0: the driver refuses the line settings"},
    {LinkFailure::SettingsRefused, 0, "", "", "ドライバが通信設定を受け付けません",
     "the driver refuses the line settings"},
    {LinkFailure::BadAddress, 0, "", "tcp:no port",
     "tcp:no port: ポート番号、デバイスのパス、tcp:ホスト:ポートのいずれでもありません",
     "tcp:no port: neither a port number, a device path nor tcp:HOST:PORT"},
    {LinkFailure::BadAddress, 0, "", "",
     "ポート番号、デバイスのパス、tcp:ホスト:ポートのいずれでもありません",
     "neither a port number, a device path nor tcp:HOST:PORT"},
    {LinkFailure::Unresolved, EAI_NONAME, "", "receiver-pi:7000",
     "receiver-pi:7000: ホストが見つかりません", "receiver-pi:7000: host not found"},
    {LinkFailure::Unresolved, EAI_NODATA, "", "", "ホストが見つかりません", "host not found"},
    // No resolver reachable: rare, in the resolver's own words.
    {LinkFailure::Unresolved, EAI_AGAIN, "", "", "%s", "%s"},
    {LinkFailure::HungUp, EIO, "", "/dev/ttyUSB0", "/dev/ttyUSB0: デバイスが切断されました",
     "/dev/ttyUSB0: the device was disconnected"},
    {LinkFailure::HungUp, 0, "", "", "デバイスが切断されました", "the device was disconnected"},
    {LinkFailure::ClosedByPeer, 0, "", "receiver-pi:7000",
     "receiver-pi:7000: サーバーが接続を閉じました",
     "receiver-pi:7000: the server closed the connection"},
    {LinkFailure::ClosedByPeer, 0, "", "", "サーバーが接続を閉じました",
     "the server closed the connection"},
    // The connect's time limit, 5 seconds.
    {LinkFailure::System, ETIMEDOUT, "", "receiver-pi:7000",
     "receiver-pi:7000: 5 秒以内に応答がありません",
     "receiver-pi:7000: no answer within 5 seconds"},
    {LinkFailure::System, ETIMEDOUT, "", "", "5 秒以内に応答がありません",
     "no answer within 5 seconds"},
    {LinkFailure::System, ECONNREFUSED, "", "127.0.0.1:7000",
     "127.0.0.1:7000: 接続を拒否されました", "127.0.0.1:7000: connection refused"},
    {LinkFailure::System, ECONNREFUSED, "", "", "接続を拒否されました", "connection refused"},
    {LinkFailure::System, ENETUNREACH, "", "receiver-pi:7000",
     "receiver-pi:7000: ネットワークに到達できません", "receiver-pi:7000: network unreachable"},
    {LinkFailure::System, EHOSTUNREACH, "", "", "ネットワークに到達できません",
     "network unreachable"},
    {LinkFailure::System, ECONNRESET, "", "", "サーバーが接続を閉じました",
     "the server closed the connection"},
    // A connection silent for the network source's limit, 10 seconds.
    {LinkFailure::System, ENODATA, "", "receiver-pi:7000",
     "receiver-pi:7000: 10 秒間何も受信していません",
     "receiver-pi:7000: nothing received for 10 s"},
    // Recording and playback.
    {LinkFailure::System, ENOSPC, "", "/home/u/a.cap", "/home/u/a.cap: ディスクがいっぱいです",
     "/home/u/a.cap: disk full"},
    {LinkFailure::System, EDQUOT, "", "", "ディスクがいっぱいです", "disk full"},
    {LinkFailure::System, EIO, "", "/home/u/a.cap", "/home/u/a.cap: 入出力エラー",
     "/home/u/a.cap: input/output error"},
    {LinkFailure::System, ENOENT, "", "/home/u/a.cap",
     "/home/u/a.cap: ファイルまたはフォルダがありません",
     "/home/u/a.cap: the file or its folder is gone"},
    {LinkFailure::System, ENOTDIR, "", "", "ファイルまたはフォルダがありません",
     "the file or its folder is gone"},
    {LinkFailure::System, EACCES, "", "/home/u/a.cap", "/home/u/a.cap: アクセスが拒否されました",
     "/home/u/a.cap: permission denied"},
    // A rare error: the system's own words.
    {LinkFailure::System, EOVERFLOW, "", "/dev/ttyUSB0", "/dev/ttyUSB0: %s", "/dev/ttyUSB0: %s"},
    {LinkFailure::System, EROFS, "", "", "%s", "%s"},
};

// The system's text for the row's code, where the row shows one.
QString Expected(const Row& row, const char* text) {
    QString expected = QString::fromUtf8(text);
    if (!expected.contains(QStringLiteral("%s")))
        return expected;
    const char* system =
        row.kind == LinkFailure::Unresolved ? gai_strerror(row.code) : std::strerror(row.code);
    EXPECT_GT(std::strlen(system), 0u);
    return expected.replace(QStringLiteral("%s"), QString::fromLocal8Bit(system));
}

LinkFailure FailureOf(const Row& row) {
    LinkFailure failure(row.kind, row.subject, row.code);
    failure.group = row.group;
    return failure;
}

TEST(FailureText, EveryReasonInJapanese) {
    for (const Row& row : kRows) {
        EXPECT_EQ(FailureText(FailureOf(row)).toStdString(),
                  Expected(row, row.japanese).toStdString())
            << "kind " << row.kind << ", code " << row.code << ", subject '" << row.subject << "'";
    }
}

TEST(FailureText, TheTableHoldsEveryCause) {
    std::set<FailureCause> seen;
    for (const Row& row : kRows)
        seen.insert(CauseOf(FailureOf(row)));
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(FailureCause::Other) + 1);
}

TEST(FailureText, JapaneseReasonsHoldNoEnglish) {
    for (const Row& row : kRows) {
        LinkFailure failure = FailureOf(row);
        if (CauseOf(failure) == FailureCause::Other)
            continue;
        failure.subject.clear();
        failure.group.clear();
        // The address form "tcp:ホスト:ポート" names the program's own syntax.
        const QString text = FailureText(failure).remove(QStringLiteral("tcp:"));
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2}"))))
            << text.toStdString();
    }
}

TEST(FailureText, EveryReasonInEnglish) {
    const InEnglish english;
    for (const Row& row : kRows) {
        EXPECT_EQ(FailureText(FailureOf(row)).toStdString(),
                  Expected(row, row.english).toStdString())
            << "kind " << row.kind << ", code " << row.code << ", subject '" << row.subject << "'";
    }
}

// A source with limits of its own names them, not the usual ones.
TEST(FailureText, LimitsTheSourceReached) {
    LinkFailure silent(LinkFailure::System, "receiver-pi:7000", ENODATA);
    silent.seconds = 30;
    LinkFailure slow(LinkFailure::System, "", ETIMEDOUT);
    slow.seconds = 2;
    EXPECT_EQ(FailureText(silent).toStdString(), "receiver-pi:7000: 30 秒間何も受信していません");
    EXPECT_EQ(FailureText(slow).toStdString(), "2 秒以内に応答がありません");
    EXPECT_EQ(DescribeFailure(silent), "receiver-pi:7000: nothing received for 30 s");
    const InEnglish english;
    EXPECT_EQ(FailureText(silent).toStdString(), "receiver-pi:7000: nothing received for 30 s");
    EXPECT_EQ(FailureText(slow).toStdString(), "no answer within 2 seconds");
}

} // namespace
