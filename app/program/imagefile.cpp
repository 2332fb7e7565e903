#include "app/program/imagefile.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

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

bool WriteImageFile(const QImage& image, const QString& path, const QByteArray& format,
                    QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = file.errorString();
        return false;
    }
    QImageWriter writer(&file, format);
    if (!writer.write(image) || !file.flush()) {
        *error = writer.error() != QImageWriter::UnknownError ? writer.errorString()
                                                              : file.errorString();
        file.remove();
        return false;
    }
    return true;
}
