#pragma once
// New files named by date and time (vantor-YYYYMMDD-HHMMSS.cap, .png) in one
// of the user's folders. A name that is taken is never reused: the next free
// one gets a number (vantor-...-2.cap), so two files made within the same
// second both survive.
#include <QDateTime>
#include <QString>

// "vantor-20261215-073500.cap", or with attempt > 1 "vantor-20261215-073500-2.cap".
QString DatedFileName(const QDateTime& when, const QString& extension, int attempt = 1);

// Creates the folder if it is missing, then a new file in it; the open
// descriptor (write only, close-on-exec), its path in *path. -1, with a
// one-line reason in *error, when no new file can be made.
int CreateDatedFile(const QString& folder, const QDateTime& when, const QString& extension,
                    QString* path, QString* error);
