<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Velmor</name>
    <message>
        <source>Can't copy(and move) folder to its subfolder.</source>
        <translation>フォルダを自分のサブフォルダにコピー（または移動）することはできません</translation>
    </message>
    <message>
        <source>Can't move to original folder.</source>
        <translation>同じフォルダに移動することはできません。</translation>
    </message>
    <message>
        <source>Completed</source>
        <translation>完了しました</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>中止しました</translation>
    </message>
    <message>
        <source>identical</source>
        <translation>同じ</translation>
    </message>
    <message>
        <source>left absent</source>
        <translation>左側なし</translation>
    </message>
    <message>
        <source>right absen</source>
        <translation>右側なし</translation>
    </message>
    <message>
        <source>left not folder</source>
        <translation>左側がフォルダでない</translation>
    </message>
    <message>
        <source>right not folder</source>
        <translation>右側がフォルダでない</translation>
    </message>
    <message>
        <source>size different</source>
        <translation>サイズ違</translation>
    </message>
    <message>
        <source>check sum different</source>
        <translation>チェックサム違</translation>
    </message>
    <message>
        <source>date different</source>
        <translation>日付違</translation>
    </message>
    <message>
        <source>attribute different</source>
        <translation>属性違</translation>
    </message>
    <message>
        <source>=</source>
        <translation>=</translation>
    </message>
    <message>
        <source>&lt;</source>
        <translation>&lt;</translation>
    </message>
    <message>
        <source>&gt;</source>
        <translation>&gt;</translation>
    </message>
    <message>
        <source>#</source>
        <translation>#</translation>
    </message>
    <message>
        <source>Failed to access to the device. Input correct path.</source>
        <translation>デバイスにアクセスできません。正しいパスを記入してください。</translation>
    </message>
    <message>
        <source>Failed to access the FTP server. Your path input invalid or the FTP server down.</source>
        <translation>FTPサーバにアクセスできません。

あなたが記入したパスが間違っているか、FTPサーバが停止しています。</translation>
    </message>
    <message>
        <source>An error occured accessing the FTP server.</source>
        <translation>FTPサーバへのアクセスでエラーが起きました。</translation>
    </message>
    <message>
        <source>Device path invalid. Enter correct path.</source>
        <translation>デバイスのパスが間違っています。正しいパスを記入してください。</translation>
    </message>
    <message>
        <source>Cannot access to the media.

Mount a media. If the media is open by Explorer or other applications, close it. Or the device path you entered is invalid. Or your account has no priviledge to access the device.</source>
        <translation>メディアにアクセスできません。

メディアを装着してください。メディアをエクスプローラなどで開いているなら閉じてください。または、記入したパスが間違っています。または、あなたのアカウントはこのデバイスにアクセスする権限がありません。</translation>
    </message>
    <message>
        <source>Media type disagree to original one. Mount a media equally formatted to original one.</source>
        <translation>メディアの種類が違います。元のメディアと同じにフォーマットしたメディアを装着してください。種類でなければいけません。</translation>
    </message>
    <message>
        <source>Cannot write to the madia. Confirm the media not protected from writing over.</source>
        <translation>メディアに書き込みできません。書き込みプロテクトしていないか確認してください。</translation>
    </message>
    <message>
        <source>This database file is corrupted. Cannot restore the original contents of media.</source>
        <translation>データベースが破損しています。メディア内容を復元できません。</translation>
    </message>
    <message>
        <source>This volume is not archived. Cannot restore volume.</source>
        <translation>このボリュームはアーカイブされていません。ボリュームを復元することはできません。</translation>
    </message>
    <message>
        <source>Enter a path for removable meda, local device and root.</source>
        <translation>リムーバブルメディア且つ、ローカルデバイス且つ、ルートのパスを記入してください。</translation>
    </message>
    <message>
        <source>The path is not available to archiving.

Enter a path for removable meda, local device and root.

Or off the archive checkbox.</source>
        <translation>アーカイブするには適さないパスです.

リムーバブルメディア且つ、ローカルデバイス且つ、ルートのパスを記入してください。

または、アーカイブするのをあきらめてください。</translation>
    </message>
    <message>
        <source>Volume restoration finished successfly.</source>
        <translation>ボリューム復元が成功しました。</translation>
    </message>
    <message>
        <source>Canceled.</source>
        <translation>中止しました。</translation>
    </message>
    <message>
        <source>Restoring the image to the disk medium.</source>
        <translation>ディスクイメージをメディアへ復元しています。</translation>
    </message>
    <message>
        <source>Verifing restored image on the medium.</source>
        <translation>ディスクイメージとメディアを照合しています。</translation>
    </message>
    <message>
        <source>Archiving the disk image.</source>
        <translation>ディスクイメージをアーカイブしています。</translation>
    </message>
    <message>
        <source>The output file already exists.

Do you want to overwrite it ?</source>
        <translation>そのファイルは既に存在します。

上書きしますか。</translation>
    </message>
    <message>
        <source>Cannot write to the output file.

Input correct file path. Or the file is write protected.</source>
        <translation>ファイルに書き込むことができません。

正しいファイルパスを記入してください。またはファイルが上書き禁止になっています。</translation>
    </message>
    <message>
        <source>Stopped.</source>
        <translation>中止しました。</translation>
    </message>
    <message>
        <source>Successfully finished.</source>
        <translation>終わりました。</translation>
    </message>
    <message>
        <source>Cannot write to the database file. Cannot store data.</source>
        <translation>データベースファイルに書き込みできません。データを保存できません。</translation>
    </message>
    <message>
        <source>The path does not exist.</source>
        <translation>そのパスは存在しません。</translation>
    </message>
    <message>
        <source>This file is not a database. Skipped.</source>
        <translation>このファイルはデータベースではありません。スキップします。</translation>
    </message>
    <message>
        <source>Cannot open the database. Probably a misspelt path.</source>
        <translation>データベースを開けません。パスを間違えていませんか？</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>完了しました</translation>
    </message>
    <message>
        <source>Canceled</source>
        <translation>中止しました</translation>
    </message>
    <message>
        <source>Cannot find the original file. Mount the file's original media.</source>
        <translation>オリジナルファイルがありません。オリジナルメディアをマウントしてください。</translation>
    </message>
    <message>
        <source>Though more than one files selected, here only the first one will be opened.</source>
        <translation>複数のファイルを選択していますが、そのうち最初の１つだけを表示します。</translation>
    </message>
    <message>
        <source>This is a program file, should not run by this way.</source>
        <translation>このファイルはプログラムです。ここから直接実行しないほうが良いでしょう。</translation>
    </message>
    <message>
        <source>Could not open the file.</source>
        <translation>ファイルを開くことができませんでした。</translation>
    </message>
    <message>
        <source>The data is growing too big. So cut all the follwing data after this point.</source>
        <translation>クリップボードに入れるデータがとても大きいので、ここまでで中止します。</translation>
    </message>
    <message>
        <source>Failed to put the data to the clipboard.</source>
        <translation>クリップボードにデータを入れることができませんでした。</translation>
    </message>
    <message>
        <source>Cannot to create the file. Fill a correct file path.</source>
        <translation>ファイルを作成できません。正しいパスを指定してください。</translation>
    </message>
    <message>
        <source>The left or right path yu specified is invalid.</source>
        <translation>比較対象のパスが間違っています。</translation>
    </message>
    <message>
        <source>The comment is too long, must be less than around 500 charactors.</source>
        <translation>備考が長すぎます。500文字以下にしてください。全角文字なら250文字以下。</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新日</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>作成日</translation>
    </message>
    <message>
        <source>Access</source>
        <translation>参照日</translation>
    </message>
    <message>
        <source>Attribute</source>
        <translation>属性</translation>
    </message>
    <message>
        <source>Check sum</source>
        <translation>チェックサム</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>備考</translation>
    </message>
    <message>
        <source>Volume Label</source>
        <translation>ボリュームラベル</translation>
    </message>
    <message>
        <source>Serial No.</source>
        <translation>シリアル番号</translation>
    </message>
    <message>
        <source>FileSystemType</source>
        <translation>ファイルシステム種類</translation>
    </message>
    <message>
        <source>FileSystemFlag</source>
        <translation>ファイルシステムフラグ</translation>
    </message>
    <message>
        <source>Capacity(bytes)</source>
        <translation>容量（バイト）</translation>
    </message>
    <message>
        <source>Used bytes</source>
        <translation>使用バイト数</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>ファイル数</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>フォルダ数</translation>
    </message>
    <message>
        <source>Registration Date</source>
        <translation>登録日時</translation>
    </message>
    <message>
        <source>Registration PC</source>
        <translation>コンピュータ（登録時コンピュータ）</translation>
    </message>
    <message>
        <source>Registration Device</source>
        <translation>デバイス（登録時デバイス）</translation>
    </message>
    <message>
        <source>Storage Location</source>
        <translation>保管場所</translation>
    </message>
    <message>
        <source>file path</source>
        <translation>ファイルパス</translation>
    </message>
    <message>
        <source>total judgement</source>
        <translation>総合判定</translation>
    </message>
    <message>
        <source>size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>date</source>
        <translation>日付</translation>
    </message>
    <message>
        <source>attribute</source>
        <translation>属性</translation>
    </message>
    <message>
        <source>seq.No</source>
        <translation>番号</translation>
    </message>
    <message>
        <source>type</source>
        <translation>種類</translation>
    </message>
    <message>
        <source>DLL name</source>
        <translation>DLL名</translation>
    </message>
    <message>
        <source>archiver version</source>
        <translation>バージョン</translation>
    </message>
    <message>
        <source>module location</source>
        <translation>モジュール所在</translation>
    </message>
    <message>
        <source>file version</source>
        <translation>ファイルバージョン</translation>
    </message>
    <message>
        <source>product version</source>
        <translation>製品バージョン</translation>
    </message>
    <message>
        <source>Volume Select</source>
        <translation>ボリューム選択</translation>
    </message>
    <message>
        <source>Select a volume or directory to be registered.</source>
        <translation>登録したいボリュームまたはフォルダを選んでください</translation>
    </message>
    <message>
        <source>Database Select</source>
        <translation>データベース選択</translation>
    </message>
    <message>
        <source>Database home directory</source>
        <translation>データベースのホームディレクトリ</translation>
    </message>
    <message>
        <source>Register a disk of folder
New One Register</source>
        <translation>ディスク（またはフォルダ）を新規登録
ディスク新規登録</translation>
    </message>
    <message>
        <source>Remove the disk or folder from the database
Delete Disk</source>
        <translation>このディスク（またはフォルダ）を削除
削除</translation>
    </message>
    <message>
        <source>Rename the element
Rename</source>
        <translation>名前変更
名前変更</translation>
    </message>
    <message>
        <source>Create a new folder (Cabinet)
New Cabinet</source>
        <translation>フォルダ新規作成
フォルダ作成</translation>
    </message>
    <message>
        <source>Sort by name
Sort by name</source>
        <translation>名前順
名前順</translation>
    </message>
    <message>
        <source>Sort by size
Sort by size</source>
        <translation>サイズ順
サイズ順</translation>
    </message>
    <message>
        <source>Sort by date
Sort by date</source>
        <translation>日付順
日付順</translation>
    </message>
    <message>
        <source>About a archiver DLLs
About a archiver DLLs</source>
        <translation>アーカイバDLLについて
アーカイバDLLについて</translation>
    </message>
    <message>
        <source>Import an existing external database
Import external</source>
        <translation>別の場所にあるデータベースを取り込む
別の場所にあるデータベースを取り込む</translation>
    </message>
    <message>
        <source>Sort by registerd date
Sort by registerd date</source>
        <translation>登録日付順
登録日付順</translation>
    </message>
    <message>
        <source>Search
Search</source>
        <translation>検索
検索</translation>
    </message>
    <message>
        <source>Compare registerd disk from original disk
Compare from original</source>
        <translation>登録済ディスクと元ディスクを比較
元ディスクと比較</translation>
    </message>
    <message>
        <source>Export the folder's contents
Print</source>
        <translation>ファイル一覧をファイルに出力
ファイルに出力</translation>
    </message>
    <message>
        <source>Restore the back-uped FD\Restore FD</source>
        <translation>バックアップからFDを復元
FD復元</translation>
    </message>
    <message>
        <source>Open original file
Open original file</source>
        <translation>元ファイルを開く
元ファイルを開く</translation>
    </message>
    <message>
        <source>View Options
View Options</source>
        <translation>表示オプション
表示オプション</translation>
    </message>
    <message>
        <source>Move one level up of current folder
To upper folder</source>
        <translation>１つ上のフォルダへ移動
上のフォルダへ</translation>
    </message>
    <message>
        <source>Copy path name into the clipboard
Clip path name</source>
        <translation>パス名をクリップボードに
パス名をクリップ</translation>
    </message>
    <message>
        <source>Expand all subfolders
Expand subfolders</source>
        <translation>この下のサブフォルダを全部展開
サブフォルダ全展開</translation>
    </message>
    <message>
        <source>Fold subfolders in
Fold subfolders</source>
        <translation>サブフォルダをたたむ
サブフォルダをたたむ</translation>
    </message>
    <message>
        <source>Write a mail to the author of the product
Mail product author</source>
        <translation>作者にメイルを書く
作者にメイル</translation>
    </message>
    <message>
        <source>Browse web page of the product
Product Web</source>
        <translation>製品のWebページを見る
製品のWebページ</translation>
    </message>
    <message>
        <source>Database(&amp;F)</source>
        <translation>ﾃﾞｰﾀﾍﾞｰｽ(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation>新規作成(&amp;N)...</translation>
    </message>
    <message>
        <source>&amp;Open...&#x9;Ctrl+O</source>
        <translation>開く(&amp;O)...&#x9;Ctrl+O</translation>
    </message>
    <message>
        <source>&amp;Import...</source>
        <translation>インポート(&amp;I)...</translation>
    </message>
    <message>
        <source>&amp;Export CSV,TEXT</source>
        <translation>エクスポートCSV,TEXT(&amp;E)...</translation>
    </message>
    <message>
        <source>&amp;Print...&#x9;Ctrl+P</source>
        <translation>印刷(&amp;P)...&#x9;Ctrl+P</translation>
    </message>
    <message>
        <source>Print Pre&amp;view</source>
        <translation>印刷ﾌﾟﾚﾋﾞｭｰ(&amp;V)</translation>
    </message>
    <message>
        <source>P&amp;rint Setup...</source>
        <translation>ﾌﾟﾘﾝﾀの設定(&amp;R)...</translation>
    </message>
    <message>
        <source>Print &amp;Layout...</source>
        <translation>印刷レイアウト(&amp;L)...</translation>
    </message>
    <message>
        <source>MRUs</source>
        <translation>最新のﾌｧｲﾙ</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>終了(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Disk</source>
        <translation>ﾃﾞｨｽｸ(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;New One Register...&#x9;Ctrl+N</source>
        <translation>新規登録(&amp;N)...&#x9;Ctrl+N</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>削除(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Delete sure</source>
        <translation>削除了承(&amp;D)</translation>
    </message>
    <message>
        <source>Rena&amp;me</source>
        <translation>名前変更(&amp;M)</translation>
    </message>
    <message>
        <source>F&amp;older new...</source>
        <translation>フォルダ新規(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Restore FD...</source>
        <translation>FD復元(&amp;R)...</translation>
    </message>
    <message>
        <source>&amp;Tool</source>
        <translation>ﾂｰﾙ(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Find...&#x9;Ctrl+F</source>
        <translation>検索(&amp;F)...&#x9;Ctrl+F</translation>
    </message>
    <message>
        <source>&amp;Compare...</source>
        <translation>比較(&amp;C)...</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>編集(&amp;E)</translation>
    </message>
    <message>
        <source>Cu&amp;t&#x9;Ctrl+X</source>
        <translation>切り取り(&amp;T)&#x9;Ctrl+X</translation>
    </message>
    <message>
        <source>&amp;Copy&#x9;Ctrl+C</source>
        <translation>ｺﾋﾟｰ(&amp;C)&#x9;Ctrl+C</translation>
    </message>
    <message>
        <source>&amp;Paste&#x9;Ctrl+V</source>
        <translation>貼り付け(&amp;P)&#x9;Ctrl+V</translation>
    </message>
    <message>
        <source>Select &amp;all&#x9;Ctrl+A</source>
        <translation>すべて選択(&amp;A)&#x9;Ctrl+A</translation>
    </message>
    <message>
        <source>Clip path &amp;name</source>
        <translation>パス名をクリップ(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>表示(&amp;V)</translation>
    </message>
    <message>
        <source>Move one level &amp;up</source>
        <translation>移動 - １つ上へ(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Expand all subfolders</source>
        <translation>サブフォルダを全部展開(&amp;E)</translation>
    </message>
    <message>
        <source>Fo&amp;ld all subfolders</source>
        <translation>サブフォルダを全部たたむ(&amp;L)</translation>
    </message>
    <message>
        <source>Open original &amp;file</source>
        <translation>オリジナルファイルを開く(&amp;F)</translation>
    </message>
    <message>
        <source>Sort by &amp;Name</source>
        <translation>名前順(&amp;N)</translation>
    </message>
    <message>
        <source>Sort by S&amp;ize</source>
        <translation>サイズ順(&amp;I)</translation>
    </message>
    <message>
        <source>Sort by &amp;Date</source>
        <translation>日付順(&amp;D)</translation>
    </message>
    <message>
        <source>Sort by &amp;Registered date</source>
        <translation>登録日付順(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>ﾂｰﾙ ﾊﾞｰ(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Status bar</source>
        <translation>ｽﾃｰﾀｽ ﾊﾞｰ(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Property bar</source>
        <translation>プロパティバー(P)</translation>
    </message>
    <message>
        <source>&amp;Option...</source>
        <translation>オプション(&amp;O)...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ﾍﾙﾌﾟ(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Help...</source>
        <translation>ヘルプ(&amp;H)...</translation>
    </message>
    <message>
        <source>Archiver &amp;DLLs...</source>
        <translation>アーカイバ&amp;DLL...</translation>
    </message>
    <message>
        <source>&amp;Support</source>
        <translation>サポート(&amp;S)</translation>
    </message>
    <message>
        <source>Product &amp;Web</source>
        <translation>製品の&amp;Webページ</translation>
    </message>
    <message>
        <source>&amp;Mail to author</source>
        <translation>作者にメイル(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;About Velmor...</source>
        <translation>Velmor情報 (&amp;A)...</translation>
    </message>
    <message>
        <source>&amp;Newly register...&#x9;Ctrl+N</source>
        <translation>新規登録(&amp;N)...&#x9;Ctrl+N</translation>
    </message>
    <message>
        <source>&amp;Delete confirm</source>
        <translation>削除了承(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Folder new...</source>
        <translation>フォルダ新規(&amp;F)</translation>
    </message>
    <message>
        <source>Com&amp;pare...</source>
        <translation>比較(&amp;P)...</translation>
    </message>
    <message>
        <source>Open &amp;original file</source>
        <translation>オリジナルファイルを開く(&amp;O)</translation>
    </message>
    <message>
        <source>Jump to left file position&#x9;(double click)</source>
        <translation>左ファイルの場所にジャンプ&#x9;(ダブルクリック)</translation>
    </message>
    <message>
        <source>Jump to right file position</source>
        <translation>右ファイルの場所にジャンプ</translation>
    </message>
    <message>
        <source>Jump to this file on the DB&#x9;(double click)</source>
        <translation>DBの該当個所を表示&#x9;(ダブルクリック)</translation>
    </message>
    <message>
        <source>&amp;Copy to here</source>
        <translation>ここにコピー(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Move to here</source>
        <translation>ここに移動(&amp;M)</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Velmor</source>
        <translation>Velmor</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>準備完了</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>ツールバー</translation>
    </message>
    <message>
        <source>Property bar</source>
        <translation>プロパティバー</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>OK(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>キャンセル(&amp;C)</translation>
    </message>
    <message>
        <source>Database Open</source>
        <translation>データベースを開く</translation>
    </message>
    <message>
        <source>Database path name:</source>
        <translation>データベースのパス名:</translation>
    </message>
    <message>
        <source>browse...</source>
        <translation>参照...</translation>
    </message>
    <message>
        <source>Database New</source>
        <translation>データベースの新規作成</translation>
    </message>
    <message>
        <source>New database name</source>
        <translation>新しいデータベースの名前</translation>
    </message>
    <message>
        <source>Where the database placed</source>
        <translation>データベースを置く場所</translation>
    </message>
    <message>
        <source>Print Setup</source>
        <translation>プリンタの設定</translation>
    </message>
    <message>
        <source>About Velmor</source>
        <translation>Velmorについて</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>バージョン %1</translation>
    </message>
    <message>
        <source>A catalogue of storage media: register a disk once, find its files again with the disk in the drawer.</source>
        <translation>記憶メディアのカタログ：ディスクを一度登録すれば、そのディスクを引き出しにしまったままでもファイルを探せます。</translation>
    </message>
    <message>
        <source>Open this database</source>
        <translation>このデータベースを開く</translation>
    </message>
    <message>
        <source>Create a new database
New database</source>
        <translation>新しいデータベースを作成
データベース新規作成</translation>
    </message>
    <message>
        <source>Open an existing database
Open database</source>
        <translation>既存のデータベースを開く
データベースを開く</translation>
    </message>
    <message>
        <source>Print the listing of the selected node
Print</source>
        <translation>選択したノードの一覧を印刷
印刷</translation>
    </message>
    <message>
        <source>Show the printed pages on the screen
Print Preview</source>
        <translation>印刷するページを画面に表示
印刷プレビュー</translation>
    </message>
    <message>
        <source>Choose the printer and its options
Print Setup</source>
        <translation>プリンタとそのオプションを選択
プリンタの設定</translation>
    </message>
    <message>
        <source>Set the margins, the font and the columns of printing
Print Layout</source>
        <translation>印刷の余白、フォント、項目を設定
印刷レイアウト</translation>
    </message>
    <message>
        <source>Quit Velmor
Exit</source>
        <translation>Velmorを終了
終了</translation>
    </message>
    <message>
        <source>Cut the selected cabinets or volumes
Cut</source>
        <translation>選択したキャビネットまたはボリュームを切り取り
切り取り</translation>
    </message>
    <message>
        <source>Copy the selected cabinets or volumes
Copy</source>
        <translation>選択したキャビネットまたはボリュームをコピー
コピー</translation>
    </message>
    <message>
        <source>Paste cabinets or volumes here
Paste</source>
        <translation>キャビネットまたはボリュームをここに貼り付け
貼り付け</translation>
    </message>
    <message>
        <source>Select every row of the list
Select All</source>
        <translation>一覧のすべての行を選択
すべて選択</translation>
    </message>
    <message>
        <source>Show or hide the tool bar
Toggle Toolbar</source>
        <translation>ツールバーの表示/非表示
ツールバー</translation>
    </message>
    <message>
        <source>Show or hide the status bar
Toggle Status bar</source>
        <translation>ステータスバーの表示/非表示
ステータスバー</translation>
    </message>
    <message>
        <source>Show or hide the property bar
Toggle Property bar</source>
        <translation>プロパティバーの表示/非表示
プロパティバー</translation>
    </message>
    <message>
        <source>Open the manual
Help</source>
        <translation>マニュアルを開く
ヘルプ</translation>
    </message>
    <message>
        <source>Show the manual's page of the window in use
Help</source>
        <translation>使用中のウィンドウのマニュアルを表示
ヘルプ</translation>
    </message>
    <message>
        <source>Show the program's name, version and copyright
About</source>
        <translation>プログラム名、バージョン、著作権を表示
バージョン情報</translation>
    </message>
</context>
</TS>
