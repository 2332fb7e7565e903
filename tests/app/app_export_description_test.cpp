// What an exported recording says of its segments' times: core:datetime is
// when a frame's last byte arrived, and the description says so with the
// time the frame takes on the line, which its samples came before.
#include "app/jobs/export.h"
#include "app_frames.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

TEST(ExportDescription, SaysWhichMomentTheDatetimeIs) {
    QTemporaryDir dir;
    const std::string capture = dir.filePath("one.cap").toStdString();
    const Bytes frame = ToneFrame(100);
    std::ofstream(capture, std::ios::binary)
        .write(reinterpret_cast<const char*>(frame.data()),
               static_cast<std::streamsize>(frame.size()));
    std::ofstream(capture + ".times") << FRAME_BYTES << " 2026-12-15T15:50:00.5Z\n";
    const std::string base = dir.filePath("out").toStdString();
    std::FILE* report = std::tmpfile();
    ASSERT_EQ(RunExport(capture, base, {}, report, stderr), 0);
    std::fclose(report);
    QFile meta(QString::fromStdString(base + ".sigmf-meta"));
    ASSERT_TRUE(meta.open(QIODevice::ReadOnly));
    const QJsonObject document = QJsonDocument::fromJson(meta.readAll()).object();
    EXPECT_EQ(document["captures"][0]["core:datetime"].toString(), "2026-12-15T15:50:00.5Z");
    // 6147 bytes at 23040 bytes a second.
    const QString description = document["global"]["core:description"].toString();
    EXPECT_TRUE(description.contains("the time its last byte was received"))
        << description.toStdString();
    EXPECT_TRUE(description.contains("which takes 0.267 s on the line"))
        << description.toStdString();
}

} // namespace
