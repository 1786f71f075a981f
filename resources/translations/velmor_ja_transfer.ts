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
</context>
</TS>
