#include "serve/net/pagefiles.h"

#include <QFile>

namespace {

struct Entry {
    const char* path;
    const char* resource;
    const char* contentType;
};

constexpr Entry kPageFiles[] = {
    {"/", ":/page/index.html", "text/html; charset=utf-8"},
    {"/page.css", ":/page/page.css", "text/css; charset=utf-8"},
    {"/page.js", ":/page/page.js", "text/javascript; charset=utf-8"},
    {"/colourmaps.js", ":/page/colourmaps.js", "text/javascript; charset=utf-8"},
};

} // namespace

std::optional<PageFile> FindPageFile(const QString& path) {
    for (const Entry& entry : kPageFiles) {
        if (path != QLatin1String(entry.path))
            continue;
        QFile file(QString::fromLatin1(entry.resource));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return PageFile{file.readAll(), entry.contentType};
    }
    return std::nullopt;
}
