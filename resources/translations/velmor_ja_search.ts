<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Velmor</name>
    <message>
        <source>&amp;Export</source>
        <translation>エクスポート(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Keyword:</source>
        <translation>キーワード(&amp;K):</translation>
    </message>
    <message>
        <source>All (*.*)</source>
        <translation>すべて (*.*)</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV (*.csv)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Disk comment or storage location</source>
        <translation>ディスクのコメントまたは保管場所</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>エクスポート</translation>
    </message>
    <message>
        <source>File comment</source>
        <translation>ファイルのコメント</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>ファイル名</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>Folder heading</source>
        <translation>フォルダ見出し</translation>
    </message>
    <message>
        <source>Folder name</source>
        <translation>フォルダ名</translation>
    </message>
    <message>
        <source>Folders only</source>
        <translation>フォルダのみ</translation>
    </message>
    <message>
        <source>Jump</source>
        <translation>ジャンプ</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>Search at :</source>
        <translation>検索場所 :</translation>
    </message>
    <message>
        <source>Subfolders</source>
        <translation>サブフォルダ</translation>
    </message>
    <message>
        <source>Subfolders include</source>
        <translation>サブフォルダを含む</translation>
    </message>
    <message>
        <source>Text (*.txt)</source>
        <translation>テキスト (*.txt)</translation>
    </message>
    <message>
        <source>This volume or folder is converted to CSV or TXT data.</source>
        <translation>このボリュームまたはフォルダをCSVまたはTXTデータに変換します。</translation>
    </message>
    <message>
        <source>Volume label</source>
        <translation>ボリュームラベル</translation>
    </message>
    <message>
        <source>Write to the clipboard</source>
        <translation>クリップボードに出力</translation>
    </message>
    <message>
        <source>Write to this file</source>
        <translation>このファイルに出力</translation>
    </message>
    <message>
        <source>attributes</source>
        <translation>属性</translation>
    </message>
    <message>
        <source>cabinet</source>
        <translation>キャビネット</translation>
    </message>
    <message>
        <source>comma</source>
        <translation>カンマ</translation>
    </message>
    <message>
        <source>comments</source>
        <translation>コメント</translation>
    </message>
    <message>
        <source>date access</source>
        <translation>アクセス日時</translation>
    </message>
    <message>
        <source>date created</source>
        <translation>作成日時</translation>
    </message>
    <message>
        <source>date updated</source>
        <translation>更新日時</translation>
    </message>
    <message>
        <source>field separator is one space</source>
        <translation>区切りは空白1個</translation>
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
        <source>folder + file name</source>
        <translation>フォルダ＋ファイル名</translation>
    </message>
    <message>
        <source>folder name</source>
        <translation>フォルダ名</translation>
    </message>
    <message>
        <source>hold bytes</source>
        <translation>使用バイト数</translation>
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
        <source>on</source>
        <translation>対象</translation>
    </message>
    <message>
        <source>quote fields with ""</source>
        <translation>項目を "" で囲む</translation>
    </message>
    <message>
        <source>reg. PC + device</source>
        <translation>登録PC＋デバイス</translation>
    </message>
    <message>
        <source>registration date</source>
        <translation>登録日時</translation>
    </message>
    <message>
        <source>specific :</source>
        <translation>指定 :</translation>
    </message>
    <message>
        <source>storage location</source>
        <translation>保管場所</translation>
    </message>
    <message>
        <source>total capacity</source>
        <translation>総容量</translation>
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
        <source>width</source>
        <translation>幅</translation>
    </message>
</context>
</TS>
