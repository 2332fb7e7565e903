<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>FailureText</name>
    <message>
        <source>デバイスがありません</source>
        <translation>no such device</translation>
    </message>
    <message>
        <source>アクセスが拒否されました</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>他のプログラムが使用中です</source>
        <translation>busy, in use by another program</translation>
    </message>
    <message>
        <source>シリアルデバイスではありません</source>
        <translation>not a serial device</translation>
    </message>
    <message>
        <source>ドライバが通信設定を受け付けません</source>
        <translation>the driver refuses the line settings</translation>
    </message>
    <message>
        <source>ポート番号、デバイスのパス、tcp:ホスト:ポートのいずれでもありません</source>
        <translation>neither a port number, a device path nor tcp:HOST:PORT</translation>
    </message>
    <message>
        <source>デバイスが切断されました</source>
        <translation>the device was disconnected</translation>
    </message>
    <message>
        <source>サーバーが接続を閉じました</source>
        <translation>the server closed the connection</translation>
    </message>
    <message>
        <source>%1 秒以内に応答がありません</source>
        <translation>no answer within %1 seconds</translation>
    </message>
    <message>
        <source>接続を拒否されました</source>
        <translation>connection refused</translation>
    </message>
    <message>
        <source>グループ「%1」に参加すると開けます: sudo usermod -aG %1 $USER (参加後にログインし直してください)</source>
        <translation>Join the group &quot;%1&quot; to open it: sudo usermod -aG %1 $USER (then log in again)</translation>
    </message>
    <message>
        <source>ホストが見つかりません</source>
        <translation>host not found</translation>
    </message>
    <message>
        <source>ネットワークに到達できません</source>
        <translation>network unreachable</translation>
    </message>
    <message>
        <source>%1 秒間何も受信していません</source>
        <translation>nothing received for %1 s</translation>
    </message>
    <message>
        <source>ディスクがいっぱいです</source>
        <translation>disk full</translation>
    </message>
    <message>
        <source>入出力エラー</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>ファイルまたはフォルダがありません</source>
        <translation>the file or its folder is gone</translation>
    </message>
    <message>
        <source>ポートを入力してください: 番号、デバイスのパス、tcp:ホスト:ポートのいずれか</source>
        <translation>Type a port: a number, a device path or tcp:HOST:PORT</translation>
    </message>
    <message>
        <source>開けるのは所有者 %1 だけです。udev ルールでこのデバイスの読み書きをあなたのユーザーに許可してください</source>
        <translation>Only its owner %1 may open it. A udev rule can give your user read and write access to the device</translation>
    </message>
    <message>
        <source>開けるのは所有者 %1 だけです。udev ルールでグループ「%2」に読み書きを許可し (GROUP=&quot;%2&quot;, MODE=&quot;0660&quot;)、そのグループに参加してください</source>
        <translation>Only its owner %1 may open it. A udev rule that gives the group &quot;%2&quot; read and write access (GROUP=&quot;%2&quot;, MODE=&quot;0660&quot;) lets you open it once you join that group</translation>
    </message>
</context>
<context>
    <name>TimesProblemText</name>
    <message>
        <source>%1 を読めません: %2</source>
        <translation>cannot read %1: %2</translation>
    </message>
    <message>
        <source>%1 の %2 行目はフレームの終わりと時刻ではありません</source>
        <translation>%1 line %2 is not a frame end and a time</translation>
    </message>
    <message>
        <source>%1 の %2 行目はフレームの終わり %3 を %4 行目と重ねています</source>
        <translation>%1 line %2 repeats the frame end %3 of line %4</translation>
    </message>
    <message>
        <source>%1 の %2 行目: フレームの終わり %3 が %4 行目のものより前です</source>
        <translation>%1 line %2: frame end %3 comes before that of line %4</translation>
    </message>
    <message>
        <source>%1 の %2 行目: 時刻が %3 行目のものより前です</source>
        <translation>%1 line %2: the time is earlier than that of line %3</translation>
    </message>
    <message>
        <source>%1 の %2 行目: フレームの終わり %3 がキャプチャの終わり (%4 バイト) を越えています</source>
        <translation>%1 line %2: frame end %3 lies past the capture&apos;s end (%4 bytes)</translation>
    </message>
    <message>
        <source>%1 の %2 行目: キャプチャのどのフレームも %3 バイトで終わりません</source>
        <translation>%1 line %2: no frame of the capture ends at byte %3</translation>
    </message>
    <message>
        <source>%1 は %2 行目 (フレームの終わり %3) で終わり、キャプチャはその先も続きます</source>
        <translation>%1 ends at line %2 (frame end %3); the capture goes on</translation>
    </message>
</context>
<context>
    <name>Vantor</name>
    <message>
        <source>終了</source>
        <extracomment>The button that ends the program.</extracomment>
        <translation>Exit</translation>
    </message>
    <message>
        <source>接続</source>
        <extracomment>The button that opens the port named in the COM box.</extracomment>
        <translation>Connect</translation>
    </message>
    <message>
        <source>COM</source>
        <translation>COM</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>COMが開けません</source>
        <extracomment>The message box when the port named in the COM box cannot be opened.</extracomment>
        <translation>Cannot open the COM port</translation>
    </message>
    <message>
        <source>バージョン情報 Vantor(&amp;A)...</source>
        <translation>&amp;About Vantor...</translation>
    </message>
    <message>
        <source>バージョン情報 Vantor</source>
        <translation>About Vantor</translation>
    </message>
    <message>
        <source>Vantor, Version 1.0</source>
        <translation>Vantor, Version 1.0</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>記録中 %1 (%2)</source>
        <extracomment>The title while recording: %1 the capture&apos;s file name, %2 its size so far.</extracomment>
        <translation>recording %1 (%2)</translation>
    </message>
    <message>
        <source>記録を停止しました: %1</source>
        <extracomment>The title after a write error ended the recording: %1 the reason.</extracomment>
        <translation>recording stopped: %1</translation>
    </message>
    <message>
        <source>記録しました: %1</source>
        <extracomment>The title for a few seconds after a recording ends: %1 the capture&apos;s path.</extracomment>
        <translation>recorded %1</translation>
    </message>
    <message>
        <source>トリガー: %1 で %2 dB</source>
        <extracomment>The title for a few seconds after a --trigger fired: %1 where the strongest level is (a frequency, or an offset from the centre), %2 the level in dB.</extracomment>
        <translation>trigger: %1 at %2 dB</translation>
    </message>
    <message>
        <source>イベントを書き込めません: %1</source>
        <extracomment>%1 the reason a trigger&apos;s event could not be written to events.csv.</extracomment>
        <translation>cannot write the event: %1</translation>
    </message>
    <message>
        <source>記録するには機器に接続してください</source>
        <translation>connect to a device to record</translation>
    </message>
    <message>
        <source>記録できません: %1</source>
        <extracomment>%1 the reason a recording could not start.</extracomment>
        <translation>cannot record: %1</translation>
    </message>
    <message>
        <source>フォルダ %1 を作成しました。保存しました: %2</source>
        <extracomment>The same when the folder had to be made first: %1 the folder, %2 the picture&apos;s path.</extracomment>
        <translation>created the folder %1; saved %2</translation>
    </message>
    <message>
        <source>保存しました: %1</source>
        <extracomment>%1 the picture&apos;s path.</extracomment>
        <translation>saved %1</translation>
    </message>
    <message>
        <source>画像を保存できません: %1</source>
        <extracomment>%1 the reason the picture could not be saved.</extracomment>
        <translation>cannot save the picture: %1</translation>
    </message>
    <message>
        <source>%1 に書き込めません</source>
        <extracomment>%1 a file&apos;s path.</extracomment>
        <translation>cannot write %1</translation>
    </message>
    <message>
        <source>フォルダ %1 を作成できません</source>
        <extracomment>%1 a folder&apos;s path.</extracomment>
        <translation>cannot create the folder %1</translation>
    </message>
    <message>
        <source>%1 を作成できません</source>
        <extracomment>%1 a file&apos;s path.</extracomment>
        <translation>cannot create %1</translation>
    </message>
    <message>
        <source>%1 に使えるファイル名がありません</source>
        <extracomment>%1 a folder&apos;s path.</extracomment>
        <translation>no free file name left in %1</translation>
    </message>
    <message>
        <source>再生中 %1</source>
        <extracomment>The title while a capture plays: %1 its name (and speed).</extracomment>
        <translation>playing %1</translation>
    </message>
    <message>
        <source>%1 一時停止</source>
        <translation>%1 paused</translation>
    </message>
    <message>
        <source>%1 再生終了</source>
        <translation>%1 ended</translation>
    </message>
    <message>
        <source> (ループ)</source>
        <extracomment>Follows the name of a capture that starts again at its end.</extracomment>
        <translation> (loop)</translation>
    </message>
    <message>
        <source>ループ: %1 に戻りました</source>
        <extracomment>A passing notice when a looping capture starts again: %1 where, as the time into the capture (H:MM:SS).</extracomment>
        <translation>looped: back to %1</translation>
    </message>
    <message>
        <source>ホールド (以降のフレーム: %1)</source>
        <extracomment>The title while the live picture is held: %1 frames received since.</extracomment>
        <translation>hold (frames since: %1)</translation>
    </message>
    <message>
        <source>バージョン情報</source>
        <translation>about Vantor</translation>
    </message>
    <message>
        <source>一時停止・ホールド</source>
        <translation>pause / hold</translation>
    </message>
    <message>
        <source>記録の開始・停止</source>
        <translation>start/stop recording</translation>
    </message>
    <message>
        <source>画像を PNG で保存</source>
        <translation>save as PNG</translation>
    </message>
    <message>
        <source>入力 %1</source>
        <extracomment>What the picture shows: %1 a capture&apos;s name or a port.</extracomment>
        <translation>source %1</translation>
    </message>
    <message>
        <source>スパン %1 kHz</source>
        <extracomment>%1 the span across the spectrum in kHz.</extracomment>
        <translation>span %1 kHz</translation>
    </message>
    <message>
        <source>表示 %1 〜 %2 kHz</source>
        <extracomment>The zoomed range of the spectrum: %1 to %2 kHz from the centre.</extracomment>
        <translation>shown %1 to %2 kHz</translation>
    </message>
    <message>
        <source>スコープ倍率 ×%1</source>
        <extracomment>%1 the I/Q scope&apos;s gain.</extracomment>
        <translation>scope gain ×%1</translation>
    </message>
    <message>
        <source>色オフセット %1</source>
        <extracomment>%1 the waterfall&apos;s colour offset (the slider).</extracomment>
        <translation>colour offset %1</translation>
    </message>
    <message>
        <source>ホールド中</source>
        <translation>held</translation>
    </message>
    <message>
        <source>説明付きで保存</source>
        <translation>save with caption</translation>
    </message>
    <message>
        <source>ビルド %1</source>
        <extracomment>%1 is the build&apos;s version.</extracomment>
        <translation>Build %1</translation>
    </message>
    <message>
        <source>メニュー</source>
        <translation>menu of these commands</translation>
    </message>
    <message>
        <source>平均化 4・16・64</source>
        <translation>averaging (4, 16, 64 frames)</translation>
    </message>
    <message>
        <source>平均化をやめる</source>
        <translation>averaging off</translation>
    </message>
    <message>
        <source>最大値ホールド</source>
        <translation>max hold</translation>
    </message>
    <message>
        <source>最小値ホールド</source>
        <translation>min hold</translation>
    </message>
    <message>
        <source>平均・ホールドの消去</source>
        <translation>restart the average and the holds</translation>
    </message>
    <message>
        <source>フロアと SNR</source>
        <translation>noise floor and SNR</translation>
    </message>
    <message>
        <source>レベル範囲の自動調整</source>
        <translation>fit the level range to the signal</translation>
    </message>
    <message>
        <source>レベル範囲を戻す</source>
        <translation>level range back to 0 to 150 dB</translation>
    </message>
    <message>
        <source>レベル範囲を上へ</source>
        <translation>level range 10 dB up</translation>
    </message>
    <message>
        <source>レベル範囲を下へ</source>
        <translation>level range 10 dB down</translation>
    </message>
    <message>
        <source>レベル範囲を狭める</source>
        <translation>narrower level range</translation>
    </message>
    <message>
        <source>レベル範囲を広げる</source>
        <translation>wider level range</translation>
    </message>
    <message>
        <source>マーカー A</source>
        <translation>marker A</translation>
    </message>
    <message>
        <source>マーカー B</source>
        <translation>marker B</translation>
    </message>
    <message>
        <source>マーカーを消す</source>
        <translation>remove the markers</translation>
    </message>
    <message>
        <source>平均化: %1 フレーム</source>
        <extracomment>The averaging item while averaging is on: %1 the frames averaged.</extracomment>
        <translation>averaging: %1 frames</translation>
    </message>
    <message>
        <source>レベル範囲: %1 〜 %2 dB</source>
        <extracomment>The level range&apos;s heading in the menu: %1 the bottom, %2 the top in dB.</extracomment>
        <translation>level range: %1 to %2 dB</translation>
    </message>
    <message>
        <source>配色の切り替え</source>
        <translation>next colour map</translation>
    </message>
    <message>
        <source>時刻目盛り</source>
        <translation>time scale</translation>
    </message>
    <message>
        <source>色の自動調整</source>
        <translation>fit the colours</translation>
    </message>
    <message>
        <source>配色: %1</source>
        <extracomment>The title for a few seconds after the waterfall&apos;s colour map changed: %1 its name.</extracomment>
        <translation>colour map: %1</translation>
    </message>
    <message>
        <source>時刻目盛り: %1 ラインごとに目盛りを付けます</source>
        <extracomment>The title for a few seconds after the waterfall&apos;s time scale was switched on: %1 the new lines from one tick to the next, the first tick&apos;s wait.</extracomment>
        <translation>time scale on: a tick every %1 new lines</translation>
    </message>
    <message>
        <source>時刻目盛りを消しました</source>
        <extracomment>The title for a few seconds after the waterfall&apos;s time scale was switched off.</extracomment>
        <translation>time scale off</translation>
    </message>
    <message>
        <source>接続中: %1</source>
        <extracomment>The title while a network connect is under way: %1 the address.</extracomment>
        <translation>connecting: %1</translation>
    </message>
    <message>
        <source>ポート番号、デバイスのパス、または tcp:ホスト:ポート</source>
        <translation>A port number, a device path, or tcp:HOST:PORT</translation>
    </message>
    <message>
        <source>シリアルポートが見つかりません</source>
        <translation>No serial ports found</translation>
    </message>
    <message>
        <source>%1、再接続を待っています</source>
        <extracomment>The title after the device was lost and is watched for: %1 the reason (e.g. the device was disconnected), after the device&apos;s name.</extracomment>
        <translation>%1; waiting to reconnect</translation>
    </message>
    <message>
        <source>%1 フレーム/秒</source>
        <extracomment>The title while frames arrive: %1 frames per second, e.g. 3.7.</extracomment>
        <translation>%1 frames/s</translation>
    </message>
    <message>
        <source>%1 バイトをスキップ</source>
        <extracomment>The title once bytes were skipped while looking for frames: %1 how many.</extracomment>
        <translation>%1 bytes skipped</translation>
    </message>
    <message>
        <source>%1 秒間フレームがありません</source>
        <extracomment>The title while a connected device sends no frames: %1 seconds since the last.</extracomment>
        <translation>no frames for %1 s</translation>
    </message>
    <message>
        <source>%1 秒間フレームがありません(再接続しました)</source>
        <extracomment>The title while a device or server that was lost and came back sends no frames: %1 seconds since the last frame before the loss.</extracomment>
        <translation>no frames for %1 s (reconnected)</translation>
    </message>
    <message>
        <source>バイトは届きますがフレームになりません: %1 以外のボーレートか、別の機器がつながっていませんか?</source>
        <extracomment>The title while bytes arrive that make no frames: %1 the line&apos;s baud rate.</extracomment>
        <translation>bytes arrive without frames: another baud rate than %1, or another device on the port?</translation>
    </message>
    <message>
        <source>フレームになりません: %1 ボー以外?</source>
        <extracomment>The same in a window too narrow for the whole title, its key words first: %1 the line&apos;s baud rate.</extracomment>
        <translation>bytes arrive without frames: not %1 baud?</translation>
    </message>
    <message>
        <source>%1 への記録は接続を待っています</source>
        <extracomment>The title while a recording asked for on the command line waits for the device&apos;s first bytes before it makes its file: %1 the file&apos;s name.</extracomment>
        <translation>recording to %1 waits for a connection</translation>
    </message>
    <message>
        <source>記録先: %1</source>
        <extracomment>The title for a few seconds after a recording started: %1 the capture&apos;s path.</extracomment>
        <translation>recording into %1</translation>
    </message>
    <message>
        <source>フォルダ %1 を作成しました。記録先: %2</source>
        <extracomment>The same when the folder had to be made first: %1 the folder, %2 the capture&apos;s path.</extracomment>
        <translation>created the folder %1; recording into %2</translation>
    </message>
    <message>
        <source>中心 %1</source>
        <extracomment>The title once the receiver&apos;s centre frequency is known: %1 the frequency with its unit, e.g. 433.920000MHz.</extracomment>
        <translation>centre %1</translation>
    </message>
    <message>
        <source>リグ %1 と通信できません: %2</source>
        <extracomment>The title while the radio followed for the centre frequency cannot be reached: %1 its HOST:PORT, %2 the reason.</extracomment>
        <translation>rig %1 cannot be reached: %2</translation>
    </message>
    <message>
        <source>%1。時刻なしで再生します</source>
        <extracomment>The title for a few seconds after a capture&apos;s times file was refused: %1 the reason, naming the file and the line.</extracomment>
        <translation>%1; playing without its times</translation>
    </message>
    <message>
        <source>1 フレーム戻る</source>
        <translation>one frame back</translation>
    </message>
    <message>
        <source>1 フレーム進む</source>
        <translation>one frame on</translation>
    </message>
    <message>
        <source>10 秒戻る</source>
        <translation>10 s back</translation>
    </message>
    <message>
        <source>10 秒進む</source>
        <translation>10 s on</translation>
    </message>
    <message>
        <source>1 分戻る</source>
        <translation>1 minute back</translation>
    </message>
    <message>
        <source>1 分進む</source>
        <translation>1 minute on</translation>
    </message>
    <message>
        <source>先頭へ</source>
        <translation>to the start</translation>
    </message>
    <message>
        <source>末尾へ</source>
        <translation>to the end</translation>
    </message>
    <message>
        <source>時刻へ移動…</source>
        <translation>go to a time…</translation>
    </message>
    <message>
        <source>全体の概観</source>
        <translation>whole capture at a glance</translation>
    </message>
    <message>
        <source>時刻 (再生位置 1:23:45、または記録時刻 2026-12-15 03:12:00):</source>
        <extracomment>The go-to box&apos;s prompt: the forms of time it reads.</extracomment>
        <translation>Time (into the capture 1:23:45, or recorded 2026-12-15 03:12:00):</translation>
    </message>
    <message>
        <source>時刻 %1 を読めません: %2</source>
        <extracomment>The title after a time that cannot be read was given to go to: %1 the time, %2 why.</extracomment>
        <translation>cannot read the time %1: %2</translation>
    </message>
    <message>
        <source>先頭より前です。最初のフレームへ移動しました</source>
        <extracomment>The title after a seek to before the capture&apos;s first frame.</extracomment>
        <translation>before the start: went to the first frame</translation>
    </message>
    <message>
        <source>末尾より後です。最後のフレームへ移動しました</source>
        <extracomment>The title after a seek past the capture&apos;s last frame.</extracomment>
        <translation>past the end: went to the last frame</translation>
    </message>
    <message>
        <source>索引はまだ %1 までです。そこへ移動しました</source>
        <extracomment>The title after a seek past the frames indexed so far: %1 how far that is, H:MM:SS into the capture.</extracomment>
        <translation>indexed only as far as %1 yet: went there</translation>
    </message>
    <message>
        <source>このキャプチャには記録時刻がありません</source>
        <extracomment>The title after a recorded time was given to go to in a capture without its times.</extracomment>
        <translation>this capture has no recorded times</translation>
    </message>
    <message>
        <source>移動できるのは再生中のキャプチャだけです</source>
        <extracomment>The title after a seek key while no capture is played.</extracomment>
        <translation>only a capture being played can be moved through</translation>
    </message>
    <message>
        <source>%1。そこから先は時刻なしで再生します</source>
        <extracomment>The title for a few seconds after a capture&apos;s times file stopped fitting it part of the way: %1 the reason, naming the file and the line.</extracomment>
        <translation>%1; playing on from there without its times</translation>
    </message>
    <message>
        <source>前のイベント</source>
        <translation>previous event</translation>
    </message>
    <message>
        <source>次のイベント</source>
        <translation>next event</translation>
    </message>
    <message>
        <source>イベント %1 / %2</source>
        <extracomment>The title after a jump to an event of the capture played: %1 its number, %2 how many there are.</extracomment>
        <translation>event %1 of %2</translation>
    </message>
    <message>
        <source>イベント %1 / %2 (検索中)</source>
        <extracomment>The same while the capture is still being searched: %2 how many were found so far.</extracomment>
        <translation>event %1 of %2 found so far</translation>
    </message>
    <message>
        <source>この後にイベントはありません (%1 件)</source>
        <extracomment>The title after the next event&apos;s key where no event starts after the frame shown.</extracomment>
        <translation>no event after this one (%1 in all)</translation>
    </message>
    <message>
        <source>この前にイベントはありません (%1 件)</source>
        <extracomment>The title after the previous event&apos;s key where no event starts before the frame shown.</extracomment>
        <translation>no event before this one (%1 in all)</translation>
    </message>
    <message>
        <source>イベントを探すには --trigger が必要です</source>
        <extracomment>The title after an event key while a capture is played without --trigger.</extracomment>
        <translation>events are found with --trigger</translation>
    </message>
</context>
</TS>
