#pragma once
// The page's files: each path the service answers and where its bytes are.
// Nothing else is served; nothing is read from the disk.
#include <QByteArray>
#include <QString>
#include <optional>

struct PageFile {
    QByteArray body;
    QByteArray contentType;
};

// The file at an exact request path ("/", "/page.js", ...), or none.
std::optional<PageFile> FindPageFile(const QString& path);
