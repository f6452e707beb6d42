<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>keldoc::TFKelDocMain</name>
    <message>
        <location filename="../kel_doc_main.cpp" line="123"/>
        <source>開く(&amp;O)</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <location filename="../kel_doc_main.cpp" line="124"/>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <location filename="../kel_doc_main.cpp" line="127"/>
        <source>印刷(&amp;P)</source>
        <translation>&amp;Print...</translation>
    </message>
    <message>
        <location filename="../kel_doc_main.cpp" line="128"/>
        <source>印刷設定(&amp;D)</source>
        <translation>Print SetPrint Setup...amp;up...</translation>
    </message>
    <message>
        <location filename="../kel_doc_main.cpp" line="129"/>
        <source>保存(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <location filename="../kel_doc_main.cpp" line="150"/>
        <source>拡大(&amp;I)</source>
        <translation>Zoom &amp;In</translation>
    </message>
    <message>
        <location filename="../kel_doc_main.cpp" line="153"/>
        <source>縮小(&amp;O)</source>
        <translation>Zoom &amp;Out</translation>
    </message>
    <message>
        <location filename="../kel_doc_main.cpp" line="155"/>
        <source>実際のサイズ(&amp;A)</source>
        <translation>&amp;Actual Size</translation>
    </message>
    <message>
        <location filename="../kel_doc_main.cpp" line="157"/>
        <source>幅に合わせる(&amp;W)</source>
        <translation>Fit &amp;Width</translation>
    </message>
    <message>
        <location filename="../kel_doc_main.cpp" line="160"/>
        <source>ページ全体(&amp;E)</source>
        <translation>Fit Whole &amp;Page</translation>
    </message>
    <message>
        <location filename="../kel_doc_main.cpp" line="163"/>
        <source>連続表示(&amp;C)</source>
        <translation>&amp;Continuous</translation>
    </message>
    <message>
        <location filename="../kel_doc_main.cpp" line="165"/>
        <source>最初のページ(&amp;H)</source>
        <translation>First Page</translation>
    </message>
    <message>
        <location filename="../kel_doc_main.cpp" line="167"/>
        <source>最後のページ(&amp;N)</source>
        <translation>Last Page</translation>
    </message>
    <message>
        <location filename="../kel_doc_main.cpp" line="170"/>
        <source>再読み込み(&amp;R)</source>
        <translation>&amp;Reload</translation>
    </message>
    <message>
        <location filename="../kel_doc_main.cpp" line="171"/>
        <source>全画面表示(&amp;F)</source>
        <translation>&amp;Full Screen</translation>
    </message>
    <message>
        <location filename="../kel_doc_main.cpp" line="181"/>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <location filename="../kel_doc_main.cpp" line="184"/>
        <source>最近使ったファイル(&amp;R)</source>
        <translation>Open &amp;Recent</translation>
    </message>
    <message>
        <location filename="../kel_doc_main.cpp" line="190"/>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <location filename="../kel_doc_main.cpp" line="222"/>
        <source>開く(O) コマンドで文書を開くか、ここに .keldoc ファイルをドロップしてください。</source>
        <translation>Open a document with the Open command, or drop a .keldoc file here.</translation>
    </message>
    <message>
        <location filename="../kel_doc_main.cpp" line="226"/>
        <source>サムネイル(&amp;T)</source>
        <translation>&amp;Thumbnails</translation>
    </message>
    <message>
        <location filename="../kel_doc_main.cpp" line="227"/>
        <source>サムネイル</source>
        <translation>Thumbnails</translation>
    </message>
    <message>
        <location filename="../kel_doc_main.cpp" line="309"/>
        <source>%1 は KelDoc 文書ではありません (最上位の要素が keldoc ではありません)。</source>
        <translation>%1 is not a KelDoc document: its root element is not keldoc.</translation>
    </message>
</context>
</TS>
