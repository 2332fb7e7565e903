// New files named by date and time, and the window's recording built on them.
#include "app/stream/datedfile.h"
#include "app/stream/recording.h"
#include "app/stream/title.h"
#include "app_english.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

// One fixed moment shared by every test here, so each expected file name is known in advance; both
// recordings in the second test start at this same moment.
const QDateTime WHEN(QDate(2026, 12, 15), QTime(7, 35, 9));

// Returns an empty array when the file cannot be opened, so a file not yet written reads the same
// as an empty one; the polling loop below relies on this by waiting on sizes alone.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A name taken on disk is skipped, not overwritten: the first free name gets suffix -2, the next
// -3, and the existing file keeps its bytes.
TEST(DatedFile, NamesByDateAndTimeAndNeverReusesAName) {
    InEnglish english;
    EXPECT_EQ(DatedFileName(WHEN, "cap"), "vantor-20261215-073509.cap");
    EXPECT_EQ(DatedFileName(WHEN, "png", 3), "vantor-20261215-073509-3.png");

    QTemporaryDir dir;
    // The folder is made when missing.
    const QString folder = dir.filePath("Documents/captures");
    {
        // Creates the folder and a file under the plain dated name, so CreateDatedFile must pass
        // over it; its contents are checked at the end to show it was left alone.
        QDir().mkpath(folder);
        QFile taken(folder + "/vantor-20261215-073509.cap");
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        taken.write("taken");
    }
    QString path;
    QString error;
    // A descriptor of zero or more means success, and the caller owns it and must close it; -1
    // means failure with `error` filled in.
    const int first = CreateDatedFile(folder, WHEN, "cap", &path, &error);
    ASSERT_GE(first, 0) << error.toStdString();
    close(first);
    EXPECT_EQ(path, folder + "/vantor-20261215-073509-2.cap");
    const int second = CreateDatedFile(folder, WHEN, "cap", &path, &error);
    ASSERT_GE(second, 0);
    close(second);
    EXPECT_EQ(path, folder + "/vantor-20261215-073509-3.cap");
    EXPECT_EQ(Contents(folder + "/vantor-20261215-073509.cap"), "taken");

    // A plain file where the folder should be.
    QFile(dir.filePath("plain-file")).open(QIODevice::WriteOnly);
    // A path under a plain file can never become a folder, so creation fails with -1 and a
    // message.
    EXPECT_EQ(CreateDatedFile(dir.filePath("plain-file/sub"), WHEN, "cap", &path, &error), -1);
    EXPECT_TRUE(error.contains("cannot create the folder")) << error.toStdString();
}

TEST(Recording, TwoRecordingsInOneSecondMakeTwoFiles) {
    InEnglish english;
    QTemporaryDir dir;
    CRecording recording;
    const unsigned char first[] = {1, 2, 3};
    const unsigned char second[] = {4, 5};
    QString error;
    ASSERT_TRUE(recording.StartIn(dir.path(), WHEN, &error)) << error.toStdString();
    const QString firstPath = recording.Path();
    recording.Append(first, 3);
    EXPECT_TRUE(RecordingTitlePart(recording.TitleState())
                    .startsWith("recording vantor-20261215-073509.cap ("))
        << RecordingTitlePart(recording.TitleState()).toStdString();
    // Once stopped, the recording adds nothing to the title.
    recording.Stop();
    EXPECT_FALSE(recording.IsRecording());
    EXPECT_EQ(RecordingTitlePart(recording.TitleState()), "");
    // Bytes between recordings go nowhere.
    recording.Append(first, 3);
    ASSERT_TRUE(recording.StartIn(dir.path(), WHEN, &error));
    recording.Append(second, 2);
    const QString secondPath = recording.Path();
    EXPECT_NE(firstPath, secondPath);
    recording.Stop();
    // The stopped captures finish in the background.
    for (int i = 0; i < 1000 && (Contents(firstPath).size() < 3 || Contents(secondPath).size() < 2);
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above polls for up to 1000 × 10 ms while the background writes finish; the first
    // file holds only its own three bytes, not the three appended between recordings.
    EXPECT_EQ(Contents(firstPath), QByteArray("\1\2\3"));
    EXPECT_EQ(Contents(secondPath), QByteArray("\4\5"));
}

TEST(Recording, WriteFailureShowsItsReasonUntilTheNextRecording) {
    InEnglish english;
    CRecording recording;
    // Every write to /dev/full fails for lack of space, so the recording stops by itself, which
    // the loop below waits for through IsRecording.
    recording.Start(CCaptureWriter::Adopt(open("/dev/full", O_WRONLY | O_CLOEXEC), "/dev/full"));
    const unsigned char bytes[64] = {};
    recording.Append(bytes, 64);
    for (int i = 0; i < 1000 && recording.IsRecording(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The cause in the user's words, not the C library's.
    EXPECT_EQ(RecordingTitlePart(recording.TitleState()),
              "recording stopped: /dev/full: disk full");
    // Stop keeps the failure's reason in the title; only the next StartIn clears it.
    recording.Stop();
    EXPECT_TRUE(RecordingTitlePart(recording.TitleState()).startsWith("recording stopped:"));
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(recording.StartIn(dir.path(), WHEN, &error));
    EXPECT_TRUE(RecordingTitlePart(recording.TitleState()).startsWith("recording vantor-"));
}

} // namespace
