// The --screenshot mode: the window drawn offscreen after a replayed
// capture, one paint per frame, saved with its controls.
#include "app/program/screenshot.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <cstring>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

const std::string DEMO = std::string(VANTOR_TEST_DATA) + "/demo_tones.bin";
constexpr int DEMO_FRAMES = 40;

bool RowIsBlack(const QImage& image, int y) {
    for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) != 0)
            return false;
    return true;
}

TEST(Screenshot, WaterfallHoldsOneLinePerFrame) {
    QTemporaryDir dir;
    const std::string out = dir.filePath("window.png").toStdString();
    ASSERT_EQ(RunScreenshot(out, DEMO, 900, 700, stderr), 0);
    QImage image(QString::fromStdString(out));
    ASSERT_EQ(image.size(), QSize(900, 700));
    // The waterfall starts at half height. Each frame's paint left a line,
    // and saving the picture painted once more; the paint before the first
    // frame drew only zeros, black.
    const int top = 350;
    const int lines = DEMO_FRAMES + 1;
    for (int y = top; y < top + lines; ++y)
        EXPECT_FALSE(RowIsBlack(image, y)) << "line " << y - top;
    for (int y = top + lines; y < 700; ++y)
        ASSERT_TRUE(RowIsBlack(image, y)) << "line " << y - top;
    // The control strip is in the picture, in the window's colour.
    EXPECT_NE(image.pixel(2, 2) & 0xFFFFFF, 0u);
}

TEST(Screenshot, WithoutReplayShowsTheStartState) {
    QTemporaryDir dir;
    const std::string out = dir.filePath("start.png").toStdString();
    ASSERT_EQ(RunScreenshot(out, "", 468, 478, stderr), 0);
    EXPECT_EQ(QImage(QString::fromStdString(out)).size(), QSize(468, 478));
}

TEST(Screenshot, UnreadableReplayOrOutputIsExitCodeTwo) {
    QTemporaryDir dir;
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(RunScreenshot(dir.filePath("a.png").toStdString(),
                            dir.filePath("missing.bin").toStdString(), 200, 200, err),
              2);
    EXPECT_EQ(RunScreenshot(dir.filePath("no/such/dir/a.png").toStdString(), "", 200, 200, err), 2);
    EXPECT_GT(std::ftell(err), 0L);
    std::fclose(err);
}

// The picture's format follows the name, and a picture that cannot be
// written says why, leaving no file.
TEST(Screenshot, FormatFromTheNameAndTheReasonForAFailure) {
    QTemporaryDir dir;
    const QString locked = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkdir(locked));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    const struct {
        QString name;
        int status;
        const char* format; // what the file holds, or the error's end
    } cases[] = {
        {dir.filePath("a.png"), 0, "png"},
        {dir.filePath("b.jpg"), 0, "jpeg"},
        {dir.filePath("c.BMP"), 0, "bmp"},
        {dir.filePath("d"), 0, "png"},
        {dir.filePath("e.xyz"), 2, "no image format for the extension .xyz (try .png)\n"},
        {dir.filePath("no/such/dir/f.png"), 2, ": No such file or directory\n"},
        {locked + "/g.png", 2, ": Permission denied\n"},
    };
    for (const auto& c : cases) {
        if (geteuid() == 0 && c.name.startsWith(locked))
            continue; // root writes anywhere
        std::FILE* err = std::tmpfile();
        EXPECT_EQ(RunScreenshot(c.name.toStdString(), "", 120, 100, err), c.status)
            << c.name.toStdString();
        std::string message(std::ftell(err), '\0');
        std::rewind(err);
        message.resize(std::fread(message.data(), 1, message.size(), err));
        std::fclose(err);
        if (c.status == 0) {
            EXPECT_EQ(QImageReader(c.name).format().toStdString(), c.format);
            EXPECT_EQ(QImage(c.name).size(), QSize(120, 100));
            continue;
        }
        EXPECT_EQ(message.rfind("vantor: cannot write " + c.name.toStdString() + ": ", 0), 0u)
            << message;
        EXPECT_TRUE(message.size() > std::strlen(c.format) &&
                    message.compare(message.size() - std::strlen(c.format), std::string::npos,
                                    c.format) == 0)
            << message;
        EXPECT_FALSE(QFile::exists(c.name)) << c.name.toStdString();
    }
}

// A name that is taken, by a file or by a link to nowhere, stays as it was:
// the picture is refused with the reason, status 2, and nothing is created.
TEST(Screenshot, NeverReplacesAFile) {
    QTemporaryDir dir;
    const QString kept = dir.filePath("kept.png");
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mine");
    }
    const QString link = dir.filePath("link.png");
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), link));
    for (const QString& name : {kept, link}) {
        std::FILE* err = std::tmpfile();
        EXPECT_EQ(RunScreenshot(name.toStdString(), "", 120, 100, err), 2);
        std::string message(std::ftell(err), '\0');
        std::rewind(err);
        message.resize(std::fread(message.data(), 1, message.size(), err));
        std::fclose(err);
        EXPECT_EQ(message, "vantor: cannot write " + name.toStdString() +
                               ": it exists; a file is never replaced\n");
    }
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("mine"));
    EXPECT_FALSE(QFile::exists(dir.filePath("nowhere")));
}

} // namespace
