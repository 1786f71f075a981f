// The commands of the main window on a real database: which are enabled for which selection, Clip
// path name, Open original file, pane switching, help and support addresses, other databases.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include "store/main_doc.h"
#include "support/ui_fixture.h"
#include "ui/app/gui_resources.h"
#include "ui/app/main_frame.h"
#include "ui/app/velmor_app.h"
#include "ui/browser/folder_view.h"
#include "ui/browser/main_view.h"
#include "ui/browser/property_view.h"
#include "ui/common/command_ids.h"
#include "ui/common/help_book.h"
#include "ui/common/help_window.h"

using namespace velmor;
using velmor::test::MessageBoxAnswerer;
using velmor::test::UiSandbox;
using velmor::test::UrlRecorder;

namespace {

// Gives every command of other windows a handler that records the path it gets.
struct ToolRecorder {
  // Command id and path of the handled commands, in the order they ran; a test reads the newest
  // with back().
  std::vector<std::pair<int, std::string>> calls;
  // The handlers keep a pointer to this recorder, so it must stay alive and in place for as long
  // as one of these commands can still be run on the frame.
  void install(MainFrame& frame) {
    for (int id : {kCmdImport, kCmdExport, kCmdPrint, kCmdPrintPreview, kCmdPrintLayout, kCmdFind,
                   kCmdCompare, kCmdRestoreFd, kCmdArchiverDlls, kCmdNewOneRegister})
      frame.setToolHandler(id,
                           [this, id](const std::string& path) { calls.emplace_back(id, path); });
  }
};

// Asks the frame directly, so the answer reflects focus and selection at the moment of the call;
// no updateCommands() is needed first.
bool enabled(MainFrame& frame, int id) { return frame.commandState(id).enabled; }

// Moves the focus to the list, because the command states depend on the active view, and replaces
// the old selection. A name that matches no row is skipped without a failure, and a name carried
// by several rows selects them all.
void selectRows(FolderView* list, const QStringList& names) {
  list->setFocus();
  list->clearSelection();
  for (const QString& name : names) {
    for (int row = 0; row < list->rowCount(); ++row) {
      if (list->rowText(row) != name) continue;
      // Select adds to what earlier names chose, and Rows widens the single index in column 0 to
      // its whole row.
      list->selectionModel()->select(list->model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
}

}  // namespace

// The test functions each build their own sandbox and start the application in it, so none relies
// on a database or profile left by another. Locals are destroyed in reverse order: the application
// goes before the sandbox it was started from, which is why the sandbox is declared first.
class CommandsTest : public QObject {
  Q_OBJECT
private slots:
  // Qt Test calls this once before the first test. The checks below compare English captions, and
  // a Japanese LANG would bring the Japanese ones, so the language is set before an application
  // starts.
  void initTestCase() {
    initGuiResources();
    qputenv("LANG", "C.UTF-8");
  }

  // The update rules follow the kind of the selected node and the rows selected in the list.
  void enabledStatesFollowTheSelection() {
    UiSandbox sandbox;
    const QString home = test::makeVolumeDatabase(sandbox.path());
    auto app = sandbox.start({home});
    MainFrame& frame = *app->frame();
    MainView* tree = frame.treeView();
    QVERIFY(enabled(frame, kCmdFind));            // the Find window comes with the start-up
    QVERIFY(enabled(frame, kCmdNewOneRegister));  // the registration windows come with the start-up
    // Installed after the two checks above, which are about the handlers present from the start-up
    // and not about the recorder's own.
    ToolRecorder tools;
    tools.install(frame);

    // First case, the top node, which the start-up leaves selected: it takes new folders and
    // registrations, but the Delete and Rename commands are off.
    tree->setFocus();
    QCOMPARE(tree->selectedNodePath(), std::string("\\DATABASE"));
    QVERIFY(!enabled(frame, kCmdDelete));
    QVERIFY(!enabled(frame, kCmdRename));
    QVERIFY(enabled(frame, kCmdFolderNew));
    QVERIFY(enabled(frame, kCmdNewOneRegister));
    QVERIFY(enabled(frame, kCmdFind));
    QVERIFY(enabled(frame, kCmdExport));
    QVERIFY(enabled(frame, kCmdImport));
    QVERIFY(!enabled(frame, kCmdOpenOriginal));
    QVERIFY(!enabled(frame, kCmdRestoreFd));
    QVERIFY(!enabled(frame, kCmdPropertyBar));
    QVERIFY(!enabled(frame, kCmdUndo));
    QVERIFY(enabled(frame, kCmdSortByRegistered));  // forwarded to the volume list

    // A volume takes no new folder and no import, but it can be deleted, opened and restored. The
    // sort commands now answer for files, so sorting by size is on and sorting by registration is
    // off.
    QVERIFY(tree->selectByNodePath("\\DATABASE\\Cabinet A\\Disk 01"));
    tree->setFocus();
    QVERIFY(enabled(frame, kCmdDelete));
    QVERIFY(!enabled(frame, kCmdFolderNew));
    QVERIFY(enabled(frame, kCmdOpenOriginal));
    QVERIFY(enabled(frame, kCmdRestoreFd));
    QVERIFY(!enabled(frame, kCmdImport));
    QVERIFY(enabled(frame, kCmdSortBySize));
    QVERIFY(!enabled(frame, kCmdSortByRegistered));

    // A folder inside a volume can be opened but not deleted or renamed, and Restore FD wants the
    // volume itself.
    QVERIFY(tree->selectByNodePath("\\DATABASE\\Cabinet A\\Disk 01\\Photos"));
    tree->setFocus();
    QVERIFY(!enabled(frame, kCmdDelete));
    QVERIFY(!enabled(frame, kCmdRename));
    QVERIFY(enabled(frame, kCmdOpenOriginal));
    QVERIFY(!enabled(frame, kCmdRestoreFd));

    // Rows of the file list: Find takes one container row, not a file; two rows disable it.
    QVERIFY(tree->selectByNodePath("\\DATABASE\\Cabinet A\\Disk 01"));
    // Which list is current depends on the selected node: a volume shows the file list. The rows
    // chosen below count only because selectRows() also gives that list the focus.
    FolderView* list = frame.fileList();
    QCOMPARE(frame.currentList(), list);
    selectRows(list, {"Photos"});
    QVERIFY(enabled(frame, kCmdFind));
    QVERIFY(!enabled(frame, kCmdRestoreFd));
    selectRows(list, {"readme.txt"});
    QVERIFY(!enabled(frame, kCmdFind));
    selectRows(list, {"Photos", "readme.txt"});
    QVERIFY(!enabled(frame, kCmdCompare));
    // With two rows selected there is still a single current path, that of Photos, the first of
    // the two.
    QCOMPARE(frame.currentPath(), std::string("\\DATABASE\\Cabinet A\\Disk 01\\Photos"));

    // The volume list: one volume row enables Restore FD and hands its path over.
    QVERIFY(tree->selectByNodePath("\\DATABASE\\Cabinet A"));
    selectRows(frame.volumeList(), {"Disk 01"});
    QVERIFY(enabled(frame, kCmdRestoreFd));
    // The recorder's handler runs in place of a restore window, so the command does no more than
    // note its id and path.
    frame.runCommand(kCmdRestoreFd);
    // The cast to int gives make_pair the same type as the recorded calls, whatever the type of
    // the constant is.
    QCOMPARE(tools.calls.back(),
             std::make_pair(int(kCmdRestoreFd), std::string("\\DATABASE\\Cabinet A\\Disk 01")));
  }

  // The right button on a list opens menu 145; its commands go through the frame's routing.
  void contextMenuFollowsTheRouting() {
    UiSandbox sandbox;
    auto app = sandbox.start({test::makeVolumeDatabase(sandbox.path())});
    MainFrame& frame = *app->frame();
    ToolRecorder tools;
    tools.install(frame);
    QVERIFY(frame.treeView()->selectByNodePath("\\DATABASE\\Cabinet A\\Disk 01"));
    selectRows(frame.fileList(), {"readme.txt"});
    QString shown;
    QStringList disabled;
    // Queued before the menu is requested, because the checks straight after the emit already read
    // what this fills in: the menu has to be inspected and closed while the request is still being
    // served.
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      // Without a popup, shown stays empty and the comparison of the menu name fails, instead of a
      // null pointer being used.
      if (!menu) return;
      shown = menu->objectName();
      QAction* open = nullptr;
      for (QAction* action : menu->actions()) {
        // Separators and submenu titles are left out, so the list holds the captions of plain
        // commands that are off.
        if (!action->isSeparator() && !action->menu() && !action->isEnabled())
          disabled << action->text();
        if (action->text() == "Open &original file") open = action;
      }
      // The menu is closed before the command runs, as it would be after a click by the user.
      menu->close();
      if (open) open->trigger();
    });
    // Has to exist before the menu is requested, so that the address opened by the triggered
    // command is caught.
    UrlRecorder urls;
    emit frame.fileList()->contextMenuRequested(QPoint(200, 200));
    QCOMPARE(shown, QString("contextMenu_145"));
    // A file row: Find and Compare want a container row; Open original file takes the row.
    QVERIFY(disabled.contains("&Find...\tCtrl+F"));
    QVERIFY(disabled.contains("Com&pare..."));
    QVERIFY(!disabled.contains("Open &original file"));
    // The address may arrive through the event loop, so the count is polled before the first entry
    // is read.
    QTRY_COMPARE(urls.urls.size(), 1);
    QCOMPARE(urls.urls[0].toLocalFile(), sandbox.path() + "/media/readme.txt");
  }

  // A cabinet or volume gives its full node path. A folder or file inside a volume gives the path
  // from the volume's root, so \DATABASE\Cabinet A\Disk 01\Photos becomes \Photos.
  void clipPathName() {
    UiSandbox sandbox;
    auto app = sandbox.start({test::makeVolumeDatabase(sandbox.path())});
    MainFrame& frame = *app->frame();
    MainView* tree = frame.treeView();
    QClipboard* clipboard = QApplication::clipboard();
    // Reads the clipboard straight after the command, which therefore has to fill it before it
    // returns.
    const auto clip = [&] {
      frame.runCommand(kCmdClipPathName);
      return clipboard->text();
    };
    QVERIFY(tree->selectByNodePath("\\DATABASE\\Cabinet A"));
    tree->setFocus();
    QCOMPARE(clip(), QString("\\DATABASE\\Cabinet A"));
    QVERIFY(tree->selectByNodePath("\\DATABASE\\Cabinet A\\Disk 01"));
    tree->setFocus();
    QCOMPARE(clip(), QString("\\DATABASE\\Cabinet A\\Disk 01"));
    QVERIFY(tree->selectByNodePath("\\DATABASE\\Cabinet A\\Disk 01\\Photos"));
    tree->setFocus();
    QCOMPARE(clip(), QString("\\Photos"));
    QVERIFY(tree->selectByNodePath("\\DATABASE\\Cabinet A\\Disk 01"));
    // The names are given with readme.txt first, yet the result starts with \Photos: the lines,
    // one for each row, follow the order of the list and not that in which the rows were selected.
    selectRows(frame.fileList(), {"readme.txt", "Photos", "tool"});
    QCOMPARE(clip(), QString("\\Photos\n\\readme.txt\n\\tool"));
  }

  // Programs are refused, a missing file asks for its medium until Cancel, a folder and a plain
  // file open through the desktop.
  void openOriginalFile() {
    UiSandbox sandbox;
    // Catches the addresses meant for the desktop, so the test can compare them and their number.
    UrlRecorder urls;
    auto app = sandbox.start({test::makeVolumeDatabase(sandbox.path())});
    MainFrame& frame = *app->frame();
    MainView* tree = frame.treeView();
    const QString media = sandbox.path() + "/media";

    QVERIFY(tree->selectByNodePath("\\DATABASE\\Cabinet A\\Disk 01\\Photos"));
    tree->setFocus();
    frame.runCommand(kCmdOpenOriginal);
    QCOMPARE(urls.urls.size(), 1);
    QCOMPARE(urls.urls.back().toLocalFile(), media + "/Photos");

    QVERIFY(tree->selectByNodePath("\\DATABASE\\Cabinet A\\Disk 01"));
    selectRows(frame.fileList(), {"readme.txt"});
    frame.runCommand(kCmdOpenOriginal);
    QCOMPARE(urls.urls.back().toLocalFile(), media + "/readme.txt");

    // The message is modal, so the answerer must exist before the command runs. A new one in each
    // pass keeps its texts to the message about this one program.
    for (const char* program : {"setup.exe", "tool", "run.sh", "app.desktop"}) {
      selectRows(frame.fileList(), {QString(program)});
      MessageBoxAnswerer answer(QMessageBox::Ok);
      frame.runCommand(kCmdOpenOriginal);
      QCOMPARE(answer.texts, QStringList("This is a program file, should not run by this way."));
      QCOMPARE(answer.icons.front(), QMessageBox::Critical);
    }
    // Still the two addresses of Photos and readme.txt: none of the four programs was handed over.
    QCOMPARE(urls.urls.size(), 2);

    selectRows(frame.fileList(), {"gone.txt"});
    {
      // The file stays missing, so OK only brings the same question again, and Cancel ends it. The
      // check adds both lists up to three and so does not depend on which answerer noted which
      // question.
      MessageBoxAnswerer retry(QMessageBox::Ok, 2);
      MessageBoxAnswerer cancel(QMessageBox::Cancel, 3);  // answers the third question
      cancel.texts.clear();
      frame.runCommand(kCmdOpenOriginal);
      QCOMPARE(retry.texts.size() + cancel.texts.size(), 3);
      QCOMPARE(retry.texts.front(),
               QString("Cannot find the original file. Mount the file's original media."));
    }
    QCOMPARE(urls.urls.size(), 2);

    selectRows(frame.fileList(), {"notes.txt", "readme.txt"});
    {
      // Cancel at the warning about several files opens nothing, so the count stays at two.
      MessageBoxAnswerer cancel(QMessageBox::Cancel);
      frame.runCommand(kCmdOpenOriginal);
      QCOMPARE(cancel.texts,
               QStringList(
                   "Though more than one files selected, here only the first one will be opened."));
      QCOMPARE(urls.urls.size(), 2);
    }
    // The selection is left as it was after the cancelled run; this time OK opens the first of the
    // two files, notes.txt.
    MessageBoxAnswerer ok(QMessageBox::Ok);
    frame.runCommand(kCmdOpenOriginal);
    QCOMPARE(urls.urls.back().toLocalFile(), media + "/notes.txt");
  }

  // Tab goes tree, list, properties; Shift+Tab back; in Type 2 Tab from the list stays.
  void tabMovesBetweenPanes() {
    UiSandbox sandbox;
    const QString home = test::makeVolumeDatabase(sandbox.path());
    {
      // This application has its own block so that it is closed and destroyed before the second
      // one starts on the same database.
      auto app = sandbox.start({home});
      MainFrame& frame = *app->frame();
      // Qt gives keyboard focus only inside the active window, so without this the focus changes
      // below might not show in activeView().
      QApplication::setActiveWindow(&frame);
      frame.treeView()->setFocus();
      QTest::keyClick(frame.treeView(), Qt::Key_Tab);
      QCOMPARE(frame.activeView(), static_cast<QWidget*>(frame.currentList()));
      QTest::keyClick(frame.currentList(), Qt::Key_Tab);
      QCOMPARE(frame.activeView(), static_cast<QWidget*>(frame.propertyView()));
      frame.currentList()->setFocus();
      QTest::keyClick(frame.currentList(), Qt::Key_Backtab);
      QCOMPARE(frame.activeView(), static_cast<QWidget*>(frame.treeView()));
      // Shift+Tab wraps round: from the tree, the first pane, it reaches the properties, the last
      // one.
      QTest::keyClick(frame.treeView(), Qt::Key_Backtab);
      QCOMPARE(frame.activeView(), static_cast<QWidget*>(frame.propertyView()));
      // The running window keeps its arrangement; the new one takes effect in the application
      // started below.
      frame.setNextArrangement(2);
      frame.close();
    }
    auto app = sandbox.start({home});
    MainFrame& frame = *app->frame();
    QApplication::setActiveWindow(&frame);
    frame.currentList()->setFocus();
    // Arrangement 2 has no property view, so there is no pane after the list and the focus stays
    // where it is.
    QTest::keyClick(frame.currentList(), Qt::Key_Tab);
    QCOMPARE(frame.activeView(), static_cast<QWidget*>(frame.currentList()));
  }

  // Help opens the manual's index; Product Web and Mail to author use velmor.ini's addresses, and
  // the support page without them or for an address that is not a web page or a mail box.
  void helpAndSupport() {
    UiSandbox sandbox;
    UrlRecorder urls;
    auto app = sandbox.start({sandbox.path() + "/DB"});
    MainFrame& frame = *app->frame();
    const QString help = QStringLiteral(VELMOR_UI_BUILD_DIR) + "/help";
    setHelpFolder(help);
    HelpWindow* window = HelpWindow::instance();
    const auto shownPage = [window] { return window->currentPage().toLocalFile(); };
    frame.runCommand(kCmdHelp);
    QVERIFY(window->isVisible());
    QCOMPARE(shownPage(), help + "/index.html");
    QVERIFY(urls.urls.isEmpty());  // the manual needs no web browser
    // No velmor.ini exists yet, so the command falls back to the support page in the help window.
    frame.runCommand(kCmdProductWeb);
    QCOMPARE(shownPage(), help + "/support.html");
    QFile ini(sandbox.programFolder() + "/velmor.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // One address is quoted and one is not. The quotes must not end up in the opened address, and
    // the English program takes web_en, not web_ja.
    ini.write(
        "[support]\nweb_en=\"https://example.org/velmor/\"\nweb_ja=https://example.org/ja/\n"
        "mail=author@example.org\n");
    ini.close();
    // The file was written while the application was running, so the addresses have to be read
    // when the command runs and not once at the start.
    frame.runCommand(kCmdProductWeb);
    QCOMPARE(urls.urls.back(), QUrl("https://example.org/velmor/"));
    frame.runCommand(kCmdMailAuthor);
    QCOMPARE(urls.urls.back().scheme(), QString("mailto"));
    QCOMPARE(urls.urls.back().path(), QString("author@example.org"));
    QVERIFY(urls.urls.back().query().contains("Velmor"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // WriteOnly empties the file first, so the earlier addresses are gone. A file address is no
    // web page, and the mail value carries a query after the mailbox.
    ini.write("[support]\nweb_en=file:///bin/sh\nmail=x@y?attach=/etc/passwd\n");
    ini.close();
    // Both refused addresses must leave this count unchanged.
    const qsizetype opened = urls.urls.size();
    // Goes back to the index first, so that the support page seen afterwards can only come from
    // the command under test; the same is done again before the mail command.
    window->showPage(help + "/index.html");
    frame.runCommand(kCmdProductWeb);
    QCOMPARE(shownPage(), help + "/support.html");
    window->showPage(help + "/index.html");
    frame.runCommand(kCmdMailAuthor);
    QCOMPARE(shownPage(), help + "/support.html");
    QCOMPARE(urls.urls.size(), opened);
    delete window;
  }

  // Another database opens from the recent list of the Database menu.
  void recentDatabasesOpenFromTheMenu() {
    UiSandbox sandbox;
    const QString first = sandbox.path() + "/First";
    const QString second = sandbox.path() + "/Second";
    auto app = sandbox.start({first});
    MainFrame& frame = *app->frame();
    // Emitting the frame's own signal requests the database without going through a dialog.
    emit frame.databaseRequested(second);
    QCOMPARE(app->document().databaseName(), std::string("Second"));
    QCOMPARE(frame.treeView()->selectedNodePath(), std::string("\\Second"));
    QVERIFY(frame.windowTitle().endsWith(second));
    QMenu* database = frame.menuBar()->actions().at(0)->menu();
    QAction* recent = nullptr;
    // The path is compared through the action's data, because the caption also carries a number.
    // Hidden entries are passed over.
    for (QAction* action : database->actions())
      if (action->isVisible() && action->data().toString() == first) recent = action;
    QVERIFY(recent);
    // Second was opened last and takes number 1, which moves First to number 2.
    QVERIFY(recent->text().startsWith("&2 "));
    recent->trigger();
    QCOMPARE(app->document().databaseName(), std::string("First"));

    // Renaming the top node moves the home folder; caption and recent list follow it.
    QVERIFY(frame.treeView()->model()->setData(frame.treeView()->model()->index(0, 0), "Moved"));
    const QString moved = sandbox.path() + "/Moved";
    // The caption is polled, since it may follow the rename only after further events.
    QTRY_VERIFY(frame.windowTitle().endsWith(moved));
    frame.close();
    // First was the latest database opened, so File1 has to hold its new path after the move and
    // not the old one.
    QVERIFY(sandbox.readProfile().find("File1=\"" + moved.toStdString() + "\"") !=
            std::string::npos);
  }

  // Select all selects every row of the current list and makes it the active view.
  void selectAllTakesTheList() {
    UiSandbox sandbox;
    auto app = sandbox.start({test::makeVolumeDatabase(sandbox.path())});
    MainFrame& frame = *app->frame();
    QApplication::setActiveWindow(&frame);
    QVERIFY(frame.treeView()->selectByNodePath("\\DATABASE\\Cabinet A\\Disk 01"));
    // The focus starts in the tree, so the last check shows that the command itself moved it to
    // the list.
    frame.treeView()->setFocus();
    frame.runCommand(kCmdSelectAll);
    // The test volume has eight rows at its root, so a row added to that database changes this
    // number.
    QCOMPARE(frame.currentList()->selectedRowCount(), 8);
    QCOMPARE(frame.activeView(), static_cast<QWidget*>(frame.currentList()));
  }
};

// Supplies main() with a QApplication. The moc output is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
