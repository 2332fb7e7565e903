#include "app/stream/failuretext.h"

#include "link/tcpsource.h"

#include <QCoreApplication>

#include <cstring>
#include <netdb.h>

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("FailureText", text);
}

QString Reason(const LinkFailure& failure) {
    if (failure.kind == LinkFailure::NoPortGiven)
        return Tr(QT_TRANSLATE_NOOP(
            "FailureText",
            "ポートを入力してください: 番号、デバイスのパス、tcp:ホスト:ポートのいずれか"));
    switch (CauseOf(failure)) {
    case FailureCause::None:
        return {};
    case FailureCause::NoSuchDevice:
        return Tr(QT_TRANSLATE_NOOP("FailureText", "デバイスがありません"));
    case FailureCause::PermissionDenied:
        return Tr(QT_TRANSLATE_NOOP("FailureText", "アクセスが拒否されました"));
    case FailureCause::Busy:
        return Tr(QT_TRANSLATE_NOOP("FailureText", "他のプログラムが使用中です"));
    case FailureCause::NotSerialDevice:
        return Tr(QT_TRANSLATE_NOOP("FailureText", "シリアルデバイスではありません"));
    case FailureCause::SettingsRefused:
        return Tr(QT_TRANSLATE_NOOP("FailureText", "ドライバが通信設定を受け付けません"));
    case FailureCause::BadAddress:
        return Tr(QT_TRANSLATE_NOOP(
            "FailureText", "ポート番号、デバイスのパス、tcp:ホスト:ポートのいずれでもありません"));
    case FailureCause::HostNotFound:
        return Tr(QT_TRANSLATE_NOOP("FailureText", "ホストが見つかりません"));
    case FailureCause::ConnectionRefused:
        return Tr(QT_TRANSLATE_NOOP("FailureText", "接続を拒否されました"));
    case FailureCause::TimedOut:
        return Tr(QT_TRANSLATE_NOOP("FailureText", "%1 秒以内に応答がありません"))
            .arg(ConnectTimeoutSeconds(failure));
    case FailureCause::NetworkUnreachable:
        return Tr(QT_TRANSLATE_NOOP("FailureText", "ネットワークに到達できません"));
    case FailureCause::ClosedByPeer:
        return Tr(QT_TRANSLATE_NOOP("FailureText", "サーバーが接続を閉じました"));
    case FailureCause::Silent:
        return Tr(QT_TRANSLATE_NOOP("FailureText", "%1 秒間何も受信していません"))
            .arg(SilenceSeconds(failure));
    case FailureCause::HungUp:
        return Tr(QT_TRANSLATE_NOOP("FailureText", "デバイスが切断されました"));
    case FailureCause::DiskFull:
        return Tr(QT_TRANSLATE_NOOP("FailureText", "ディスクがいっぱいです"));
    case FailureCause::InputOutput:
        return Tr(QT_TRANSLATE_NOOP("FailureText", "入出力エラー"));
    case FailureCause::Removed:
        return Tr(QT_TRANSLATE_NOOP("FailureText", "ファイルまたはフォルダがありません"));
    case FailureCause::Other:
        break;
    }
    // Rare enough to be left in the system's own words.
    if (failure.kind == LinkFailure::Unresolved)
        return QString::fromLocal8Bit(gai_strerror(failure.code));
    return QString::fromLocal8Bit(std::strerror(failure.code));
}

// No group's members may open the node: who may, and what would help.
QString NoGroupAdvice(const LinkFailure& failure) {
    const QString owner = QString::fromLocal8Bit(failure.owner);
    if (failure.serialGroup.empty())
        return Tr(QT_TRANSLATE_NOOP("FailureText",
                                    "開けるのは所有者 %1 だけです。udev ルールでこのデバイスの"
                                    "読み書きをあなたのユーザーに許可してください"))
            .arg(owner);
    return Tr(QT_TRANSLATE_NOOP("FailureText",
                                "開けるのは所有者 %1 だけです。udev ルールでグループ「%2」に"
                                "読み書きを許可し (GROUP=\"%2\", MODE=\"0660\")、そのグループに"
                                "参加してください"))
        .arg(owner, QString::fromLocal8Bit(failure.serialGroup));
}

} // namespace

QString FailureText(const LinkFailure& failure) {
    if (!failure)
        return {};
    const QString reason = Reason(failure);
    QString text =
        failure.subject.empty()
            ? reason
            : QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(failure.subject), reason);
    if (failure.kind == LinkFailure::PermissionDenied && failure.group.empty() &&
        !failure.owner.empty())
        text += QLatin1Char('\n') + NoGroupAdvice(failure);
    if (failure.kind == LinkFailure::PermissionDenied && !failure.group.empty()) {
        const QString group = QString::fromLocal8Bit(failure.group);
        text +=
            QLatin1Char('\n') +
            Tr(QT_TRANSLATE_NOOP("FailureText",
                                 "グループ「%1」に参加すると開けます: sudo usermod -aG %1 $USER "
                                 "(参加後にログインし直してください)"))
                .arg(group);
    }
    return text;
}

QString FailureReasonText(const LinkFailure& failure) {
    LinkFailure unnamed = failure;
    unnamed.subject.clear();
    return FailureText(unnamed);
}
