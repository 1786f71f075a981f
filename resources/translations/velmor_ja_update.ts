<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Velmor</name>
    <message>
        <source>&amp;Update Volume...</source>
        <translation>ボリュームの更新(&amp;U)...</translation>
    </message>
    <message>
        <source>Bring the volume up to date with its medium
Update Volume</source>
        <translation>ボリュームをメディアの今の内容に合わせて更新
ボリュームの更新</translation>
    </message>
    <message>
        <source>Update Volume</source>
        <translation>ボリュームの更新</translation>
    </message>
    <message>
        <source>&amp;Location of the medium</source>
        <translation>メディアの場所(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Read every file again (do not reuse digests)</source>
        <translation>すべてのファイルを読み直す（ダイジェストを再利用しない）(&amp;R)</translation>
    </message>
    <message>
        <source>The volume keeps its name, label, description, storage location and comments.</source>
        <translation>ボリュームの名前、ラベル、説明、保管場所、コメントはそのまま残ります。</translation>
    </message>
    <message>
        <source>%1 added, %2 removed, %3 changed, %4 unchanged</source>
        <translation>追加 %1、削除 %2、変更 %3、変更なし %4</translation>
    </message>
    <message>
        <source>; digests: %1 read, %2 reused</source>
        <translation>、ダイジェスト: 読込 %1、再利用 %2</translation>
    </message>
    <message>
        <source>; comments: %1 kept, %2 moved, %3 dropped</source>
        <translation>、コメント: 維持 %1、移動 %2、削除 %3</translation>
    </message>
    <message>
        <source>&amp;Verify</source>
        <translation>検証(&amp;V)</translation>
    </message>
    <message>
        <source>Verify the volume against its medium</source>
        <translation>ボリュームをメディアと照合して検証します</translation>
    </message>
    <message>
        <source>The volume was not replaced.</source>
        <translation>ボリュームは置き換えられませんでした。</translation>
    </message>
    <message>
        <source>%1 identical, %2 changed, %3 missing, %4 new</source>
        <translation>同一 %1、変更 %2、欠落 %3、新規 %4</translation>
    </message>
    <message>
        <source>Verified by contents (CRC-32 digests).</source>
        <translation>内容（CRC-32 ダイジェスト）で検証しました。</translation>
    </message>
    <message>
        <source>This volume has no digests: verified by size and update time.</source>
        <translation>このボリュームにはダイジェストがありません。サイズと更新日時で検証しました。</translation>
    </message>
    <message>
        <source>The update was cancelled. The volume was not changed.</source>
        <translation>更新はキャンセルされました。ボリュームは変更されていません。</translation>
    </message>
    <message>
        <source>The medium could not be read to its end. The volume was not changed.</source>
        <translation>メディアを最後まで読めませんでした。ボリュームは変更されていません。</translation>
    </message>
    <message>
        <source>The volume file was changed by another program during the update. It was not replaced.</source>
        <translation>更新中にボリュームファイルが他のプログラムで変更されました。置き換えていません。</translation>
    </message>
    <message>
        <source>This is not a volume.</source>
        <translation>これはボリュームではありません。</translation>
    </message>
    <message>
        <source>The floppy image was dropped: the medium is not a floppy disk any more.</source>
        <translation>メディアがフロッピーディスクではなくなったので、フロッピーイメージを削除しました。</translation>
    </message>
</context>
</TS>
