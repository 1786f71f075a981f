<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Velmor</name>
    <message>
        <source>Compare</source>
        <translation>比較</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>左</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>右</translation>
    </message>
    <message>
        <source>&amp;DB</source>
        <translation>DB(&amp;D)</translation>
    </message>
    <message>
        <source>D&amp;evice</source>
        <translation>デバイス(&amp;E)</translation>
    </message>
    <message>
        <source>D&amp;B</source>
        <translation>DB(&amp;B)</translation>
    </message>
    <message>
        <source>De&amp;vice</source>
        <translation>デバイス(&amp;V)</translation>
    </message>
    <message>
        <source>S&amp;ubfolders</source>
        <translation>サブフォルダ(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;File Contents</source>
        <translation>ファイル内容(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Advanced...</source>
        <translation>詳細(&amp;A)...</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>開始(&amp;S)</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>中止(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>閉じる(&amp;C)</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>&amp;Identical files</source>
        <translation>同じファイル(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Left sole files</source>
        <translation>左側のみのファイル(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Right sole</source>
        <translation>右側のみ(&amp;R)</translation>
    </message>
    <message>
        <source>auto scroll</source>
        <translation>自動スクロール</translation>
    </message>
    <message>
        <source>&amp;Previous diff</source>
        <translation>前の相違(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Next diff</source>
        <translation>次の相違(&amp;N)</translation>
    </message>
    <message>
        <source>Compare Options</source>
        <translation>比較オプション</translation>
    </message>
    <message>
        <source>Judgement based on time stamps</source>
        <translation>日付による判定</translation>
    </message>
    <message>
        <source>Examine time stamps</source>
        <translation>日付を調べる</translation>
    </message>
    <message>
        <source>Ignore time stamps</source>
        <translation>日付を無視する</translation>
    </message>
    <message>
        <source>Ignore time stamps if contents equal</source>
        <translation>内容が同じなら日付を無視する</translation>
    </message>
    <message>
        <source>Judgement based on attributes</source>
        <translation>属性による判定</translation>
    </message>
    <message>
        <source>Examine attributes</source>
        <translation>属性を調べる</translation>
    </message>
    <message>
        <source>Ignore attributes</source>
        <translation>属性を無視する</translation>
    </message>
    <message>
        <source>Ignore attributes if contents equal</source>
        <translation>内容が同じなら属性を無視する</translation>
    </message>
    <message>
        <source>Left sole : Left sole exactly</source>
        <translation>左側のみ : 左側だけにあるもの</translation>
    </message>
    <message>
        <source>Left sole : Left sole or left newer than right</source>
        <translation>左側のみ : 左側だけにあるもの、または左側が新しいもの</translation>
    </message>
    <message>
        <source>Right sole : Right sole exactly</source>
        <translation>右側のみ : 右側だけにあるもの</translation>
    </message>
    <message>
        <source>Right sole : Right sole or right newer than left</source>
        <translation>右側のみ : 右側だけにあるもの、または右側が新しいもの</translation>
    </message>
    <message>
        <source>Filters for list up</source>
        <translation>一覧に出すもの</translation>
    </message>
    <message>
        <source>List up files</source>
        <translation>ファイルを出す</translation>
    </message>
    <message>
        <source>List up folders</source>
        <translation>フォルダを出す</translation>
    </message>
</context>
</TS>
