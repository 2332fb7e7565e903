#include "app/program/imagefile.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

QByteArray ImageFormatFor(const QString& path, QString* error) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty())
        return QByteArrayLiteral("png");
    const QByteArray format = suffix.toLatin1();
    if (QImageWriter::supportedImageFormats().contains(format))
        return format;
    *error = QStringLiteral("no image format for the extension .%1 (try .png)").arg(suffix);
    return {};
}

bool WriteImageFile(const QImage& image, const std::string& path, const QByteArray& format,
                    QString* error) {
    // Opened by its bytes: a name need not be UTF-8 text. O_EXCL: a file
    // that exists (or a link by that name) is never replaced, so the unlink
    // on failure below only ever removes what this call created.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        *error = errno == EEXIST ? QStringLiteral("it exists; a file is never replaced")
                                 : QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    QFile file;
    file.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    QImageWriter writer(&file, format);
    if (!writer.write(image) || !file.flush()) {
        *error = writer.error() != QImageWriter::UnknownError ? writer.errorString()
                                                              : file.errorString();
        file.close();
        ::unlink(path.c_str());
        return false;
    }
    return true;
}
