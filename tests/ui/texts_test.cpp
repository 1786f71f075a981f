// Every text the windows show exists in Japanese: each uiText() and VELMOR_TEXT() literal of the
// window code has a translation in the .ts files, and the program's vocabulary (messages, titles,
// prompts, menus) reads as the translation gives it.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include "ui/app/gui_resources.h"

namespace {

// Undoes the C escapes the window code uses in its literals.
QString unescapeLiteral(const QString& literal) {
  QString out;
  for (int i = 0; i < literal.size(); ++i) {
    QChar c = literal[i];
    if (c == '\\' && i + 1 < literal.size()) {
      QChar n = literal[++i];
      if (n == 'n')
        out += '\n';
      else if (n == 't')
        out += '\t';
      else
        out += n;
    } else {
      out += c;
    }
  }
  return out;
}

QHash<QString, QString> readTranslations(const QString& file) {
  QHash<QString, QString> texts;
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return texts;
  QXmlStreamReader xml(&in);
  QString source;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == QLatin1String("source")) source = xml.readElementText();
    if (xml.name() == QLatin1String("translation")) texts.insert(source, xml.readElementText());
  }
  return texts;
}

}  // namespace

class TextsTest : public QObject {
  Q_OBJECT
private slots:
  void everyWindowTextHasAJapaneseTranslation() {
    const QString root = QStringLiteral(VELMOR_SOURCE_DIR);
    // One file per subsystem: velmor_ja.ts, velmor_ja_browser.ts, velmor_ja_compare.ts ...
    QHash<QString, QString> japanese;
    const QDir translations(root + "/resources/translations");
    // All files share one context, so a text translated differently in two of them would show
    // whichever file happened to load last.
    QStringList conflicting;
    for (const QString& name : translations.entryList({"velmor_ja*.ts"}, QDir::Files)) {
      const QHash<QString, QString> part = readTranslations(translations.filePath(name));
      for (auto it = part.begin(); it != part.end(); ++it) {
        if (japanese.contains(it.key()) && japanese.value(it.key()) != it.value())
          conflicting << name + ": " + it.key();
        japanese.insert(it.key(), it.value());
      }
    }
    QVERIFY2(conflicting.isEmpty(), qPrintable(conflicting.join('\n')));
    QVERIFY(japanese.size() > 200);

    // A literal, possibly split over adjacent string pieces: uiText("a" "b").
    const QRegularExpression call(
        QStringLiteral("(?:uiText|VELMOR_TEXT)\\(\\s*((?:\"(?:[^\"\\\\]|\\\\.)*\"\\s*)+)\\)"));
    const QRegularExpression piece(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    QStringList missing;
    int found = 0;
    QDirIterator files(root + "/src/ui", {"*.cpp", "*.h"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString path = files.next();
      QFile file(path);
      QVERIFY(file.open(QIODevice::ReadOnly));
      const QString code = QString::fromUtf8(file.readAll());
      for (auto m = call.globalMatch(code); m.hasNext();) {
        QString text;
        for (auto p = piece.globalMatch(m.next().captured(1)); p.hasNext();)
          text += unescapeLiteral(p.next().captured(1));
        if (text.isEmpty() || text == "english") continue;
        ++found;
        if (japanese.value(text).isEmpty()) missing << QFileInfo(path).fileName() + ": " + text;
      }
    }
    QVERIFY(found > 100);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
  }

  // The compiled translation that the program embeds gives the texts word for word.
  void embeddedTranslationReadsAsGiven_data() {
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("japanese");
    QTest::newRow("20045") << "Cannot open the database. Probably a misspelt path."
                           << "データベースを開けません。パスを間違えていませんか？";
    QTest::newRow("20023")
        << "Failed to access the FTP server. Your path input invalid or the FTP server down."
        << "FTPサーバにアクセスできません。\n\nあなたが記入したパスが間違っているか、FTPサーバが停"
           "止しています。";
    QTest::newRow("20007") << "right absen"
                           << "右側なし";
    // The caption keeps its closing bracket (the string table had lost it).
    QTest::newRow("10018") << "Registration PC"
                           << "コンピュータ（登録時コンピュータ）";
    QTest::newRow("32795") << "Restore the back-uped FD\\Restore FD"
                           << "バックアップからFDを復元\nFD復元";
    QTest::newRow("menu") << "&Property bar"
                          << "プロパティバー(P)";
    QTest::newRow("accelerator") << "&Copy\tCtrl+C"
                                 << "ｺﾋﾟｰ(&C)\tCtrl+C";
    QTest::newRow("context 145") << "&Folder new..."
                                 << "フォルダ新規(&F)";
    QTest::newRow("drop 203") << "cancel"
                              << "キャンセル";
    QTest::newRow("184") << "Jump to left file position\t(double click)"
                         << "左ファイルの場所にジャンプ\t(ダブルクリック)";
  }
  void embeddedTranslationReadsAsGiven() {
    QFETCH(QString, english);
    QFETCH(QString, japanese);
    velmor::initGuiResources();
    QTranslator translator;
    QVERIFY(translator.load(":/i18n/velmor_ja.qm"));
    QCOMPARE(translator.translate("Velmor", english.toUtf8().constData()), japanese);
  }
};

QTEST_MAIN(TextsTest)
#include "texts_test.moc"
