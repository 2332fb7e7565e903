<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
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
        <source>Build %1</source>
        <extracomment>%1 is the build&apos;s version.</extracomment>
        <translation>Build %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
