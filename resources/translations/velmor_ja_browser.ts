<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Velmor</name>
    <message>
        <source>%s files, %s folders, %s bytes</source>
        <translation>%s ファイル, %s フォルダ, %s バイト</translation>
    </message>
    <message>
        <source>%s volumes, %s folders</source>
        <translation>%s ボリューム, %s フォルダ</translation>
    </message>
    <message>
        <source>Expanding all subfolders</source>
        <translation>すべてのサブフォルダを展開しています</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>View Option</source>
        <translation>表示オプション</translation>
    </message>
    <message>
        <source>Window arrangement. The effect appeares at the next time Velmor runs.</source>
        <translation>ウィンドウの配置。次回 Velmor を起動したときに有効になります。</translation>
    </message>
    <message>
        <source>Type 1</source>
        <translation>タイプ 1</translation>
    </message>
    <message>
        <source>Type 1B</source>
        <translation>タイプ 1B</translation>
    </message>
    <message>
        <source>Type 2</source>
        <translation>タイプ 2</translation>
    </message>
    <message>
        <source>Type 3</source>
        <translation>タイプ 3</translation>
    </message>
    <message>
        <source>File list's selected line : hilite mode</source>
        <translation>ファイル一覧の選択行 : 強調表示の方法</translation>
    </message>
    <message>
        <source>Hilite name only</source>
        <translation>名前だけを強調</translation>
    </message>
    <message>
        <source>Hilite whole the row</source>
        <translation>行全体を強調</translation>
    </message>
    <message>
        <source>Sort order of file list</source>
        <translation>ファイル一覧の並び順</translation>
    </message>
    <message>
        <source>Folders first then files</source>
        <translation>フォルダを先に、次にファイル</translation>
    </message>
    <message>
        <source>Purely name order</source>
        <translation>純粋に名前順</translation>
    </message>
    <message>
        <source>Shown information columns on the device list pane (center pane)</source>
        <translation>デバイス一覧（中央のペイン）に表示する情報の列</translation>
    </message>
    <message>
        <source>Used Space</source>
        <translation>使用領域</translation>
    </message>
    <message>
        <source>Total Capacity</source>
        <translation>総容量</translation>
    </message>
    <message>
        <source>Number of Files</source>
        <translation>ファイル数</translation>
    </message>
    <message>
        <source>Number of Folders</source>
        <translation>フォルダ数</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>シリアル番号</translation>
    </message>
    <message>
        <source>File Stsyem Type</source>
        <translation>ファイルシステム種類</translation>
    </message>
    <message>
        <source>File System Flags</source>
        <translation>ファイルシステムフラグ</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>種類</translation>
    </message>
    <message>
        <source>Total Capacity (bytes)</source>
        <translation>総容量（バイト）</translation>
    </message>
    <message>
        <source>Used Space (bytes)</source>
        <translation>使用領域（バイト）</translation>
    </message>
    <message>
        <source>Free Space (bytes)</source>
        <translation>空き領域（バイト）</translation>
    </message>
    <message>
        <source>Registration Date Time</source>
        <translation>登録日時</translation>
    </message>
    <message>
        <source>Archived FD image</source>
        <translation>FDイメージをアーカイブ済み</translation>
    </message>
    <message>
        <source>Subfolders included</source>
        <translation>サブフォルダを含む</translation>
    </message>
    <message>
        <source>Check sum, for better Compare accuracy</source>
        <translation>チェックサム（比較の精度を上げる）</translation>
    </message>
    <message>
        <source>Registration Error</source>
        <translation>登録エラー</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>編集</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Size(bytes)</source>
        <translation>サイズ（バイト）</translation>
    </message>
    <message>
        <source>Attributes</source>
        <translation>属性</translation>
    </message>
    <message>
        <source>Updated time</source>
        <translation>更新日時</translation>
    </message>
    <message>
        <source>Created time</source>
        <translation>作成日時</translation>
    </message>
    <message>
        <source>Accessed time</source>
        <translation>参照日時</translation>
    </message>
</context>
</TS>
