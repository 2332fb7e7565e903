#pragma once
// Writing the window's picture to a file the user named: the image format
// follows the name's extension, and a failure says why in one line.
#include <QByteArray>
#include <QString>

#include <string>

class QImage;

// The format Qt writes for the file's extension, lower case ("png", "jpg");
// "png" for a name without one. Empty, with the reason in *error, when Qt
// writes no such format.
QByteArray ImageFormatFor(const QString& path, QString* error);

// Writes the picture in that format to the file of that name, given as the
// system's bytes, which must not exist yet. False, with the reason in
// *error (the name exists, no such folder, permission denied, the
// encoder's own), leaving no file behind and an existing one as it was.
bool WriteImageFile(const QImage& image, const std::string& path, const QByteArray& format,
                    QString* error);
