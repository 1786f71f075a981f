<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Velmor</name>
    <message>
        <source>Database(&amp;F)</source>
        <translation>ﾃﾞｰﾀﾍﾞｰｽ(&amp;F)</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>終了(&amp;X)</translation>
    </message>
</context>
</TS>
