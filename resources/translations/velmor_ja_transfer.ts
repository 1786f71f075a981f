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
        <source>&amp;Close</source>
        <translation>閉じる(&amp;C)</translation>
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
    <message>
        <source>Subfolders include</source>
        <translation>サブフォルダを含む</translation>
    </message>
    <message>
        <source>Folder heading</source>
        <translation>フォルダ見出し</translation>
    </message>
    <message>
        <source>Folders only</source>
        <translation>フォルダのみ</translation>
    </message>
    <message>
        <source>field separator is one space</source>
        <translation>区切りは空白1文字</translation>
    </message>
    <message>
        <source>comma</source>
        <translation>カンマ</translation>
    </message>
    <message>
        <source>specific :</source>
        <translation>指定 :</translation>
    </message>
    <message>
        <source>quote fields with</source>
        <translation>フィールドを囲む文字</translation>
    </message>
    <message>
        <source>width</source>
        <translation>幅</translation>
    </message>
    <message>
        <source>cabinet</source>
        <translation>キャビネット</translation>
    </message>
    <message>
        <source>folder + file name</source>
        <translation>フォルダ＋ファイル名</translation>
    </message>
    <message>
        <source>folder name</source>
        <translation>フォルダ名</translation>
    </message>
    <message>
        <source>file name</source>
        <translation>ファイル名</translation>
    </message>
    <message>
        <source>file size</source>
        <translation>ファイルサイズ</translation>
    </message>
    <message>
        <source>attributes</source>
        <translation>属性</translation>
    </message>
    <message>
        <source>date updated</source>
        <translation>更新日時</translation>
    </message>
    <message>
        <source>date created</source>
        <translation>作成日時</translation>
    </message>
    <message>
        <source>date access</source>
        <translation>アクセス日時</translation>
    </message>
    <message>
        <source>volume label</source>
        <translation>ボリュームラベル</translation>
    </message>
    <message>
        <source>volume serial</source>
        <translation>シリアル番号</translation>
    </message>
    <message>
        <source>hold bytes</source>
        <translation>使用バイト数</translation>
    </message>
    <message>
        <source>total capacity</source>
        <translation>総容量</translation>
    </message>
    <message>
        <source>number of files</source>
        <translation>ファイル数</translation>
    </message>
    <message>
        <source>number of folders</source>
        <translation>フォルダ数</translation>
    </message>
    <message>
        <source>registration date</source>
        <translation>登録日時</translation>
    </message>
    <message>
        <source>reg. PC + device</source>
        <translation>登録PC＋デバイス</translation>
    </message>
    <message>
        <source>storage location</source>
        <translation>保管場所</translation>
    </message>
    <message>
        <source>comments</source>
        <translation>コメント</translation>
    </message>
</context>
</TS>
