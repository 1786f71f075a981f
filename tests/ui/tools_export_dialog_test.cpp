// The Export dialog driven through its objectNames: the bytes of a file export against velmor-cli
// export with the settings the dialog stored, the clipboard, the checks of the output path before
// anything is written, the overwrite question, Stop during a run, the default output file, and the
// option pane in both of its modes.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTranslator>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>

#include "platform/text.h"
#include "store/main_doc.h"
#include "store/volume_file.h"
#include "support/browser_fixture.h"
#include "support/ui_fixture.h"
#include "tools/export_output.h"
#include "ui/app/gui_resources.h"
#include "ui/common/help_book.h"
#include "ui/common/history_combo.h"
#include "ui/tools/export_dialog.h"
#include "ui/tools/export_option_pane.h"

using namespace velmor;
using namespace velmor::test;

namespace {

template <class T>
T* child(QWidget* window, const char* name) {
  T* found = window->findChild<T*>(name);
  if (!found) qFatal("no control %s", name);
  return found;
}

void click(QWidget* window, const char* name) { child<QAbstractButton>(window, name)->click(); }

std::string quoted(const std::string& text) { return "'" + text + "'"; }

bool accessTimeAhead(const std::string& path) {
  const timespec times[2] = {{std::time(nullptr) + 60, 0}, {0, UTIME_OMIT}};
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

void saveShot(QWidget* widget, const char* name) {
  const QString shots = qEnvironmentVariable("VELMOR_SCREENSHOT_DIR");
  if (!shots.isEmpty() && QDir().mkpath(shots)) widget->grab().save(shots + "/" + name);
}

}  // namespace

class ExportDialogTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() {
    initTextLocale();
    initGuiResources();
  }

  void init() {
    sandbox_ = std::make_unique<UiSandbox>();
    setUiProgramFolder(sandbox_->programFolder());
    out_ = std::make_unique<TempDir>();
    db_ = std::make_unique<BrowserDatabase>("DB");
    db_->cabinet("C");
    VolumeContents vol;
    vol.label = "Photos";
    // A storage location with quotes, a description with a line break, a name with a comma.
    vol.folders[""] = {fileEntry("b.txt", 1234), fileEntry("a,1.txt", 5), folderEntry("Dir")};
    vol.folders["Dir"] = {fileEntry("in.txt", 7)};
    QVERIFY(db_->volume("C/Vol", vol));
    QVERIFY(writeDescription(db_->diskPath("C/Vol"), "Shelf \"3\"", "two\r\nlines\r\n").ok());
    VolumeContents big;
    for (int i = 0; i < 400; ++i) big.folders[""].push_back(fileEntry("f" + std::to_string(i), 1));
    QVERIFY(db_->volume("C/Big", big));
    // Volume files listed in a cabinet show their access time: set it a minute ahead, so that no
    // reading by an export moves it (relatime moves an access time not later than the change time,
    // which a read in the same clock tick as the write leaves equal) and two exports see one time.
    QVERIFY(accessTimeAhead(db_->diskPath("C/Vol")));
    QVERIFY(accessTimeAhead(db_->diskPath("C/Big")));
    doc_.open(db_->home());
  }

  void cleanup() {
    delete dialog_;
    db_.reset();
    out_.reset();
    sandbox_.reset();
  }

  // The dialog stores the pane's values in "ExportDialog"; velmor-cli export reads them and writes
  // the same bytes. A value with quotes, delimiters or line breaks never splits a line.
  void fileExportWritesWhatTheCliWrites_data() {
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("delimiter");  // "," a comma, " " one space, else "specific :"
    QTest::addColumn<int>("fileNameWidth");
    QTest::addColumn<bool>("quote");
    QTest::addColumn<int>("lines");
    QTest::newRow("a volume, defaults") << "\\DB\\C\\Vol"
                                        << "," << 1 << true << 4;
    QTest::newRow("a cabinet, volume headers") << "\\DB\\C"
                                               << "," << 1 << true << 2 + 4 + 400;
    QTest::newRow("specific, padded, no quotes") << "\\DB\\C\\Vol"
                                                 << ";" << 12 << false << 4;
    QTest::newRow("one space") << "\\DB\\C\\Vol\\Dir"
                               << " " << 1 << true << 1;
  }

  void fileExportWritesWhatTheCliWrites() {
    QFETCH(QString, node);
    QFETCH(QString, delimiter);
    QFETCH(int, fileNameWidth);
    QFETCH(bool, quote);
    QFETCH(int, lines);
    dialog_ = open(node.toStdString());
    if (delimiter == ",")
      click(dialog_, "delimiterComma_1245");
    else if (delimiter == " ")
      click(dialog_, "delimiterSpace_1244");
    else {
      click(dialog_, "delimiterSpecific_1246");
      child<QLineEdit>(dialog_, "delimiter_1147")->setText(delimiter);
    }
    child<QSpinBox>(dialog_, "file_name_width")->setValue(fileNameWidth);
    child<QCheckBox>(dialog_, "quote_1247")->setChecked(quote);
    std::string file = *out_ / "out.csv";
    child<QComboBox>(dialog_, "filePath_1049")
        ->setEditText("  " + QString::fromStdString(file) + " ");
    MessageBoxAnswerer answer(QMessageBox::Ok);
    click(dialog_, "export_1");
    QCOMPARE(answer.texts, QStringList{"Successfully finished."});
    QCOMPARE(dialog_->lastResult(), kMsgExportFinished);
    QCOMPARE(child<QLineEdit>(dialog_, "message_1174")->text(), QString("Successfully finished."));
    std::string written = readFile(file);

    int status = -1;
    std::string cli =
        captureShell("XDG_CONFIG_HOME=" + quoted(sandbox_->path().toStdString() + "/config") + " " +
                         quoted(VELMOR_CLI) + " --db " + quoted(db_->home()) + " export " +
                         quoted(node.toStdString()),
                     &status);
    QCOMPARE(status, 0);
    QCOMPARE(written, cli);
    size_t breaks = 0;
    for (size_t at = written.find("\r\n"); at != std::string::npos;
         at = written.find("\r\n", at + 2))
      ++breaks;
    QCOMPARE(breaks, static_cast<size_t>(lines));
    QCOMPARE(std::count(written.begin(), written.end(), '\n'), static_cast<long>(lines));
    if (node == "\\DB\\C") {
      QVERIFY(written.find(",\"Shelf \"\"3\"\"\",\"two lines\"\r\n") != std::string::npos);
      QVERIFY(written.find("\"a,1.txt\"") != std::string::npos);
    }
    QVERIFY(sandbox_->readProfile().find("file_path_mru1=\"" + file + "\"") != std::string::npos);
  }

  void clipboardTakesTheSameText() {
    dialog_ = open("\\DB\\C\\Vol");
    std::string file = *out_ / "vol.csv";
    child<QComboBox>(dialog_, "filePath_1049")->setEditText(QString::fromStdString(file));
    {
      MessageBoxAnswerer answer(QMessageBox::Ok);
      click(dialog_, "export_1");
    }
    click(dialog_, "toClipboard_1151");
    QVERIFY(!child<QWidget>(dialog_, "filePath_1049")->isEnabled());
    QGuiApplication::clipboard()->clear();
    MessageBoxAnswerer answer(QMessageBox::Ok);
    click(dialog_, "export_1");
    QCOMPARE(answer.texts, QStringList{"Successfully finished."});
    QCOMPARE(QGuiApplication::clipboard()->text().toStdString(), readFile(file));
    QVERIFY(sandbox_->readProfile().find("media_file_yes_else_clipboard=0") != std::string::npos);
  }

  // The format box: the offered file takes each format's suffix; SQLite writes a database (never to
  // the clipboard) and JSON lines the records velmor-cli writes; Text picks one blank, no quotes.
  void formatsBesideCsvAndText() {
    dialog_ = open("\\DB\\C");
    auto* format = child<QComboBox>(dialog_, "exportFormat");
    auto* path = child<QComboBox>(dialog_, "filePath_1049");
    QCOMPARE(format->count(), 4);
    QVERIFY(path->currentText().endsWith("/C.csv"));
    QTest::keyClick(format, Qt::Key_Down);  // Text
    QVERIFY(path->currentText().endsWith("/C.txt"));
    QVERIFY(child<QRadioButton>(dialog_, "delimiterSpace_1244")->isChecked());
    QVERIFY(!child<QCheckBox>(dialog_, "quote_1247")->isChecked());
    QTest::keyClick(format, Qt::Key_Down);  // SQLite
    QVERIFY(path->currentText().endsWith("/C.sqlite"));
    QVERIFY(child<QRadioButton>(dialog_, "toFile_1150")->isChecked());
    QVERIFY(!child<QWidget>(dialog_, "toClipboard_1151")->isEnabled());

    const std::string db = *out_ / "c.sqlite";
    path->setEditText(QString::fromStdString(db));
    {
      MessageBoxAnswerer answer(QMessageBox::Ok);
      click(dialog_, "export_1");
      QCOMPARE(answer.texts, QStringList{"Successfully finished."});
    }
    QVERIFY(!child<QWidget>(dialog_, "toClipboard_1151")->isEnabled());
    QCOMPARE(captureShell("python3 -c \"import sqlite3; c = sqlite3.connect('" + db +
                          "'); print(c.execute('select count(*) from volumes').fetchone()[0], "
                          "c.execute('select count(*) from entries').fetchone()[0])\""),
             std::string("2 404\n"));

    QTest::keyClick(format, Qt::Key_Down);  // JSON lines, to the clipboard
    QVERIFY(child<QWidget>(dialog_, "toClipboard_1151")->isEnabled());
    click(dialog_, "toClipboard_1151");
    MessageBoxAnswerer answer(QMessageBox::Ok);
    click(dialog_, "export_1");
    QCOMPARE(answer.texts, QStringList{"Successfully finished."});
    std::string cli = captureShell(
        "XDG_CONFIG_HOME=" + quoted(sandbox_->path().toStdString() + "/config") + " " +
        quoted(VELMOR_CLI) + " --db " + quoted(db_->home()) + " export '\\DB\\C' --format jsonl");
    QCOMPARE(QGuiApplication::clipboard()->text().toStdString(), cli);
    QVERIFY(cli.starts_with("{\"type\":\"volume\""));
  }

  void japaneseFormatTexts() {
    QTranslator shared, search, formats;
    QVERIFY(shared.load(":/i18n/velmor_ja.qm"));
    QVERIFY(search.load(":/i18n/velmor_ja_search.qm"));
    QVERIFY(formats.load(":/i18n/velmor_ja_formats.qm"));
    dialog_ = open("\\DB\\C");
    saveShot(dialog_, "export_dialog.png");
    delete dialog_;
    for (QTranslator* t : {&shared, &search, &formats}) QCoreApplication::installTranslator(t);
    dialog_ = open("\\DB\\C");
    auto* format = child<QComboBox>(dialog_, "exportFormat");
    QCOMPARE(format->itemText(1), QString::fromUtf8("テキスト"));
    QCOMPARE(format->itemText(2), QString::fromUtf8("SQLite データベース"));
    saveShot(dialog_, "export_dialog_japanese.png");
    for (QTranslator* t : {&formats, &search, &shared}) QCoreApplication::removeTranslator(t);
  }

  // Message 20039 before anything is written, focus back on the path, no run.
  void badPathsAreRefusedBeforeWriting_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("missing folder") << "missing/x.csv";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("below a file") << "file.txt/x.csv";
    QTest::newRow("empty") << "";
  }

  void badPathsAreRefusedBeforeWriting() {
    QFETCH(QString, path);
    makeDirs(*out_ / "folder");
    writeFile(*out_ / "file.txt", "keep");
    dialog_ = open("\\DB\\C\\Vol");
    QString full = path.isEmpty() ? QString() : QString::fromStdString(out_->path()) + "/" + path;
    child<QComboBox>(dialog_, "filePath_1049")->setEditText(full);
    MessageBoxAnswerer answer(QMessageBox::Ok);
    click(dialog_, "export_1");
    QCOMPARE(answer.texts, QStringList{QString(kTextExportPathInvalid)});
    QCOMPARE(answer.icons, QList<QMessageBox::Icon>{QMessageBox::Critical});
    QCOMPARE(dialog_->lastResult(), 0);
    QVERIFY(!pathExists(*out_ / "missing"));
    QCOMPARE(readFile(*out_ / "file.txt"), std::string("keep"));
    QVERIFY(child<QWidget>(dialog_, "export_1")->isEnabled());
  }

  // An existing file: Cancel leaves it alone, OK overwrites it.
  void overwriteQuestion() {
    std::string file = *out_ / "old.csv";
    writeFile(file, "old");
    dialog_ = open("\\DB\\C\\Vol");
    child<QComboBox>(dialog_, "filePath_1049")->setEditText(QString::fromStdString(file));
    {
      MessageBoxAnswerer answer(QMessageBox::Cancel);
      click(dialog_, "export_1");
      QCOMPARE(answer.texts, QStringList{QString(kTextExportOverwrite)});
      QCOMPARE(answer.icons, QList<QMessageBox::Icon>{QMessageBox::Question});
    }
    QCOMPARE(readFile(file), std::string("old"));
    QCOMPARE(dialog_->lastResult(), 0);
    MessageBoxAnswerer answer(QMessageBox::Ok, 2);
    click(dialog_, "export_1");
    QCOMPARE(answer.texts, (QStringList{QString(kTextExportOverwrite), "Successfully finished."}));
    QVERIFY(readFile(file).find("b.txt") != std::string::npos);
  }

  // Stop at the first progress line, while the entries of the first volume are collected: its own
  // line is written by then and stays; the run ends "Stopped." and every control comes back.
  void stopKeepsTheLinesWrittenSoFar() {
    dialog_ = open("\\DB\\C");
    std::string file = *out_ / "big.csv";
    child<QComboBox>(dialog_, "filePath_1049")->setEditText(QString::fromStdString(file));
    auto* line = child<QLineEdit>(dialog_, "message_1174");
    bool stopped = false, stopOffered = false, held = false;
    connect(line, &QLineEdit::textChanged, dialog_, [&] {
      if (stopped) return;
      stopped = true;
      stopOffered = child<QWidget>(dialog_, "stop_1207")->isEnabled();
      held = !child<QWidget>(dialog_, "export_1")->isEnabled() &&
             !child<QWidget>(dialog_, "close_2")->isEnabled() &&
             !child<QWidget>(dialog_, "exportOptionPane_175")->isEnabled();
      click(dialog_, "stop_1207");
    });
    MessageBoxAnswerer answer(QMessageBox::Ok);
    click(dialog_, "export_1");
    QVERIFY(stopped && stopOffered && held);
    QCOMPARE(answer.texts, QStringList{"Stopped."});
    QCOMPARE(dialog_->lastResult(), kMsgExportStopped);
    std::string written = readFile(file);
    QCOMPARE(std::count(written.begin(), written.end(), '\n'), 1L);
    QVERIFY(written.starts_with("\"\\DB\\C\",\"\\\",\"Big\","));
    QVERIFY(written.ends_with("\r\n"));
    QVERIFY(child<QWidget>(dialog_, "export_1")->isEnabled());
    QVERIFY(!child<QWidget>(dialog_, "stop_1207")->isEnabled());
  }

  // The first file offered: the volume's name in "export" of the user's documents folder, which
  // only an export makes; the file written is remembered in the history for the next opening.
  void defaultOutputFile() {
    const QString documents = sandbox_->path() + "/Documents folder";
    QVERIFY(QDir().mkpath(documents));
    QFile dirs(sandbox_->path() + "/config/user-dirs.dirs");
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write(("XDG_DOCUMENTS_DIR=\"" + documents + "\"\n").toUtf8());
    dirs.close();
    QCOMPARE(ExportDialog::defaultExportFolder(), documents + "/export");
    const QString expected = documents + "/export/Vol.csv";
    QCOMPARE(ExportDialog::defaultExportPath(doc_, "\\DB\\C\\Vol\\Dir"), expected);
    QCOMPARE(ExportDialog::defaultExportPath(doc_, "\\DB\\C"), documents + "/export/C.csv");
    dialog_ = open("\\DB\\C\\Vol");
    auto* path = child<QComboBox>(dialog_, "filePath_1049");
    QCOMPARE(path->currentText(), expected);
    QCOMPARE(child<QLineEdit>(dialog_, "nodePath_1208")->text(), QString("\\DB\\C\\Vol"));
    QVERIFY(!QFileInfo::exists(documents + "/export"));
    QVERIFY(!QFileInfo::exists(sandbox_->programFolder() + "/export"));

    MessageBoxAnswerer done(QMessageBox::Ok);
    dialog_->startExport();
    QCOMPARE(dialog_->lastResult(), kMsgExportFinished);
    QVERIFY(QFileInfo(expected).isFile());
    // A path of the user's own choosing, then a fresh dialog: both are in its history.
    const QString chosen = QString::fromStdString(out_->path()) + "/mine.csv";
    path->setEditText(chosen);
    MessageBoxAnswerer again(QMessageBox::Ok);
    dialog_->startExport();
    QVERIFY(QFileInfo(chosen).isFile());
    delete dialog_;
    dialog_ = open("\\DB\\C\\Vol");
    const QStringList history = child<HistoryCombo>(dialog_, "filePath_1049")->items();
    QCOMPARE(history.value(0), chosen);
    QCOMPARE(history.value(1), expected);
  }

  // The delimiter radios from the stored string and back; the switches of each mode.
  void optionPaneModes_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("radio");
    QTest::newRow("one space") << " "
                               << "delimiterSpace_1244";
    QTest::newRow("comma") << ","
                           << "delimiterComma_1245";
    QTest::newRow("other") << ";;"
                           << "delimiterSpecific_1246";
    QTest::newRow("empty") << ""
                           << "delimiterSpecific_1246";
  }

  void optionPaneModes() {
    QFETCH(QString, stored);
    QFETCH(QString, radio);
    ExportOptionPane pane(ExportOptionPane::Mode::Export);
    OutputOptions options;
    options.fieldDelimiter = stored.toStdString();
    options.fileNameWidth = 10;
    pane.setValues(options);
    QVERIFY(child<QRadioButton>(&pane, radio.toLatin1().constData())->isChecked());
    QCOMPARE(child<QLineEdit>(&pane, "delimiter_1147")->text(), stored);
    QCOMPARE(pane.values(), options);

    ExportOptionPane print(ExportOptionPane::Mode::Print);
    QCOMPARE(print.values(), OutputOptions::printDefaults());
    QVERIFY(!child<QWidget>(&print, "folderHeading_1248")->isHidden());
    QVERIFY(!child<QWidget>(&print, "foldersOnly_1349")->isHidden());
    QVERIFY(child<QWidget>(&pane, "folderHeading_1248")->isHidden());
    QCOMPARE(child<QSpinBox>(&print, "file_name_width")->value(), 40);
  }

private:
  ExportDialog* open(const std::string& node) {
    auto* dialog = new ExportDialog(doc_, node);
    dialog->show();
    return dialog;
  }

  std::unique_ptr<UiSandbox> sandbox_;
  std::unique_ptr<TempDir> out_;
  std::unique_ptr<BrowserDatabase> db_;
  MainDoc doc_;
  QPointer<ExportDialog> dialog_;
};

QTEST_MAIN(ExportDialogTest)
#include "tools_export_dialog_test.moc"
