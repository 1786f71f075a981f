<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Velmor</name>
    <message>
        <source>&amp;Format:</source>
        <translation>形式(&amp;F):</translation>
    </message>
    <message>
        <source>CSV</source>
        <translation>CSV</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>テキスト</translation>
    </message>
    <message>
        <source>SQLite database</source>
        <translation>SQLite データベース</translation>
    </message>
    <message>
        <source>JSON lines</source>
        <translation>JSON Lines</translation>
    </message>
    <message>
        <source>SQLite database (*.sqlite *.db)</source>
        <translation>SQLite データベース (*.sqlite *.db)</translation>
    </message>
    <message>
        <source>JSON lines (*.jsonl)</source>
        <translation>JSON Lines (*.jsonl)</translation>
    </message>
    <message>
        <source>This file is neither UTF-8 nor in the Japanese Windows code page (CP932). Imported as it is.</source>
        <translation>このファイルは UTF-8 でも日本語 Windows のコードページ（CP932）でもありません。そのままインポートしました。</translation>
    </message>
    <message>
        <source>%1 volume files written on Windows were converted from the Japanese code page (CP932) to UTF-8; %2 byte sequences that could not be converted are kept as |xx escapes.</source>
        <translation>Windows で書かれたボリュームファイル %1 個を日本語のコードページ（CP932）から UTF-8 に変換しました。変換できなかったバイト列 %2 個は |xx の形で残しています。</translation>
    </message>
    <message>
        <source>%1 encrypted archive members were listed by name.</source>
        <translation>暗号化されたアーカイブのメンバー %1 個を名前だけ登録しました。</translation>
    </message>
    <message>
        <source>This volume was registered on Windows from %1. Give the path of its medium here.</source>
        <translation>このボリュームは Windows で %1 から登録されました。ここでのメディアのパスを指定してください。</translation>
    </message>
</context>
</TS>
