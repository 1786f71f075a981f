<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Velmor</name>
    <message>
        <source>%1 files, equal CRC-32</source>
        <translation>%1 ファイル、CRC-32 が一致</translation>
    </message>
    <message>
        <source>%1 files, probably equal (same size and name)</source>
        <translation>%1 ファイル、おそらく同一 (サイズと名前が一致)</translation>
    </message>
    <message>
        <source>%1 groups, %2 bytes wasted, %3 files compared</source>
        <translation>%1 グループ、無駄な容量 %2 バイト、比較したファイル %3 個</translation>
    </message>
    <message>
        <source>&amp;Minimum size:</source>
        <translation>最小サイズ(&amp;M):</translation>
    </message>
    <message>
        <source>Bytes; K, M, G or T for powers of 1024 (for example 100K, 1M)</source>
        <translation>バイト数。K、M、G、T は 1024 のべき乗 (例: 100K、1M)</translation>
    </message>
    <message>
        <source>CRC-32</source>
        <translation>CRC-32</translation>
    </message>
    <message>
        <source>Cannot write the file %1.</source>
        <translation>ファイル %1 に書き込めません。</translation>
    </message>
    <message>
        <source>D&amp;uplicates...</source>
        <translation>重複ファイル(&amp;U)...</translation>
    </message>
    <message>
        <source>Duplicates</source>
        <translation>重複ファイル</translation>
    </message>
    <message>
        <source>Export CSV...</source>
        <translation>CSV エクスポート...</translation>
    </message>
    <message>
        <source>Find the files held more than once below this node
Duplicates</source>
        <translation>このノード以下で重複して登録されているファイルを探します
重複ファイル</translation>
    </message>
    <message>
        <source>Group and path</source>
        <translation>グループとパス</translation>
    </message>
    <message>
        <source>The minimum size is a number of bytes, with K, M, G or T for powers of 1024.</source>
        <translation>最小サイズはバイト数で指定してください。K、M、G、T は 1024 のべき乗です。</translation>
    </message>
    <message>
        <source>Wasted</source>
        <translation>無駄な容量</translation>
    </message>
    <message>
        <source>probable</source>
        <translation>推定</translation>
    </message>
</context>
</TS>
