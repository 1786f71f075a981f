<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Velmor</name>
    <message>
        <source>Some paths could not be read and were skipped.</source>
        <translation>読み取れないパスがあったため、スキップしました。</translation>
    </message>
    <message>
        <source>Paths skipped: </source>
        <translation>スキップしたパス: </translation>
    </message>
    <message>
        <source>The folder cannot be read; it is registered as empty.</source>
        <translation>フォルダを読み取れません。空のフォルダとして登録しました。</translation>
    </message>
    <message>
        <source>The folder could not be read to its end.</source>
        <translation>フォルダを最後まで読み取れませんでした。</translation>
    </message>
    <message>
        <source>The file cannot be read; its check sum is registered as none.</source>
        <translation>ファイルを読み取れません。チェックサムはなしとして登録しました。</translation>
    </message>
    <message>
        <source>The archive cannot be opened; its contents are not registered.</source>
        <translation>アーカイブを開けません。内容は登録されていません。</translation>
    </message>
    <message>
        <source>The archive could be read only in part; the rest of its contents is not registered.</source>
        <translation>アーカイブは一部しか読み取れませんでした。残りの内容は登録されていません。</translation>
    </message>
</context>
</TS>
