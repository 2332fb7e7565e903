/*
 * Turns a TimesProblem into one translated sentence for the user. The problem's kind picks the
 * message. Its placeholders are then filled from the file's name, the line, the frame end, and the
 * earlier line or the capture's size, as that kind needs. Each message is marked with
 * QT_TRANSLATE_NOOP under the same "TimesProblemText" context that Tr looks it up in, so the
 * translation tools and the lookup agree.
 */
#include "app/window/timesproblemtext.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstring>

namespace {

// Uses the same context string the QT_TRANSLATE_NOOP marks name; under any other context the
// lookup would miss, and the untranslated source text would show.
QString Tr(const char* text) {
    return QCoreApplication::translate("TimesProblemText", text);
}

} // namespace

QString TimesProblemText(const TimesProblem& p) {
    // The title is narrow: the file's name alone, beside the capture's.
    const QString name = QFileInfo(QString::fromLocal8Bit(p.path.c_str())).fileName();
    switch (p.kind) {
    case TimesProblem::None:
        return {};
    case TimesProblem::Unreadable:
        // The saved error code becomes the system's message through strerror, read in the local
        // 8-bit encoding like the path.
        return Tr(QT_TRANSLATE_NOOP("TimesProblemText", "%1 を読めません: %2"))
            .arg(name, QString::fromLocal8Bit(std::strerror(p.code)));
    case TimesProblem::NotATime:
        return Tr(QT_TRANSLATE_NOOP("TimesProblemText",
                                    "%1 の %2 行目はフレームの終わりと時刻ではありません"))
            .arg(name)
            .arg(p.line);
    case TimesProblem::RepeatedEnd:
        return Tr(QT_TRANSLATE_NOOP("TimesProblemText",
                                    "%1 の %2 行目はフレームの終わり %3 を %4 行目と重ねています"))
            .arg(name)
            .arg(p.line)
            .arg(p.end)
            .arg(p.earlierLine);
    case TimesProblem::EndBackwards:
        return Tr(QT_TRANSLATE_NOOP(
                      "TimesProblemText",
                      "%1 の %2 行目: フレームの終わり %3 が %4 行目のものより前です"))
            .arg(name)
            .arg(p.line)
            .arg(p.end)
            .arg(p.earlierLine);
    case TimesProblem::TimeBackwards:
        return Tr(QT_TRANSLATE_NOOP("TimesProblemText",
                                    "%1 の %2 行目: 時刻が %3 行目のものより前です"))
            .arg(name)
            .arg(p.line)
            .arg(p.earlierLine);
    // The capture's size in bytes is given so the user can compare it with the frame end the line
    // names.
    case TimesProblem::PastTheEnd:
        return Tr(QT_TRANSLATE_NOOP("TimesProblemText",
                                    "%1 の %2 行目: フレームの終わり %3 がキャプチャの終わり (%4 "
                                    "バイト) を越えています"))
            .arg(name)
            .arg(p.line)
            .arg(p.end)
            .arg(p.captureBytes);
    case TimesProblem::NotAFrameEnd:
        return Tr(QT_TRANSLATE_NOOP(
                      "TimesProblemText",
                      "%1 の %2 行目: キャプチャのどのフレームも %3 バイトで終わりません"))
            .arg(name)
            .arg(p.line)
            .arg(p.end);
    case TimesProblem::EndsEarly:
        return Tr(QT_TRANSLATE_NOOP(
                      "TimesProblemText",
                      "%1 は %2 行目 (フレームの終わり %3) で終わり、キャプチャはその先も続きます"))
            .arg(name)
            .arg(p.line)
            .arg(p.end);
    }
    // A kind the switch doesn't list yields empty text, the same as None.
    return {};
}
