#include "app/stream/datedfile.h"

#include "app/strings.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace {

// Names tried within one second before giving up: far more than anyone makes.
constexpr int MAX_ATTEMPTS = 100;

QString Reason(const QString& what, int error) {
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString DatedFileName(const QDateTime& when, const QString& extension, int attempt) {
    QString name = QStringLiteral("vantor-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (attempt > 1)
        name += QLatin1Char('-') + QString::number(attempt);
    return name + QLatin1Char('.') + extension;
}

int CreateDatedFile(const QString& folder, const QDateTime& when, const QString& extension,
                    QString* path, QString* error) {
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        *error = UiText(TEXT_CANNOT_CREATE_FOLDER).arg(QDir::toNativeSeparators(folder));
        return -1;
    }
    for (int attempt = 1; attempt <= MAX_ATTEMPTS; ++attempt) {
        const QString candidate = QDir(folder).filePath(DatedFileName(when, extension, attempt));
        // O_EXCL: the file is ours only if it did not exist, whatever else
        // creates files in the folder meanwhile.
        const int fd = open(QFile::encodeName(candidate).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            *path = candidate;
            return fd;
        }
        if (errno != EEXIST) {
            *error =
                Reason(UiText(TEXT_CANNOT_CREATE).arg(QDir::toNativeSeparators(candidate)), errno);
            return -1;
        }
    }
    *error = UiText(TEXT_NO_FREE_NAME).arg(QDir::toNativeSeparators(folder));
    return -1;
}
