<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Velmor</name>
    <message>
        <source>The volume is being written by another program.</source>
        <translation>このボリュームは他のプログラムが書き込み中です。</translation>
    </message>
    <message>
        <source>(not a volume)</source>
        <translation>（ボリュームではありません）</translation>
    </message>
</context>
</TS>
