// The small windows of the shell: the history box, the database dialogs, About and the help pages.
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

#include "support/ui_fixture.h"
#include "ui/app/about_dialog.h"
#include "ui/app/database_dialogs.h"
#include "ui/app/gui_resources.h"
#include "ui/app/program_file.h"
#include "ui/common/help_book.h"
#include "ui/common/help_window.h"
#include "ui/common/history_combo.h"

using velmor::HistoryCombo;
using velmor::test::UiSandbox;

// The windows are built directly, without starting the application or its main window. Their
// widgets are looked up by object name, so renaming one there makes findChild() return null here.
class DialogsTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { velmor::initGuiResources(); }

  // Entering abc in x, ABC, y gives abc, x, y; a 21st entry drops the oldest; an empty value ends
  // the stored history.
  void historyKeepsTwentyMostRecentFirst() {
    UiSandbox sandbox;
    // Two stored histories: the first holds ABC, which differs from the later entry abc only in
    // case, and the second has an empty value at number 3.
    sandbox.writeProfile(
        "[searchDialog]\nkeyword_mru_1=\"x\"\nkeyword_mru_2=\"ABC\"\nkeyword_mru_3=\"y\"\n"
        "[volumeNewDialog]\ndevice_path_mru_1=\"a\"\ndevice_path_mru_2=\"b\"\n"
        "device_path_mru_3=\"\"\ndevice_path_mru_4=\"d\"\n");
    HistoryCombo box;
    box.loadHistory("searchDialog", "keyword_mru_");
    QCOMPARE(box.currentText(), QString("x"));
    box.setEditText("abc");
    // Saving also takes the edit text into the list. Case is ignored when looking for a duplicate,
    // so abc removes ABC and goes to the top.
    box.saveHistory();
    QCOMPARE(box.items(), QStringList({"abc", "x", "y"}));
    HistoryCombo again;
    again.loadHistory("searchDialog", "keyword_mru_");
    QCOMPARE(again.items(), QStringList({"abc", "x", "y"}));

    // The box starts with three entries. After 21 more, k21 is on top at index 0, k2 is last at
    // index 19, and k1 has been dropped along with abc, x and y.
    for (int i = 1; i <= 21; ++i) {
      again.setEditText(QString("k%1").arg(i));
      again.takeEditText();
    }
    QCOMPARE(again.count(), 20);
    QCOMPARE(again.itemText(0), QString("k21"));
    QCOMPARE(again.itemText(19), QString("k2"));
    again.saveHistory();
    // The stored numbers start at 1, so index 19 is written as number 20.
    QVERIFY(sandbox.readProfile().find("keyword_mru_20=\"k2\"") != std::string::npos);

    HistoryCombo gap;
    gap.loadHistory("volumeNewDialog", "device_path_mru_");
    // Reading stops at the empty third value, so the d stored behind it is not loaded.
    QCOMPARE(gap.items(), QStringList({"a", "b"}));
  }

  // A dropped folder becomes the edit text as if typed.
  void droppedPathBecomesTheText() {
    UiSandbox sandbox;
    HistoryCombo box;
    box.show();
    QSignalSpy typed(&box, &QComboBox::editTextChanged);
    QSignalSpy dropped(&box, &HistoryCombo::pathDropped);
    QMimeData data;
    // With two addresses in the drop the first one counts, and its trailing slash is removed.
    data.setUrls({QUrl::fromLocalFile(sandbox.path() + "/"), QUrl::fromLocalFile("/tmp/second")});
    // The events are sent straight to the box, without a real drag. In a real one a drop follows
    // only if the enter event was accepted, hence the check in between.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &drop);
    QCOMPARE(box.currentText(), sandbox.path());
    // One drop changes the text exactly once, so a listener is not called with an intermediate
    // text.
    QCOMPARE(typed.count(), 1);
    QCOMPARE(dropped.count(), 1);
  }

  void openDialogListsTheRecentDatabases() {
    velmor::OpenDatabaseDialog dialog({"/a/DB", "/b/Other"});
    auto* path = dialog.findChild<QComboBox*>("databasePath_1180");
    QVERIFY(path);
    QCOMPARE(path->count(), 2);
    // The first path of the list is preselected, before anything is typed.
    QCOMPARE(dialog.databasePath(), QString("/a/DB"));
    QVERIFY(dialog.findChild<QPushButton*>("browse_1081"));
    QVERIFY(dialog.findChild<QPushButton*>("help_9"));
    // Blanks around a typed path are removed.
    path->setEditText("  /c/Typed ");
    QCOMPARE(dialog.databasePath(), QString("/c/Typed"));
  }

  // OK only while the name is given and the location is an existing folder.
  void newDialogEnablesOkForAFolder() {
    UiSandbox sandbox;
    QFile file(sandbox.path() + "/plain");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    velmor::NewDatabaseDialog dialog(sandbox.path());
    auto* name = dialog.findChild<QLineEdit*>("databaseName_1082");
    auto* location = dialog.findChild<QLineEdit*>("databaseLocation_1080");
    auto* ok = dialog.findChild<QPushButton*>("ok_1");
    QCOMPARE(location->text(), sandbox.path());
    // The location is already a folder, but the name is still empty.
    QVERIFY(!ok->isEnabled());
    // Leading slashes of the name are dropped, so the home path stays inside the chosen location.
    name->setText("//Photos");
    QVERIFY(ok->isEnabled());
    QCOMPARE(dialog.homePath(), sandbox.path() + "/Photos");
    // The path exists but is a plain file, which is not enough.
    location->setText(sandbox.path() + "/plain");
    QVERIFY(!ok->isEnabled());
    location->setText(sandbox.path() + "/missing");
    QVERIFY(!ok->isEnabled());
    // Extra slashes at the end are accepted and do not show up in the home path.
    location->setText(sandbox.path() + "///");
    QVERIFY(ok->isEnabled());
    QCOMPARE(dialog.homePath(), sandbox.path() + "/Photos");
    // The root is the special case: it ends in its own slash, and the result must be /Photos and
    // not //Photos.
    location->setText("/");
    QCOMPARE(dialog.homePath(), QString("/Photos"));
  }

  // "&Help" of a dialog opens its page of the manual.
  void helpOpensTheDialogsPage() {
    velmor::test::UrlRecorder urls;
    velmor::setHelpFolder(QStringLiteral(VELMOR_UI_BUILD_DIR) + "/help");
    velmor::NewDatabaseDialog dialog(QDir::tempPath());
    dialog.findChild<QPushButton*>("help_9")->click();
    // The page opens in the help window, so nothing goes to the desktop.
    QVERIFY(urls.urls.isEmpty());
    velmor::HelpWindow* window = velmor::HelpWindow::instance();
    QVERIFY(window->isVisible());
    const QString page = window->currentPage().toLocalFile();
    QVERIFY2(page.endsWith("/help/new_database.html"), qPrintable(page));
    QVERIFY(QFileInfo::exists(page));
    QVERIFY(!window->browser()->toPlainText().isEmpty());
    // The next test calls instance() again, and after this delete it starts with a new window
    // without this one's page and history.
    delete window;
    velmor::AboutDialog about;
    QVERIFY(about.findChild<QLabel*>("version")->text().contains(VELMOR_VERSION));
  }

  // The help window: its contents list follows the index page, links and the list move through
  // the pages with back and forward, the search marks the text in the page, and "Open in
  // browser" hands the page to the desktop.
  void helpWindowBrowsesSearchesAndHandsOver() {
    const QString help = QStringLiteral(VELMOR_UI_BUILD_DIR) + "/help";
    velmor::HelpWindow* window = velmor::HelpWindow::instance();
    QVERIFY(window->showPage(help + "/index.html"));
    // A missing page returns false, yet the window still shows a text that names the file.
    QVERIFY(!window->showPage(help + "/no_such_page.html"));
    QVERIFY(window->browser()->toPlainText().contains("no_such_page.html"));
    QVERIFY(window->showPage(help + "/index.html"));
    auto* contents = window->findChild<QListWidget*>("helpContentsList");
    QVERIFY(contents->count() > 10);
    // The item's user data holds the full path of its page, which the search for find.html below
    // relies on as well.
    QCOMPARE(contents->item(0)->data(Qt::UserRole).toString(), help + "/index.html");
    QCOMPARE(contents->item(1)->data(Qt::UserRole).toString(), help + "/main_window.html");
    QCOMPARE(contents->currentRow(), 0);

    const auto page = [window] {
      return QFileInfo(window->currentPage().toLocalFile()).fileName();
    };
    auto* back = window->findChild<QToolButton*>("helpBack");
    auto* forward = window->findChild<QToolButton*>("helpForward");
    QListWidgetItem* find = nullptr;
    for (int i = 0; i < contents->count(); ++i)
      if (contents->item(i)->data(Qt::UserRole).toString().endsWith("/find.html"))
        find = contents->item(i);
    QVERIFY(find);
    // Emits the signal a click on the entry would send; the page and the marked entry must both
    // follow.
    emit contents->itemClicked(find);
    QCOMPARE(page(), QString("find.html"));
    QCOMPARE(contents->currentItem(), find);
    QVERIFY(back->isEnabled());
    back->click();
    QCOMPARE(page(), QString("index.html"));
    QVERIFY(forward->isEnabled());
    forward->click();
    QCOMPARE(page(), QString("find.html"));
    // The contents button returns to the index, which is also the page handed to the browser at
    // the end.
    window->findChild<QToolButton*>("helpContents")->click();
    QCOMPARE(page(), QString("index.html"));

    auto* field = window->findChild<QLineEdit*>("helpFind");
    // Typing alone starts the search: the match is selected before findNext() is called.
    QTest::keyClicks(field, "cabinet");
    QCOMPARE(window->browser()->textCursor().selectedText().toLower(), QString("cabinet"));
    // The cursor position of the first match; findNext() must move away from it.
    const int first = window->browser()->textCursor().position();
    QVERIFY(window->findNext());
    QVERIFY(window->browser()->textCursor().position() != first);
    // A word without a match gives false and a visible explanation in the result label.
    field->setText("zzqqxx");
    QVERIFY(!window->findNext());
    QVERIFY(!window->findChild<QLabel*>("helpFindResult")->text().isEmpty());

    velmor::test::UrlRecorder urls;
    window->findChild<QPushButton*>("helpOpenInBrowser")->click();
    QCOMPARE(urls.urls.size(), 1);
    QCOMPARE(urls.urls[0].toLocalFile(), help + "/index.html");
    delete window;
  }

  // Programs are never opened: Windows program names, .desktop files, ELF files and scripts.
  void programFilesAreRecognised_data() {
    // Qt Test runs programFilesAreRecognised() once for each row added here. The name alone
    // decides for setup.EXE and the empty run.com, the contents for tool and the script called
    // notes.txt.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("program");
    QTest::newRow("exe") << "setup.EXE" << QByteArray("MZ") << true;
    QTest::newRow("com") << "run.com" << QByteArray("") << true;
    QTest::newRow("desktop") << "app.desktop" << QByteArray("[Desktop Entry]") << true;
    // The literal is split after \x7f because E is a hex digit and would otherwise be read as part
    // of the escape.
    QTest::newRow("elf") << "tool"
                         << QByteArray(
                                "\x7f"
                                "ELF\x02\x01")
                         << true;
    QTest::newRow("script") << "notes.txt" << QByteArray("#!/bin/sh\nrm -rf ~\n") << true;
    QTest::newRow("text") << "notes.txt" << QByteArray("hello") << false;
    QTest::newRow("photo") << "img.jpg" << QByteArray("\xff\xd8\xff") << false;
    QTest::newRow("empty") << "empty" << QByteArray() << false;
  }
  void programFilesAreRecognised() {
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(bool, program);
    QTemporaryDir dir;
    QFile file(dir.path() + "/" + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    // The execute bit is set for all rows, so the plain text and the photo show that this
    // permission alone does not make a program.
    file.setPermissions(file.permissions() | QFile::ExeOwner);
    // Closing writes out the buffered contents before isProgramFile() looks at the file.
    file.close();
    QCOMPARE(velmor::isProgramFile(file.fileName()), program);
  }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
