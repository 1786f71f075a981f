<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Velmor</name>
    <message>
        <source>Velmor Help</source>
        <translation>Velmor ヘルプ</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>戻る</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>進む</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>目次</translation>
    </message>
    <message>
        <source>Fi&amp;nd:</source>
        <translation>検索(&amp;N):</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>次へ</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>前へ</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>見つかりません</translation>
    </message>
    <message>
        <source>Open in &amp;browser</source>
        <translation>ブラウザで開く(&amp;B)</translation>
    </message>
    <message>
        <source>The page of the manual was not found:</source>
        <translation>マニュアルのページが見つかりません:</translation>
    </message>
    <message>
        <source>Scanning</source>
        <translation>スキャン中</translation>
    </message>
    <message>
        <source>Re&amp;fresh&#x9;F5</source>
        <translation>最新の情報に更新(&amp;F)&#x9;F5</translation>
    </message>
    <message>
        <source>Read the database again from disk
Refresh</source>
        <translation>データベースをディスクから読み直します
最新の情報に更新</translation>
    </message>
    <message>
        <source>%1 hits</source>
        <translation>%1 件</translation>
    </message>
    <message>
        <source>Choose a cabinet, volume or folder</source>
        <translation>キャビネット、ボリュームまたはフォルダを選択</translation>
    </message>
</context>
</TS>
