// The annotated picture's caption: whole at any width, wrapped between its
// items and then its words, in both languages, with offsets to the hertz.
#include "app/program/caption.h"
#include "app/window/vantordlg.h"
#include "app_english.h"
#include "app_frames.h"

#include <QFont>
#include <QFontMetrics>
#include <QPixmap>
#include <QRegularExpression>
#include <QtMath>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

QStringList Words(const QStringList& rows) {
    return rows.join(u' ').split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// A window zoomed to a part of the narrow span, so that the shown range's
// ends are not round numbers.
QStringList Lines(CVantorDlg& dlg) {
    const Bytes narrow = ToneFrame(30, true);
    dlg.Feed(narrow.data(), static_cast<int>(narrow.size()));
    return CaptionLines(dlg.Stream(), dlg.Canvas().View(), dlg.Display(),
                        QStringLiteral("demo_tones.bin"));
}

TEST(Caption, WrapsWholeAtEveryWidthInBothLanguages) {
    const QFontMetrics metrics{QFont()};
    for (const bool english : {false, true}) {
        std::unique_ptr<InEnglish> language;
        if (english)
            language = std::make_unique<InEnglish>();
        CVantorDlg dlg;
        const QStringList lines = Lines(dlg);
        int widestWord = 0;
        for (const QString& word : Words(lines))
            widestWord = std::max(widestWord, metrics.horizontalAdvance(word));
        // The default window's width less the margins, a narrow and a very
        // narrow one, and one narrower than a word.
        for (const int width : {460, 240, widestWord, widestWord / 2}) {
            SCOPED_TRACE((english ? "English, width " : "Japanese, width ") +
                         std::to_string(width));
            const QStringList rows = CaptionRows(lines, metrics, width);
            for (const QString& row : rows)
                EXPECT_LE(metrics.horizontalAdvance(row), width) << row.toStdString();
            if (width < widestWord) {
                EXPECT_GT(rows.join(QString()).count(QChar(0x2026)), 0) << "a word is cut";
                continue;
            }
            EXPECT_EQ(Words(rows), Words(lines)) << "every word, in order, none cut";
            EXPECT_GE(rows.size(), lines.size());
        }
        EXPECT_EQ(CaptionRows(lines, metrics, 100000), lines) << "wide enough: as they are";
    }
}

TEST(Caption, OffsetsToTheHertzAndOneSpelling) {
    InEnglish english;
    CVantorDlg dlg;
    const QStringList lines = Lines(dlg);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith("shown -31.738 to 31.676 kHz   scope gain ×1   colour offset "))
        << lines[1].toStdString();
    EXPECT_FALSE(lines.join(u' ').contains("color")) << "colour, as in colour map";
}

// The strip holds every row, at scale 1 and 2: its height grows with the
// rows the picture's width needs.
TEST(Caption, TheStripHoldsEveryRow) {
    const QFontMetrics metrics{QFont()};
    CVantorDlg dlg;
    const QStringList lines = Lines(dlg);
    for (const qreal ratio : {1.0, 2.0}) {
        for (const int width : {468, 240}) {
            QPixmap picture(qRound(width * ratio), qRound(100 * ratio));
            picture.setDevicePixelRatio(ratio);
            picture.fill(Qt::gray);
            const QImage image = WithCaption(picture, lines);
            const int rows = static_cast<int>(CaptionRows(lines, metrics, width - 8).size());
            EXPECT_EQ(image.height(),
                      qRound(100 * ratio) + qCeil((rows * metrics.height() + 8) * ratio))
                << "scale " << ratio << ", width " << width;
        }
    }
}

} // namespace
