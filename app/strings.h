#pragma once
// The texts the window shows, in one place. They are written in the
// program's own language, Japanese (UTF-8), and shown through UiText, which
// looks each one up in the translation installed for the user's language. A
// new text goes here, then into the translations (see app/CMakeLists.txt).
// The reasons a device failed have a home of their own, with their own
// translation context: app/failuretext.cpp.
#include <QCoreApplication>
#include <QString>

// Not translated: the program's name and the COM box's first number.
inline constexpr char TEXT_APP_TITLE[] = "Vantor";
inline constexpr char TEXT_COM_DEFAULT[] = "1";

// The translation context of the texts below. lupdate reads the context from
// each QT_TRANSLATE_NOOP as a literal, so it is spelled out there as well.
inline constexpr char TEXT_CONTEXT[] = "Vantor";

//: The button that ends the program.
inline constexpr char TEXT_EXIT[] = QT_TRANSLATE_NOOP("Vantor", "終了");
//: The button that opens the port named in the COM box.
inline constexpr char TEXT_CONNECT[] = QT_TRANSLATE_NOOP("Vantor", "接続");
inline constexpr char TEXT_COM_LABEL[] = QT_TRANSLATE_NOOP("Vantor", "COM");
inline constexpr char TEXT_COLOR_LABEL[] = QT_TRANSLATE_NOOP("Vantor", "Color");
//: The message box when the port named in the COM box cannot be opened.
inline constexpr char TEXT_OPEN_FAILED[] = QT_TRANSLATE_NOOP("Vantor", "COMが開けません");
inline constexpr char TEXT_ABOUT_ITEM[] =
    QT_TRANSLATE_NOOP("Vantor", "バージョン情報 Vantor(&A)...");
inline constexpr char TEXT_ABOUT_CAPTION[] = QT_TRANSLATE_NOOP("Vantor", "バージョン情報 Vantor");
inline constexpr char TEXT_ABOUT_NAME[] = QT_TRANSLATE_NOOP("Vantor", "Vantor, Version 1.0");
//: %1 is the build's version.
inline constexpr char TEXT_ABOUT_BUILD[] = QT_TRANSLATE_NOOP("Vantor", "ビルド %1");
inline constexpr char TEXT_OK[] = QT_TRANSLATE_NOOP("Vantor", "OK");

// The device, in the title and in the COM box's tooltip.
//: The title while a network connect is under way: %1 the address.
inline constexpr char TEXT_CONNECTING[] = QT_TRANSLATE_NOOP("Vantor", "接続中: %1");
//: The title after the device was lost and is watched for: %1 the reason
//: (e.g. the device was disconnected), after the device's name.
inline constexpr char TEXT_LOST_WATCHING[] =
    QT_TRANSLATE_NOOP("Vantor", "%1、再接続を待っています");
//: The title once the receiver's centre frequency is known: %1 the
//: frequency with its unit, e.g. 433.920000MHz.
inline constexpr char TEXT_CENTRE[] = QT_TRANSLATE_NOOP("Vantor", "中心 %1");
//: The title while the radio followed for the centre frequency cannot be
//: reached: %1 its HOST:PORT, %2 the reason.
inline constexpr char TEXT_RIG_LOST[] = QT_TRANSLATE_NOOP("Vantor", "リグ %1 と通信できません: %2");
//: The title while frames arrive: %1 frames per second, e.g. 3.7.
inline constexpr char TEXT_FRAME_RATE[] = QT_TRANSLATE_NOOP("Vantor", "%1 フレーム/秒");
//: The title once bytes were skipped while looking for frames: %1 how many.
inline constexpr char TEXT_BYTES_SKIPPED[] = QT_TRANSLATE_NOOP("Vantor", "%1 バイトをスキップ");
//: The title while a connected device sends no frames: %1 seconds since the last.
inline constexpr char TEXT_NO_FRAMES_FOR[] =
    QT_TRANSLATE_NOOP("Vantor", "%1 秒間フレームがありません");
//: The title while a device or server that was lost and came back sends no
//: frames: %1 seconds since the last frame before the loss.
inline constexpr char TEXT_NO_FRAMES_RECONNECTED[] =
    QT_TRANSLATE_NOOP("Vantor", "%1 秒間フレームがありません(再接続しました)");
//: The title while bytes arrive that make no frames: %1 the line's baud rate.
inline constexpr char TEXT_BYTES_WITHOUT_FRAMES[] =
    QT_TRANSLATE_NOOP("Vantor", "バイトは届きますがフレームになりません: %1 "
                                "以外のボーレートか、別の機器がつながっていませんか?");
//: The same in a window too narrow for the whole title, its key words
//: first: %1 the line's baud rate.
inline constexpr char TEXT_BYTES_WITHOUT_FRAMES_SHORT[] =
    QT_TRANSLATE_NOOP("Vantor", "フレームになりません: %1 ボー以外?");
inline constexpr char TEXT_PORT_TIP[] =
    QT_TRANSLATE_NOOP("Vantor", "ポート番号、デバイスのパス、または tcp:ホスト:ポート");
inline constexpr char TEXT_NO_PORTS[] =
    QT_TRANSLATE_NOOP("Vantor", "シリアルポートが見つかりません");

// Keeping what was seen: recording, playback, hold, saving the picture. They
// appear in the title, after the program's name.
//: The title while recording: %1 the capture's file name, %2 its size so far.
inline constexpr char TEXT_RECORDING[] = QT_TRANSLATE_NOOP("Vantor", "記録中 %1 (%2)");
//: The title while a recording asked for on the command line waits for the
//: device's first bytes before it makes its file: %1 the file's name.
inline constexpr char TEXT_RECORDING_WAITS[] =
    QT_TRANSLATE_NOOP("Vantor", "%1 への記録は接続を待っています");
//: The title after a write error ended the recording: %1 the reason.
inline constexpr char TEXT_RECORDING_STOPPED[] =
    QT_TRANSLATE_NOOP("Vantor", "記録を停止しました: %1");
//: The title for a few seconds after a recording started: %1 the capture's path.
inline constexpr char TEXT_RECORDING_INTO[] = QT_TRANSLATE_NOOP("Vantor", "記録先: %1");
//: The same when the folder had to be made first: %1 the folder, %2 the capture's path.
inline constexpr char TEXT_RECORDING_INTO_NEW_FOLDER[] =
    QT_TRANSLATE_NOOP("Vantor", "フォルダ %1 を作成しました。記録先: %2");
//: The title for a few seconds after a recording ends: %1 the capture's path.
inline constexpr char TEXT_RECORDED[] = QT_TRANSLATE_NOOP("Vantor", "記録しました: %1");
inline constexpr char TEXT_RECORD_NEEDS_DEVICE[] =
    QT_TRANSLATE_NOOP("Vantor", "記録するには機器に接続してください");
//: %1 the reason a recording could not start.
inline constexpr char TEXT_CANNOT_RECORD[] = QT_TRANSLATE_NOOP("Vantor", "記録できません: %1");
//: The title for a few seconds after a --trigger fired: %1 where the
//: strongest level is (a frequency, or an offset from the centre), %2 the level in dB.
inline constexpr char TEXT_TRIGGER_FIRED[] = QT_TRANSLATE_NOOP("Vantor", "トリガー: %1 で %2 dB");
//: %1 the reason a trigger's event could not be written to events.csv.
inline constexpr char TEXT_CANNOT_WRITE_EVENT[] =
    QT_TRANSLATE_NOOP("Vantor", "イベントを書き込めません: %1");
//: %1 the picture's path.
inline constexpr char TEXT_PICTURE_SAVED[] = QT_TRANSLATE_NOOP("Vantor", "保存しました: %1");
//: The same when the folder had to be made first: %1 the folder, %2 the picture's path.
inline constexpr char TEXT_PICTURE_SAVED_NEW_FOLDER[] =
    QT_TRANSLATE_NOOP("Vantor", "フォルダ %1 を作成しました。保存しました: %2");
//: %1 the reason the picture could not be saved.
inline constexpr char TEXT_CANNOT_SAVE_PICTURE[] =
    QT_TRANSLATE_NOOP("Vantor", "画像を保存できません: %1");
//: %1 a file's path.
inline constexpr char TEXT_CANNOT_WRITE[] = QT_TRANSLATE_NOOP("Vantor", "%1 に書き込めません");
//: %1 a folder's path.
inline constexpr char TEXT_CANNOT_CREATE_FOLDER[] =
    QT_TRANSLATE_NOOP("Vantor", "フォルダ %1 を作成できません");
//: %1 a file's path.
inline constexpr char TEXT_CANNOT_CREATE[] = QT_TRANSLATE_NOOP("Vantor", "%1 を作成できません");
//: %1 a folder's path.
inline constexpr char TEXT_NO_FREE_NAME[] =
    QT_TRANSLATE_NOOP("Vantor", "%1 に使えるファイル名がありません");
//: The title for a few seconds after a capture's times file was refused:
//: %1 the reason, naming the file and the line.
inline constexpr char TEXT_TIMES_REFUSED[] =
    QT_TRANSLATE_NOOP("Vantor", "%1。時刻なしで再生します");
//: The title while a capture plays: %1 its name (and speed).
inline constexpr char TEXT_PLAYING[] = QT_TRANSLATE_NOOP("Vantor", "再生中 %1");
inline constexpr char TEXT_PLAY_PAUSED[] = QT_TRANSLATE_NOOP("Vantor", "%1 一時停止");
inline constexpr char TEXT_PLAY_ENDED[] = QT_TRANSLATE_NOOP("Vantor", "%1 再生終了");
//: Follows the name of a capture that starts again at its end.
inline constexpr char TEXT_PLAY_LOOP[] = QT_TRANSLATE_NOOP("Vantor", " (ループ)");
//: A passing notice when a looping capture starts again: %1 where, as the
//: time into the capture (H:MM:SS).
inline constexpr char TEXT_PLAY_LOOPED[] = QT_TRANSLATE_NOOP("Vantor", "ループ: %1 に戻りました");
//: The title while the live picture is held: %1 frames received since.
inline constexpr char TEXT_HOLD[] = QT_TRANSLATE_NOOP("Vantor", "ホールド (以降のフレーム: %1)");

// The caption strip under a saved picture.
//: What the picture shows: %1 a capture's name or a port.
inline constexpr char TEXT_CAPTION_SOURCE[] = QT_TRANSLATE_NOOP("Vantor", "入力 %1");
//: %1 the span across the spectrum in kHz.
inline constexpr char TEXT_CAPTION_SPAN[] = QT_TRANSLATE_NOOP("Vantor", "スパン %1 kHz");
//: The zoomed range of the spectrum: %1 to %2 kHz from the centre.
inline constexpr char TEXT_CAPTION_SHOWN[] = QT_TRANSLATE_NOOP("Vantor", "表示 %1 〜 %2 kHz");
//: %1 the I/Q scope's gain.
inline constexpr char TEXT_CAPTION_SCOPE_GAIN[] = QT_TRANSLATE_NOOP("Vantor", "スコープ倍率 ×%1");
//: %1 the waterfall's colour offset (the slider).
inline constexpr char TEXT_CAPTION_COLOUR[] = QT_TRANSLATE_NOOP("Vantor", "色オフセット %1");
inline constexpr char TEXT_CAPTION_HELD[] = QT_TRANSLATE_NOOP("Vantor", "ホールド中");
inline constexpr char TEXT_KEY_SAVE_CAPTIONED[] = QT_TRANSLATE_NOOP("Vantor", "説明付きで保存");

// The window's keys, as the about box lists them, each beside its key.
inline constexpr char TEXT_KEY_ABOUT[] = QT_TRANSLATE_NOOP("Vantor", "バージョン情報");
inline constexpr char TEXT_KEY_PAUSE[] = QT_TRANSLATE_NOOP("Vantor", "一時停止・ホールド");
inline constexpr char TEXT_KEY_RECORD[] = QT_TRANSLATE_NOOP("Vantor", "記録の開始・停止");
inline constexpr char TEXT_KEY_SAVE[] = QT_TRANSLATE_NOOP("Vantor", "画像を PNG で保存");
inline constexpr char TEXT_KEY_COLOR_MAP[] = QT_TRANSLATE_NOOP("Vantor", "配色の切り替え");
inline constexpr char TEXT_KEY_TIME_SCALE[] = QT_TRANSLATE_NOOP("Vantor", "時刻目盛り");
inline constexpr char TEXT_KEY_COLOR_FIT[] = QT_TRANSLATE_NOOP("Vantor", "色の自動調整");
inline constexpr char TEXT_KEY_MENU[] = QT_TRANSLATE_NOOP("Vantor", "メニュー");
inline constexpr char TEXT_KEY_AVERAGE[] = QT_TRANSLATE_NOOP("Vantor", "平均化 4・16・64");
inline constexpr char TEXT_KEY_AVERAGE_OFF[] = QT_TRANSLATE_NOOP("Vantor", "平均化をやめる");
inline constexpr char TEXT_KEY_MAX_HOLD[] = QT_TRANSLATE_NOOP("Vantor", "最大値ホールド");
inline constexpr char TEXT_KEY_MIN_HOLD[] = QT_TRANSLATE_NOOP("Vantor", "最小値ホールド");
inline constexpr char TEXT_KEY_RESET_LEVELS[] = QT_TRANSLATE_NOOP("Vantor", "平均・ホールドの消去");
inline constexpr char TEXT_KEY_SNR[] = QT_TRANSLATE_NOOP("Vantor", "フロアと SNR");
inline constexpr char TEXT_KEY_RANGE_FIT[] = QT_TRANSLATE_NOOP("Vantor", "レベル範囲の自動調整");
inline constexpr char TEXT_KEY_RANGE_DEFAULT[] = QT_TRANSLATE_NOOP("Vantor", "レベル範囲を戻す");
inline constexpr char TEXT_KEY_RANGE_UP[] = QT_TRANSLATE_NOOP("Vantor", "レベル範囲を上へ");
inline constexpr char TEXT_KEY_RANGE_DOWN[] = QT_TRANSLATE_NOOP("Vantor", "レベル範囲を下へ");
inline constexpr char TEXT_KEY_RANGE_NARROW[] = QT_TRANSLATE_NOOP("Vantor", "レベル範囲を狭める");
inline constexpr char TEXT_KEY_RANGE_WIDEN[] = QT_TRANSLATE_NOOP("Vantor", "レベル範囲を広げる");
inline constexpr char TEXT_KEY_MARKER_A[] = QT_TRANSLATE_NOOP("Vantor", "マーカー A");
inline constexpr char TEXT_KEY_MARKER_B[] = QT_TRANSLATE_NOOP("Vantor", "マーカー B");
inline constexpr char TEXT_KEY_CLEAR_MARKERS[] = QT_TRANSLATE_NOOP("Vantor", "マーカーを消す");
// The menu's items that show a state.
//: The averaging item while averaging is on: %1 the frames averaged.
inline constexpr char TEXT_MENU_AVERAGING[] = QT_TRANSLATE_NOOP("Vantor", "平均化: %1 フレーム");
//: The level range's heading in the menu: %1 the bottom, %2 the top in dB.
inline constexpr char TEXT_MENU_RANGE[] = QT_TRANSLATE_NOOP("Vantor", "レベル範囲: %1 〜 %2 dB");
//: The title for a few seconds after the waterfall's colour map changed: %1 its name.
inline constexpr char TEXT_COLOR_MAP[] = QT_TRANSLATE_NOOP("Vantor", "配色: %1");
//: The title for a few seconds after the waterfall's time scale was switched
//: on: %1 the new lines from one tick to the next, the first tick's wait.
inline constexpr char TEXT_TIME_SCALE_ON[] =
    QT_TRANSLATE_NOOP("Vantor", "時刻目盛り: %1 ラインごとに目盛りを付けます");
//: The title for a few seconds after the waterfall's time scale was switched off.
inline constexpr char TEXT_TIME_SCALE_OFF[] = QT_TRANSLATE_NOOP("Vantor", "時刻目盛りを消しました");

// Moving through a capture being played.
inline constexpr char TEXT_KEY_FRAME_BACK[] = QT_TRANSLATE_NOOP("Vantor", "1 フレーム戻る");
inline constexpr char TEXT_KEY_FRAME_FORWARD[] = QT_TRANSLATE_NOOP("Vantor", "1 フレーム進む");
inline constexpr char TEXT_KEY_BACK_10S[] = QT_TRANSLATE_NOOP("Vantor", "10 秒戻る");
inline constexpr char TEXT_KEY_FORWARD_10S[] = QT_TRANSLATE_NOOP("Vantor", "10 秒進む");
inline constexpr char TEXT_KEY_BACK_1MIN[] = QT_TRANSLATE_NOOP("Vantor", "1 分戻る");
inline constexpr char TEXT_KEY_FORWARD_1MIN[] = QT_TRANSLATE_NOOP("Vantor", "1 分進む");
inline constexpr char TEXT_KEY_TO_START[] = QT_TRANSLATE_NOOP("Vantor", "先頭へ");
inline constexpr char TEXT_KEY_TO_END[] = QT_TRANSLATE_NOOP("Vantor", "末尾へ");
inline constexpr char TEXT_KEY_GO_TO[] = QT_TRANSLATE_NOOP("Vantor", "時刻へ移動…");
//: The go-to box's prompt: the forms of time it reads.
inline constexpr char TEXT_GO_TO_LABEL[] =
    QT_TRANSLATE_NOOP("Vantor", "時刻 (再生位置 1:23:45、または記録時刻 2026-12-15 03:12:00):");
//: The title after a time that cannot be read was given to go to: %1 the time, %2 why.
inline constexpr char TEXT_SEEK_BAD_TIME[] =
    QT_TRANSLATE_NOOP("Vantor", "時刻 %1 を読めません: %2");
//: The title after a seek to before the capture's first frame.
inline constexpr char TEXT_SEEK_BEFORE_START[] =
    QT_TRANSLATE_NOOP("Vantor", "先頭より前です。最初のフレームへ移動しました");
//: The title after a seek past the capture's last frame.
inline constexpr char TEXT_SEEK_PAST_END[] =
    QT_TRANSLATE_NOOP("Vantor", "末尾より後です。最後のフレームへ移動しました");
//: The title after a seek past the frames indexed so far: %1 how far that is, H:MM:SS into the
//: capture.
inline constexpr char TEXT_SEEK_PAST_INDEXED[] =
    QT_TRANSLATE_NOOP("Vantor", "索引はまだ %1 までです。そこへ移動しました");
//: The title after a recorded time was given to go to in a capture without its times.
inline constexpr char TEXT_SEEK_NO_TIMES[] =
    QT_TRANSLATE_NOOP("Vantor", "このキャプチャには記録時刻がありません");
inline constexpr char TEXT_KEY_OVERVIEW[] = QT_TRANSLATE_NOOP("Vantor", "全体の概観");
//: The title after a seek key while no capture is played.
inline constexpr char TEXT_SEEK_NEEDS_CAPTURE[] =
    QT_TRANSLATE_NOOP("Vantor", "移動できるのは再生中のキャプチャだけです");
//: The title for a few seconds after a capture's times file stopped fitting it part of the way: %1
//: the reason, naming the file and the line.
inline constexpr char TEXT_TIMES_CUT[] =
    QT_TRANSLATE_NOOP("Vantor", "%1。そこから先は時刻なしで再生します");

inline constexpr char TEXT_KEY_PREVIOUS_EVENT[] = QT_TRANSLATE_NOOP("Vantor", "前のイベント");
inline constexpr char TEXT_KEY_NEXT_EVENT[] = QT_TRANSLATE_NOOP("Vantor", "次のイベント");
//: The title after a jump to an event of the capture played: %1 its number, %2 how many there are.
inline constexpr char TEXT_EVENT_OF[] = QT_TRANSLATE_NOOP("Vantor", "イベント %1 / %2");
//: The same while the capture is still being searched: %2 how many were found so far.
inline constexpr char TEXT_EVENT_OF_SO_FAR[] =
    QT_TRANSLATE_NOOP("Vantor", "イベント %1 / %2 (検索中)");
//: The title after the next event's key where no event starts after the frame shown.
inline constexpr char TEXT_NO_EVENT_AFTER[] =
    QT_TRANSLATE_NOOP("Vantor", "この後にイベントはありません (%1 件)");
//: The title after the previous event's key where no event starts before the frame shown.
inline constexpr char TEXT_NO_EVENT_BEFORE[] =
    QT_TRANSLATE_NOOP("Vantor", "この前にイベントはありません (%1 件)");
//: The title after an event key while a capture is played without --trigger.
inline constexpr char TEXT_EVENTS_NEED_TRIGGER[] =
    QT_TRANSLATE_NOOP("Vantor", "イベントを探すには --trigger が必要です");

// One of the texts above in the user's language.
inline QString UiText(const char* text) {
    return QCoreApplication::translate(TEXT_CONTEXT, text);
}
