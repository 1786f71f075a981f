// The database tree on a real database: node kinds, loading one level ahead, node paths, select by
// node path, rename, new cabinet, delete, the error node, command states, Expand all / Fold all.
#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include "platform/text.h"
#include "store/main_doc.h"
#include "support/browser_fixture.h"
#include "ui/app/gui_resources.h"
#include "ui/browser/main_view.h"
#include "ui/common/command_ids.h"

using namespace velmor;
using namespace velmor::test;

namespace {

// Cabinets A (volumes V1, V2 cancelled, Broken damaged) and B (empty).
void buildDatabase(BrowserDatabase& db) {
  db.cabinet("A");
  db.cabinet("B");
  // The keys of folders are paths inside the volume. Photos\2003 lies two levels down, so the
  // tests can tell a node that is merely loaded from one whose own children are loaded too.
  VolumeContents v1;
  v1.folders[""] = {folderEntry("Photos"), archiveEntry("pack.zip", 500), fileEntry("readme", 10)};
  v1.folders["Photos"] = {folderEntry("2003"), fileEntry("img.jpg", 1000)};
  v1.folders["Photos\\2003"] = {fileEntry("x.txt", 1)};
  v1.folders["pack.zip"] = {fileEntry("inner.txt", 5)};
  // A failing QVERIFY leaves only this helper. The calling test is marked as failed but runs on
  // with whatever was built up to here.
  QVERIFY(db.volume("A/V1", v1));
  VolumeContents v2;
  // A cancelled registration still gets a node, but of its own kind, UnfinishedVolume.
  v2.status = RegistrationStatus::Cancelled;
  v2.folders[""] = {fileEntry("a", 1)};
  QVERIFY(db.volume("A/V2", v2));
  db.damagedVolume("A/Broken");
}

// Reads the rows the model holds at this moment and asks it to load nothing. An empty list can
// therefore mean "not loaded yet", and the order of the texts is the model's sort order, so one
// comparison checks both loading and sorting.
QStringList childTexts(QAbstractItemModel* model, const QModelIndex& parent) {
  QStringList texts;
  for (int i = 0; i < model->rowCount(parent); ++i)
    texts << model->index(i, 0, parent).data().toString();
  return texts;
}

// Keeps what the view signalled, in the order it came: node paths from nodeSelected, names from
// rowRequested.
struct Selections {
  std::vector<std::string> paths;
  std::vector<std::string> rows;
};

// Must be called before refill() where the first selection matters, because refill() itself
// selects a node and signals it.
void record(MainView& view, Selections& s) {
  QObject::connect(&view, &MainView::nodeSelected, &view,
                   [&s](const std::string& path, bool) { s.paths.push_back(path); });
  QObject::connect(&view, &MainView::rowRequested, &view,
                   [&s](const std::string& name) { s.rows.push_back(name); });
}

}  // namespace

// QtTest runs each private slot as a test. Each test makes its own database or directory on disk,
// so none depends on what another renamed or deleted.
class BrowserTreeTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    initTextLocale();
    initGuiResources();
  }

  void kindsAndLoadingOneLevelAhead() {
    BrowserDatabase db;
    buildDatabase(db);
    MainDoc doc;
    doc.open(db.home());
    MainView view(doc);
    // refill() reads the database opened just before. It leaves the top node selected and
    // expanded, which is why the checks below hold without a call to expand().
    view.refill();
    QAbstractItemModel* model = view.model();

    QModelIndex top = model->index(0, 0);
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(top.data().toString(), QString("DB"));
    QVERIFY(view.isExpanded(top));
    QCOMPARE(view.nodePath(), std::string("\\DB"));
    QCOMPARE(childTexts(model, top), QStringList({"A", "B"}));
    QModelIndex a = view.findChildNode("a", top);  // letter case ignored
    QVERIFY(a.isValid());
    // A's volumes are loaded because the top node was opened; their folders are not yet.
    QCOMPARE(childTexts(model, a), QStringList({"Broken", "V1", "V2"}));
    QModelIndex v1 = view.findChildNode("V1", a);
    // V1 has folders on disk but no rows yet, because its parent A has not been opened. B has no
    // children at all.
    QCOMPARE(model->rowCount(v1), 0);
    QVERIFY(!model->hasChildren(view.findChildNode("B", top)));

    // Opening a node loads the children of its children: V1 now gets its two nodes, while Photos
    // stays at 0 rows until V1 itself is opened. The sort ignores letter case, since "pack.zip"
    // comes before "Photos" although a capital P has the lower character code.
    view.expand(a);
    // A root file is no node; the folder and the archive are; the archive's members stay hidden.
    QCOMPARE(childTexts(model, v1), QStringList({"pack.zip", "Photos"}));
    QModelIndex photos = view.findChildNode("Photos", v1);
    QCOMPARE(model->rowCount(photos), 0);
    view.expand(v1);
    QCOMPARE(childTexts(model, photos), QStringList({"2003"}));

    // The database node has the same kind as a cabinet, so kindOf() alone cannot tell the two
    // apart. The command states do differ: the top node can be neither deleted nor renamed.
    QCOMPARE(view.kindOf(top), NodeKind::Cabinet);
    QCOMPARE(view.kindOf(a), NodeKind::Cabinet);
    QCOMPARE(view.kindOf(v1), NodeKind::Volume);
    QCOMPARE(view.kindOf(view.findChildNode("V2", a)), NodeKind::UnfinishedVolume);
    // Damage does not show in the kind: Broken is a plain Volume, unlike the cancelled V2.
    QCOMPARE(view.kindOf(view.findChildNode("Broken", a)), NodeKind::Volume);
    QCOMPARE(view.kindOf(photos), NodeKind::Folder);
    QCOMPARE(view.kindOf(view.findChildNode("pack.zip", v1)), NodeKind::Archive);
    QVERIFY(
        view.isVolume(view.findChildNode("V2", a)));  // a cancelled registration is still a volume

    // Node path, volume path and folder path.
    QModelIndex y2003 = view.findChildNode("2003", photos);
    // Inside a volume the node path is the volume path followed by the folder path: \DB\A\V1 and
    // \Photos\2003 join to the full path. On the volume node itself the folder path is a single
    // backslash.
    QCOMPARE(view.nodePath(y2003), std::string("\\DB\\A\\V1\\Photos\\2003"));
    QCOMPARE(view.volumePath(y2003), std::string("\\DB\\A\\V1"));
    QCOMPARE(view.folderPath(y2003), std::string("\\Photos\\2003"));
    QCOMPARE(view.folderPath(v1), std::string("\\"));
    // A cabinet lies in no volume, so its volume path is empty and its folder path is the whole
    // node path.
    QCOMPARE(view.volumePath(a), std::string());
    QCOMPARE(view.folderPath(a), std::string("\\DB\\A"));
  }

  // The result is true only when the whole path leads to a node. Nodes load one level ahead, so
  // the way down has to open every ancestor before the next name can be found.
  void selectByNodePathOpensTheWayAndEndsOnARow() {
    BrowserDatabase db;
    buildDatabase(db);
    MainDoc doc;
    doc.open(db.home());
    MainView view(doc);
    Selections s;
    record(view, s);
    view.refill();
    QVERIFY(view.selectByNodePath("\\DB\\A\\V1\\Photos\\2003"));
    QCOMPARE(view.selectedNodePath(), std::string("\\DB\\A\\V1\\Photos\\2003"));
    QVERIFY(view.isExpanded(view.findChildNode(
        "Photos", view.findChildNode("V1", view.findChildNode("A", view.model()->index(0, 0))))));

    // Drops earlier row requests, so the comparison below sees only what the next call sends.
    s.rows.clear();
    // img.jpg is a file and has no node, hence false. The selection still stops at its folder, and
    // the last name goes out through rowRequested for the list to pick. The path is typed in small
    // letters, but the selected path comes back in the stored spelling.
    QVERIFY(!view.selectByNodePath("\\DB\\a\\v1\\Photos\\img.jpg"));
    QCOMPARE(view.selectedNodePath(), std::string("\\DB\\A\\V1\\Photos"));
    QCOMPARE(s.rows, std::vector<std::string>({"img.jpg"}));
    QCOMPARE(s.paths.back(), std::string("\\DB\\A\\V1\\Photos"));

    view.moveUp();
    QCOMPARE(view.selectedNodePath(), std::string("\\DB\\A\\V1"));
    QVERIFY(view.selectChild("PHOTOS"));
    QCOMPARE(view.selectedNodePath(), std::string("\\DB\\A\\V1\\Photos"));
  }

  void renameThroughTheLabelEditor() {
    BrowserDatabase db;
    buildDatabase(db);
    MainDoc doc;
    doc.open(db.home());
    MainView view(doc);
    view.show();
    // The label editor is driven by real key events, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.refill();
    QVERIFY(view.selectByNodePath("\\DB\\A\\V1"));

    // Rename typed into the editor: the file moves and the node is re-sorted among its siblings.
    QVERIFY(view.runCommand(kCmdRename));
    // The editor is a child widget that exists only while a label is being edited, so it is looked
    // up after the command has run.
    auto* editor = view.findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "Alpha: 1");
    QTest::keyClick(editor, Qt::Key_Return);
    // The QTRY macros keep the event loop running until the condition holds or time runs out, so
    // the test does not depend on the rename being finished when the key event returns.
    QTRY_VERIFY(pathExists(db.diskPath("A/Alpha: 1")));  // the disk holds the real name
    QVERIFY(!pathExists(db.diskPath("A/V1")));
    QModelIndex a = view.findChildNode("A", view.model()->index(0, 0));
    QTRY_COMPARE(childTexts(view.model(), a), QStringList({"Alpha: 1", "Broken", "V2"}));
    // In a node path the colon is written as |3a, its hexadecimal character code. The label and
    // the disk keep the real character, so a path must not be built from labels alone.
    QCOMPARE(view.selectedNodePath(), std::string("\\DB\\A\\Alpha|3a 1"));

    // A name that exists already keeps the old label and both files.
    QModelIndex v2 = view.findChildNode("V2", a);
    // Setting the label through the model renames on disk as well, and false reports that the
    // rename was refused.
    QVERIFY(!view.model()->setData(v2, "Broken"));
    QCOMPARE(v2.data().toString(), QString("V2"));
    QVERIFY(pathExists(db.diskPath("A/V2")));
    QVERIFY(pathExists(db.diskPath("A/Broken")));
    // The list's way: rename a child of the selected node.
    QVERIFY(view.selectByNodePath("\\DB\\A"));
    // The child is found regardless of letter case, so "v2" means V2. The second call fails on the
    // taken name, as setData() does.
    QVERIFY(view.renameChild("v2", "V3"));
    QVERIFY(pathExists(db.diskPath("A/V3")));
    QVERIFY(!view.renameChild("V3", "Broken"));
  }

  void renamingTheTopNodeReopensTheDatabase() {
    BrowserDatabase db;
    buildDatabase(db);
    MainDoc doc;
    doc.open(db.home());
    MainView view(doc);
    view.refill();
    std::string reopened;
    // Renaming the top node renames the database itself, and this signal tells that it was opened
    // again under its new name.
    connect(&view, &MainView::databaseReopened, this,
            [&](const std::string& home) { reopened = home; });
    QVERIFY(view.model()->setData(view.model()->index(0, 0), "Renamed"));
    QTRY_VERIFY(!reopened.empty());
    QCOMPARE(QString::fromStdString(doc.databaseName()), QString("Renamed"));
    QVERIFY(doc.isUsable());
    // The index is fetched anew after the reopening instead of being kept from before.
    QCOMPARE(view.model()->index(0, 0).data().toString(), QString("Renamed"));
    QCOMPARE(view.selectedNodePath(), std::string("\\Renamed"));
    QCOMPARE(childTexts(view.model(), view.model()->index(0, 0)), QStringList({"A", "B"}));
  }

  // A free name is found by adding a number, starting at 2, when NEW is already taken.
  void newCabinetTwiceGivesNewAndNew2() {
    BrowserDatabase db;
    buildDatabase(db);
    MainDoc doc;
    doc.open(db.home());
    MainView view(doc);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.refill();
    QVERIFY(view.selectByNodePath("\\DB\\B"));
    QVERIFY(view.runCommand(kCmdFolderNew));
    QCOMPARE(view.selectedNodePath(), std::string("\\DB\\B\\NEW"));
    auto* editor = view.findChild<QLineEdit*>();  // the user types the wanted name
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString("NEW"));
    // The cabinet is already on disk when the editor opens. Escape gives up only the renaming, so
    // NEW stays and makes the next name collide.
    QTest::keyClick(editor, Qt::Key_Escape);
    // The command creates the cabinet below the selected node, which is now NEW, so B has to be
    // selected again.
    QVERIFY(view.selectByNodePath("\\DB\\B"));
    QVERIFY(view.runCommand(kCmdFolderNew));
    QCOMPARE(view.selectedNodePath(), std::string("\\DB\\B\\NEW2"));
    QVERIFY(pathExists(db.diskPath("B/NEW")));
    QVERIFY(pathExists(db.diskPath("B/NEW2")));
    QCOMPARE(view.kindOf(), NodeKind::Cabinet);
  }

  void deleteRemovesFilesAndNodes() {
    BrowserDatabase db;
    buildDatabase(db);
    // Inner holds a volume, so deleting it has to remove a directory that is not empty.
    db.cabinet("B/Inner");
    VolumeContents inner;
    inner.folders[""] = {fileEntry("f", 1)};
    QVERIFY(db.volume("B/Inner/Disk", inner));
    MainDoc doc;
    doc.open(db.home());
    MainView view(doc);
    Selections s;
    record(view, s);
    view.refill();

    // V2 is the last of Broken, V1 and V2, so the selection can only move up, to V1.
    QVERIFY(view.selectByNodePath("\\DB\\A\\V2"));
    QVERIFY(view.runCommand(kCmdDelete));
    QVERIFY(!pathExists(db.diskPath("A/V2")));
    // The selection moved to a neighbour, which refilled the lists.
    QCOMPARE(view.selectedNodePath(), std::string("\\DB\\A\\V1"));
    QCOMPARE(s.paths.back(), std::string("\\DB\\A\\V1"));
    QCOMPARE(childTexts(view.model(), view.findChildNode("A", view.model()->index(0, 0))),
             QStringList({"Broken", "V1"}));

    // Inner is the only child of B. With no sibling left the selection goes to the parent, which
    // must itself survive.
    QVERIFY(view.selectByNodePath("\\DB\\B\\Inner"));
    QVERIFY(view.runCommand(kCmdDelete));
    QVERIFY(!pathExists(db.diskPath("B/Inner")));
    QCOMPARE(view.selectedNodePath(), std::string("\\DB\\B"));
    QVERIFY(pathExists(db.diskPath("B")));

    // The top node is never deleted.
    QVERIFY(view.selectByNodePath("\\DB"));
    CommandState state;
    // The return value says that the view knows the command; whether it can be used now is in
    // state.enabled.
    QVERIFY(view.updateCommand(kCmdDelete, state));
    QVERIFY(!state.enabled);
    // A direct call goes past the disabled command, so deleteNode() has to refuse the top node by
    // itself.
    view.deleteNode(view.selectedIndex());
    QVERIFY(pathExists(db.home()));
  }

  void misspeltPathShowsTheErrorNode() {
    TempDir dir;
    MainDoc doc;
    doc.open(dir.path() + "/missing/parent/DB");
    MainView view(doc);
    Selections s;
    record(view, s);
    view.refill();
    QCOMPARE(view.model()->rowCount(), 1);
    QModelIndex node = view.model()->index(0, 0);
    QCOMPARE(node.data().toString(),
             QString("Cannot open the database. Probably a misspelt path."));
    QCOMPARE(view.kindOf(node), NodeKind::Error);
    QVERIFY(!(view.model()->flags(node) & Qt::ItemIsEditable));
    QCOMPARE(view.selectedNodePath(), std::string());
    // Exactly one selection is signalled, with an empty path.
    QCOMPARE(s.paths, std::vector<std::string>({std::string()}));  // both lists are emptied
    CommandState state;
    for (int id : {kCmdDelete, kCmdRename, kCmdFolderNew, kCmdNewOneRegister}) {
      QVERIFY(view.updateCommand(id, state));
      QVERIFY(!state.enabled);
    }
  }

  void commandStatesFollowTheSelectedKind() {
    BrowserDatabase db;
    buildDatabase(db);
    MainDoc doc;
    doc.open(db.home());
    MainView view(doc);
    view.refill();
    // Commands that share a rule share a column, so each row needs just two expected states.
    struct Case {
      const char* path;
      bool registerOrNew, deleteOrRename;
    };
    const Case cases[] = {
        {"\\DB", true, false},
        {"\\DB\\A", true, true},
        {"\\DB\\A\\V1", false, true},
        {"\\DB\\A\\V2", false, true},
        {"\\DB\\A\\V1\\Photos", false, false},
        {"\\DB\\A\\V1\\pack.zip", false, false},
    };
    for (const Case& c : cases) {
      // The path is passed as the message, so a failure names the row of the table it came from.
      QVERIFY2(view.selectByNodePath(c.path), c.path);
      CommandState state;
      for (int id : {kCmdNewOneRegister, kCmdFolderNew}) {
        QVERIFY(view.updateCommand(id, state));
        QVERIFY2(state.enabled == c.registerOrNew, c.path);
      }
      for (int id : {kCmdDelete, kCmdRename, kCmdCopy, kCmdCut}) {
        QVERIFY(view.updateCommand(id, state));
        QVERIFY2(state.enabled == c.deleteOrRename, c.path);
      }
    }
    std::string target;
    // The tree does not register anything here: it only signals the node path of the selected
    // cabinet.
    connect(&view, &MainView::registerRequested, this, [&](const std::string& p) { target = p; });
    QVERIFY(view.selectByNodePath("\\DB\\B"));
    QVERIFY(view.runCommand(kCmdNewOneRegister));
    QCOMPARE(target, std::string("\\DB\\B"));
  }

  void expandAllLoadsTheWholeSubtreeAndFoldAllClosesIt() {
    BrowserDatabase db;
    buildDatabase(db);
    MainDoc doc;
    doc.open(db.home());
    MainView view(doc);
    view.refill();
    int busy = 0;
    // The signal carries steps, not a state. Their sum must be back at 0 when the work is done.
    connect(&view, &MainView::busyChanged, this, [&](int d) { busy += d; });
    // Without an index it starts at the selected node, which is the top node after refill(). It
    // has to load as it goes, since 2003 lies beyond the level loaded in advance.
    view.expandAllBelow();
    QCOMPARE(busy, 0);
    QModelIndex top = view.model()->index(0, 0);
    QModelIndex v1 = view.findChildNode("V1", view.findChildNode("A", top));
    QModelIndex photos = view.findChildNode("Photos", v1);
    QVERIFY(view.isExpanded(v1));
    QVERIFY(view.isExpanded(photos));
    QCOMPARE(childTexts(view.model(), photos), QStringList({"2003"}));
    // Folding closes the inner nodes too, not just the top one, so they stay closed when the top
    // is opened again.
    view.foldAllBelow();
    QVERIFY(!view.isExpanded(top));
    QVERIFY(!view.isExpanded(v1));
    QVERIFY(!view.isExpanded(photos));
  }
};

// Supplies main() with a QApplication. The .moc file below is needed because the Q_OBJECT class is
// defined in a source file.
QTEST_MAIN(BrowserTreeTest)
#include "browser_tree_test.moc"
