<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Velmor</name>
    <message>
        <source>Keyword</source>
        <translation>キーワード</translation>
    </message>
    <message>
        <source>Query</source>
        <translation>クエリ</translation>
    </message>
    <message>
        <source>&amp;Query:</source>
        <translation>クエリ(&amp;Q):</translation>
    </message>
    <message>
        <source>Words on</source>
        <translation>語の対象</translation>
    </message>
    <message>
        <source>Words (all must match), A | B, !A, ( ), &quot;a phrase&quot;, *.jpg, re:PATTERN, size:&gt;100M, date:2020, ext:jpg,png, type:file, crc:, comment:, label:, in:</source>
        <translation>語（すべて一致）、A | B、!A、( )、&quot;語句&quot;、*.jpg、re:パターン、size:&gt;100M、date:2020、ext:jpg,png、type:file、crc:、comment:、label:、in:</translation>
    </message>
    <message>
        <source>The query cannot be read at character %1: expected %2.</source>
        <translation>クエリの %1 文字目を読めません: %2 が必要です。</translation>
    </message>
    <message>
        <source>a word, a phrase, a filter, ! or (</source>
        <translation>語、語句、フィルター、! または (</translation>
    </message>
    <message>
        <source>)</source>
        <translation>)</translation>
    </message>
    <message>
        <source>the end of the query (a ) without its ()</source>
        <translation>クエリの終わり（対応する ( のない )）</translation>
    </message>
    <message>
        <source>a closing &quot;</source>
        <translation>閉じる &quot;</translation>
    </message>
    <message>
        <source>a filter: size:, date:, ext:, type:, crc:, comment:, label:, in: or re: (a name with a colon goes between quotes)</source>
        <translation>フィルター size:、date:、ext:、type:、crc:、comment:、label:、in:、re: のどれか（コロンを含む名前は引用符で囲みます）</translation>
    </message>
    <message>
        <source>a value after the colon</source>
        <translation>コロンの後の値</translation>
    </message>
    <message>
        <source>a size such as 100M, &gt;1G, &lt;1K or 1K..2G</source>
        <translation>100M、&gt;1G、&lt;1K、1K..2G のようなサイズ</translation>
    </message>
    <message>
        <source>a size below 16 EiB</source>
        <translation>16 EiB 未満のサイズ</translation>
    </message>
    <message>
        <source>a date such as 2020, 2020-03 or 2020-03-15, or a range 2020..2021-06-30</source>
        <translation>2020、2020-03、2020-03-15 のような日付、または 2020..2021-06-30 のような範囲</translation>
    </message>
    <message>
        <source>a date that exists, from 1970 to 2106</source>
        <translation>1970年から2106年までの実在する日付</translation>
    </message>
    <message>
        <source>an upper bound not below the lower bound</source>
        <translation>下限より小さくない上限</translation>
    </message>
    <message>
        <source>extensions such as jpg,png</source>
        <translation>jpg,png のような拡張子</translation>
    </message>
    <message>
        <source>file, folder or archive</source>
        <translation>file、folder、archive のどれか</translation>
    </message>
    <message>
        <source>a CRC-32 of one to eight hexadecimal digits</source>
        <translation>1～8桁の16進数の CRC-32</translation>
    </message>
    <message>
        <source>a node path that begins with a backslash</source>
        <translation>バックスラッシュで始まるノードのパス</translation>
    </message>
    <message>
        <source>a regular expression RE2 accepts (%1)</source>
        <translation>RE2 が受け付ける正規表現（%1）</translation>
    </message>
</context>
</TS>
