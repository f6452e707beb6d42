<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>keldoc::TForm1</name>
    <message>
        <source>開く(&amp;O)</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>保存(&amp;S)</source>
        <translation>&amp;Save...</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>保存画質：</source>
        <translation>Quality:</translation>
    </message>
    <message>
        <source>低画質高圧縮</source>
        <translation>Smaller file</translation>
    </message>
    <message>
        <source>高画質低圧縮</source>
        <translation>Better picture</translation>
    </message>
    <message>
        <source>保存形式</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>JPEG（*.jpg）、BitMap（*.bmp）</source>
        <translation>JPEG (*.jpg), bitmap (*.bmp)</translation>
    </message>
</context>
</TS>
