<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>keldoc::FindBar</name>
    <message>
        <source>全角/半角・ひらがな/カタカナを区別しない(&amp;K)</source>
        <translation>Match &amp;kana and full/half width</translation>
    </message>
    <message>
        <source>検索する文字列</source>
        <translation>Text to find</translation>
    </message>
    <message>
        <source>前を検索 (Shift+Enter)</source>
        <translation>Previous match (Shift+Enter)</translation>
    </message>
    <message>
        <source>次を検索 (Enter)</source>
        <translation>Next match (Enter)</translation>
    </message>
    <message>
        <source>閉じる (Esc)</source>
        <translation>Close (Esc)</translation>
    </message>
    <message>
        <source>検索:</source>
        <translation>Find:</translation>
    </message>
    <message>
        <source>見つかりません</source>
        <translation>Not found</translation>
    </message>
    <message>
        <source>%1 / %2 件</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>%1 件</source>
        <translation>%1 matches</translation>
    </message>
</context>
<context>
    <name>keldoc::PageTextSource</name>
    <message>
        <source>ページ %1</source>
        <translation>Page %1</translation>
    </message>
</context>
<context>
    <name>keldoc::PrinterSetupDialog</name>
    <message>
        <source>縦</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>横</source>
        <translation>Landscape</translation>
    </message>
    <message>
        <source>印刷設定</source>
        <translation>Print Setup</translation>
    </message>
    <message>
        <source>プリンター:</source>
        <translation>Printer:</translation>
    </message>
    <message>
        <source>用紙:</source>
        <translation>Paper:</translation>
    </message>
    <message>
        <source>印刷の向き:</source>
        <translation>Orientation:</translation>
    </message>
</context>
<context>
    <name>keldoc::TFKelDocMain</name>
    <message>
        <source>開く(&amp;O)</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>印刷(&amp;P)</source>
        <translation>&amp;Print...</translation>
    </message>
    <message>
        <source>印刷設定(&amp;D)</source>
        <translation>Print Set&amp;up...</translation>
    </message>
    <message>
        <source>保存(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>拡大(&amp;I)</source>
        <translation>Zoom &amp;In</translation>
    </message>
    <message>
        <source>縮小(&amp;O)</source>
        <translation>Zoom &amp;Out</translation>
    </message>
    <message>
        <source>実際のサイズ(&amp;A)</source>
        <translation>&amp;Actual Size</translation>
    </message>
    <message>
        <source>幅に合わせる(&amp;W)</source>
        <translation>Fit &amp;Width</translation>
    </message>
    <message>
        <source>ページ全体(&amp;E)</source>
        <translation>Fit Whole &amp;Page</translation>
    </message>
    <message>
        <source>連続表示(&amp;C)</source>
        <translation>&amp;Continuous</translation>
    </message>
    <message>
        <source>最初のページ(&amp;H)</source>
        <translation>First Page</translation>
    </message>
    <message>
        <source>最後のページ(&amp;N)</source>
        <translation>Last Page</translation>
    </message>
    <message>
        <source>再読み込み(&amp;R)</source>
        <translation>&amp;Reload</translation>
    </message>
    <message>
        <source>全画面表示(&amp;F)</source>
        <translation>&amp;Full Screen</translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>最近使ったファイル(&amp;R)</source>
        <translation>Open &amp;Recent</translation>
    </message>
    <message>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>開く(O) コマンドで文書を開くか、ここに .keldoc ファイルをドロップしてください。</source>
        <translation>Open a document with the Open command, or drop a .keldoc file here.</translation>
    </message>
    <message>
        <source>サムネイル(&amp;T)</source>
        <translation>&amp;Thumbnails</translation>
    </message>
    <message>
        <source>サムネイル</source>
        <translation>Thumbnails</translation>
    </message>
    <message>
        <source>%1 を読み込んでいます…</source>
        <translation>Loading %1…</translation>
    </message>
    <message>
        <source>%1 は KelDoc 文書ではありません (最上位の要素が keldoc ではありません)。</source>
        <translation>%1 is not a KelDoc document: its root element is not keldoc.</translation>
    </message>
    <message>
        <source>検索(&amp;F)</source>
        <translation>&amp;Find...</translation>
    </message>
    <message>
        <source>すべて選択(&amp;A)</source>
        <translation>Select &amp;All</translation>
    </message>
    <message>
        <source>コピー(&amp;C)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
</context>
</TS>
