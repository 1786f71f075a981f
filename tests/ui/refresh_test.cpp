// The window follows the database on disk: a volume registered or removed by velmor-cli appears or
// goes in the tree and the volume list on its own, with the selections kept; Refresh (F5) does the
// same on request.
#include <QAction>
#include <QDir>
#include <QProcess>
#include <QtTest>

#include "support/ui_fixture.h"
#include "ui/app/gui_resources.h"
#include "ui/app/main_frame.h"
#include "ui/app/velmor_app.h"
#include "ui/browser/folder_view.h"
#include "ui/browser/main_view.h"
#include "ui/common/command_ids.h"

using namespace velmor;
using velmor::test::UiSandbox;

namespace {

int runCli(const QStringList& arguments) {
  QProcess cli;
  cli.start(QStringLiteral(VELMOR_CLI), arguments);
  if (!cli.waitForFinished(60000)) return -1;
  return cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -2;
}

int childCount(MainView* tree, const std::string& nodePath) {
  QModelIndex index;
  if (!tree->selectByNodePath(nodePath)) return -1;
  index = tree->selectedIndex();
  return tree->model()->rowCount(index);
}

}  // namespace

class RefreshTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { initGuiResources(); }

  // Cabinet A is open with Disk 01's row selected in the volume list: velmor-cli registers another
  // volume into it and then deletes it; the window follows within two seconds each time.
  void volumesWrittenElsewhereAppearAndGo() {
    UiSandbox sandbox;
    const QString home = test::makeVolumeDatabase(sandbox.path());
    auto app = sandbox.start({home});
    MainFrame& frame = *app->frame();
    frame.show();
    MainView* tree = frame.treeView();
    QVERIFY(tree->selectByNodePath("\\DATABASE\\Cabinet A"));
    FolderView* list = frame.currentList();
    QCOMPARE(list->mode(), FolderView::Mode::Cabinet);
    QVERIFY(list->selectRowByName("Disk 01"));
    const int rowsBefore = list->rowCount();
    const int nodesBefore = tree->model()->rowCount(tree->selectedIndex());

    QDir().mkpath(sandbox.path() + "/medium/docs");
    QCOMPARE(
        runCli({"--db", home, "register", "\\DATABASE\\Cabinet A", sandbox.path() + "/medium"}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(list->rowCount(), rowsBefore + 1, 2000);
    QCOMPARE(tree->selectedNodePath(), std::string("\\DATABASE\\Cabinet A"));
    QCOMPARE(tree->model()->rowCount(tree->selectedIndex()), nodesBefore + 1);
    QCOMPARE(list->selectedRowCount(), 1);
    QCOMPARE(list->rowName(list->firstSelectedRow()), std::string("Disk 01"));

    // The new volume's name, as the tree lists it.
    std::string added;
    for (int row = 0; row < list->rowCount(); ++row)
      if (list->rowName(row) != "Disk 01" && list->rowName(row) != "Sub")
        added = list->rowName(row);
    QVERIFY(!added.empty());
    QCOMPARE(
        runCli({"--db", home, "rm", QString::fromStdString("\\DATABASE\\Cabinet A\\" + added)}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(list->rowCount(), rowsBefore, 2000);
    QCOMPARE(tree->model()->rowCount(tree->selectedIndex()), nodesBefore);
    QCOMPARE(list->rowName(list->firstSelectedRow()), std::string("Disk 01"));
  }

  // A cabinet made behind the window's back shows after Refresh; the selection inside a volume
  // stays where it was.
  void refreshCommandReadsTheDiskAgain() {
    UiSandbox sandbox;
    const QString home = test::makeVolumeDatabase(sandbox.path());
    auto app = sandbox.start({home});
    MainFrame& frame = *app->frame();
    MainView* tree = frame.treeView();
    QVERIFY(tree->selectByNodePath("\\DATABASE\\Cabinet A\\Disk 01\\Photos"));
    QVERIFY(frame.action(kCmdRefresh));
    QCOMPARE(frame.action(kCmdRefresh)->shortcut(), QKeySequence(Qt::Key_F5));
    QVERIFY(QDir().mkpath(home + "/Cabinet B/Made elsewhere"));
    frame.runCommand(kCmdRefresh);
    QCOMPARE(tree->selectedNodePath(), std::string("\\DATABASE\\Cabinet A\\Disk 01\\Photos"));
    QCOMPARE(childCount(tree, "\\DATABASE\\Cabinet B"), 1);
  }
};

QTEST_MAIN(RefreshTest)
#include "refresh_test.moc"
