<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Velmor</name>
    <message>
        <source>not found, unavailable</source>
        <translation>見つかりません、使用できません</translation>
    </message>
    <message>
        <source>Archiver DLLs</source>
        <translation>アーカイバDLL</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>インポート</translation>
    </message>
    <message>
        <source>Velmor Volume Database(*.*)</source>
        <translation>Velmor ボリュームデータベース(*.*)</translation>
    </message>
    <message>
        <source>All (*.*)</source>
        <translation>すべて (*.*)</translation>
    </message>
    <message>
        <source>FTP Account</source>
        <translation>FTPアカウント</translation>
    </message>
    <message>
        <source>FTP user name</source>
        <translation>FTPユーザー名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>パスワード</translation>
    </message>
    <message>
        <source>Leave empty if user name and password not required by the FTP host.</source>
        <translation>FTPホストがユーザー名とパスワードを必要としないなら空欄のままにしてください。</translation>
    </message>
    <message>
        <source>Disk New One Register</source>
        <translation>ディスク新規登録</translation>
    </message>
    <message>
        <source>Path to the disk or folder you want to register.</source>
        <translation>登録したいディスクまたはフォルダのパス</translation>
    </message>
    <message>
        <source>Accepts archive files like zip. Accepts drag &amp; drop.</source>
        <translation>zipなどのアーカイブファイルも登録できます。ドラッグ＆ドロップもできます。</translation>
    </message>
    <message>
        <source>&amp;Local drive or local network drive</source>
        <translation>ローカルドライブまたはネットワークドライブ(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;FTP</source>
        <translation>&amp;FTP</translation>
    </message>
    <message>
        <source>STEP</source>
        <translation>STEP</translation>
    </message>
    <message>
        <source>&amp;Subfolders include</source>
        <translation>サブフォルダも含める(&amp;S)</translation>
    </message>
    <message>
        <source>Arch&amp;ive files step into</source>
        <translation>アーカイブファイルの中も登録する(&amp;I)</translation>
    </message>
    <message>
        <source>Self &amp;extracting archives also</source>
        <translation>自己解凍形式のアーカイブも(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Check sum include. For better Compare accuracy</source>
        <translation>チェックサムも記録する。比較の精度が上がります(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Archive whole FD image. Can restore it keeping boot capability</source>
        <translation>FDのイメージ全体を保存する。起動可能なまま復元できます(&amp;A)</translation>
    </message>
</context>
</TS>
