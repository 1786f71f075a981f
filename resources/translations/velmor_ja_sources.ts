<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Velmor</name>
    <message>
        <source>Volume Restore</source>
        <translation>ボリューム復元</translation>
    </message>
    <message>
        <source>Mount a new media formatted.</source>
        <translation>フォーマット済みの新しいメディアを装着してください。</translation>
    </message>
    <message>
        <source>Restore destination FD drive</source>
        <translation>復元先のFDドライブ</translation>
    </message>
    <message>
        <source>&amp;browse...</source>
        <translation>参照(&amp;B)...</translation>
    </message>
    <message>
        <source>All contents on this media will be overwritten and deleted.</source>
        <translation>このメディアの内容はすべて上書きされ、消去されます。</translation>
    </message>
</context>
</TS>
