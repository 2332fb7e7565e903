#include "app/window/appicon.h"

#include <QDir>
#include <QString>

QIcon VantorIcon() {
    // Every size the build put into the resources; the list lives in the build.
    QIcon icon;
    const QDir dir(":/icons");
    for (const QString& name : dir.entryList(QDir::Files))
        icon.addFile(dir.filePath(name));
    return icon;
}
