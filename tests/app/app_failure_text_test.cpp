// How every reason a device cannot be opened or is lost reads for the user,
// in both of the window's languages, with and without the node or address it
// concerns.
#include "app/failuretext.h"
#include "app_english.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <netdb.h>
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
     "receiver-pi:7000: ホスト名を解決できません (%s)",
     "receiver-pi:7000: cannot resolve the host name (%s)"},
    {LinkFailure::Unresolved, EAI_AGAIN, "", "", "ホスト名を解決できません (%s)",
     "cannot resolve the host name (%s)"},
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
    // A rare error: the system's own words.
    {LinkFailure::System, EOVERFLOW, "", "/dev/ttyUSB0", "/dev/ttyUSB0: %s", "/dev/ttyUSB0: %s"},
    {LinkFailure::System, ENETUNREACH, "", "", "%s", "%s"},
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

TEST(FailureText, EveryReasonInEnglish) {
    const InEnglish english;
    for (const Row& row : kRows) {
        EXPECT_EQ(FailureText(FailureOf(row)).toStdString(),
                  Expected(row, row.english).toStdString())
            << "kind " << row.kind << ", code " << row.code << ", subject '" << row.subject << "'";
    }
}

} // namespace
