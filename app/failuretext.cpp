#include "app/failuretext.h"

#include "link/tcpsource.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <netdb.h>

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("FailureText", text);
}

QString Reason(const LinkFailure& failure) {
    switch (failure.kind) {
    case LinkFailure::None:
        return {};
    case LinkFailure::NoSuchDevice:
        return Tr(QT_TRANSLATE_NOOP("FailureText", "デバイスがありません"));
    case LinkFailure::PermissionDenied:
        return Tr(QT_TRANSLATE_NOOP("FailureText", "アクセスが拒否されました"));
    case LinkFailure::Busy:
        return Tr(QT_TRANSLATE_NOOP("FailureText", "他のプログラムが使用中です"));
    case LinkFailure::NotSerialDevice:
        return Tr(QT_TRANSLATE_NOOP("FailureText", "シリアルデバイスではありません"));
    case LinkFailure::SettingsRefused:
        return Tr(QT_TRANSLATE_NOOP("FailureText", "ドライバが通信設定を受け付けません"));
    case LinkFailure::BadAddress:
        return Tr(QT_TRANSLATE_NOOP(
            "FailureText", "ポート番号、デバイスのパス、tcp:ホスト:ポートのいずれでもありません"));
    case LinkFailure::NoPortGiven:
        return Tr(QT_TRANSLATE_NOOP(
            "FailureText",
            "ポートを入力してください: 番号、デバイスのパス、tcp:ホスト:ポートのいずれか"));
    case LinkFailure::Unresolved:
        return Tr(QT_TRANSLATE_NOOP("FailureText", "ホスト名を解決できません (%1)"))
            .arg(QString::fromLocal8Bit(gai_strerror(failure.code)));
    case LinkFailure::HungUp:
        return Tr(QT_TRANSLATE_NOOP("FailureText", "デバイスが切断されました"));
    case LinkFailure::ClosedByPeer:
        return Tr(QT_TRANSLATE_NOOP("FailureText", "サーバーが接続を閉じました"));
    case LinkFailure::System:
        break;
    }
    if (failure.code == ETIMEDOUT)
        return Tr(QT_TRANSLATE_NOOP("FailureText", "%1 秒以内に応答がありません"))
            .arg(CTcpSource::CONNECT_TIMEOUT_MS / 1000);
    if (failure.code == ECONNREFUSED)
        return Tr(QT_TRANSLATE_NOOP("FailureText", "接続を拒否されました"));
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
