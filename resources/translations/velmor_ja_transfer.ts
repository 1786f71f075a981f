<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Velmor</name>
    <message>
        <source>The same name of data already eists on destination.</source>
        <translation>移動先に同じ名前のデータが既に存在します。</translation>
    </message>
    <message>
        <source>Quit Copying (or MOving)</source>
        <translation>コピー（または移動）を中止</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>上書き</translation>
    </message>
    <message>
        <source>Overwrite All</source>
        <translation>すべて上書き</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>スキップ</translation>
    </message>
    <message>
        <source>Skip All</source>
        <translation>すべてスキップ</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>印刷(&amp;P)</translation>
    </message>
    <message>
        <source>La&amp;yout...</source>
        <translation>レイアウト(&amp;Y)...</translation>
    </message>
    <message>
        <source>&amp;Printer...</source>
        <translation>プリンタ(&amp;P)...</translation>
    </message>
    <message>
        <source>Pre&amp;vious</source>
        <translation>前へ(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>次へ(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;First page</source>
        <translation>最初のページ(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Last page (Tells amount)</source>
        <translation>最後のページ(&amp;L)（ページ数表示）</translation>
    </message>
    <message>
        <source>Zoom &amp;out</source>
        <translation>縮小(&amp;O)</translation>
    </message>
    <message>
        <source>Zoom &amp;in</source>
        <translation>拡大(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Two pages</source>
        <translation>2ページ(&amp;T)</translation>
    </message>
    <message>
        <source>Page Jump</source>
        <translation>ページジャンプ</translation>
    </message>
    <message>
        <source>Seeking the last page to inform the number of pages.</source>
        <translation>ページ数を調べるため最後のページを探しています。</translation>
    </message>
    <message>
        <source>STOP</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>Print Layout</source>
        <translation>印刷レイアウト</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>印刷</translation>
    </message>
    <message>
        <source>&amp;Top and bottom space (mm)</source>
        <translation>上下の余白(&amp;T)（mm）</translation>
    </message>
    <message>
        <source>&amp;Left and right space (mm)</source>
        <translation>左右の余白(&amp;L)（mm）</translation>
    </message>
    <message>
        <source>Space between &amp;rows (mm)</source>
        <translation>行間(&amp;R)（mm）</translation>
    </message>
    <message>
        <source>Select (&amp;F)...</source>
        <translation>選択(&amp;F)...</translation>
    </message>
    <message>
        <source>Font:</source>
        <translation>フォント:</translation>
    </message>
</context>
</TS>
