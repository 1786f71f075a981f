// The item models on their own, without a view: the lists' and the tree's models load their rows
// from a real database, rename on disk, make and take drag data; the compare lists filter one
// model of result rows.
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>
#include <QtTest>

#include "app/window_settings.h"
#include "platform/text.h"
#include "store/main_doc.h"
#include "support/browser_fixture.h"
#include "tools/compare_rows.h"
#include "ui/app/gui_resources.h"
#include "ui/browser/folder_model.h"
#include "ui/browser/node_clipboard.h"
#include "ui/browser/tree_model.h"
#include "ui/tools/compare_result_model.h"

using namespace velmor;
using namespace velmor::test;

namespace {

// Cabinet C holds sub-cabinet Sub and volume Vol (folder dir, file a.txt); cabinet D is empty.
void buildDatabase(BrowserDatabase& db) {
  db.cabinet("C");
  db.cabinet("C/Sub");
  db.cabinet("D");
  VolumeContents vol;
  vol.folders[""] = {folderEntry("dir"), fileEntry("a.txt", 10)};
  vol.folders["dir"] = {fileEntry("inside.txt", 1)};
  QVERIFY(db.volume("C/Vol", vol));
}

QStringList names(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex()) {
  QStringList out;
  for (int row = 0; row < model.rowCount(parent); ++row)
    out << model.index(row, 0, parent).data().toString();
  return out;
}

QMimeData* nodeData(const std::vector<std::string>& paths, bool cut = false) {
  return makeNodeMimeData(paths, cut);
}

// Records the drops a model hands on.
struct DropLog : NodeDropTarget {
  struct Drop {
    std::string cabinet;
    std::vector<std::string> paths;
    bool shellFiles, move, fromList;
  };
  std::vector<Drop> drops;
  bool dropOnCabinet(const std::string& cabinetPath, const TransferPaths& paths, bool move,
                     bool fromList) override {
    drops.push_back({cabinetPath, paths.paths, paths.shellFiles, move, fromList});
    return true;
  }
};

}  // namespace

class BrowserModelsTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    initTextLocale();
    initGuiResources();
  }

  // A load announces its start and end, leaves nothing to fetch, and sorts by the order given.
  void listModelLoadsItsRows() {
    BrowserDatabase db;
    buildDatabase(db);
    MainDoc doc;
    doc.open(db.home());
    FolderListModel model(doc, true);
    QSignalSpy started(&model, &FolderListModel::loadingStarted);
    QSignalSpy finished(&model, &FolderListModel::loadingFinished);
    QCOMPARE(model.load("\\DB\\C", true, {kSortByName, false, true}),
             FolderListModel::LoadOutcome::Completed);
    QCOMPARE(started.size(), 1);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.front().front().toBool(), true);
    QVERIFY(!model.canFetchMore(QModelIndex()));
    QCOMPARE(names(model), QStringList({"Vol", "Sub"}));
    QCOMPARE(model.loadedPath(), std::string("\\DB\\C"));
    QCOMPARE(model.listedTotals().files, uint64_t{1});
    QCOMPARE(model.listedTotals().folders, uint64_t{1});

    // File mode inside the volume, folders first; an empty path empties without a load.
    QCOMPARE(model.load("\\DB\\C\\Vol", false, {kSortByName, true, false}),
             FolderListModel::LoadOutcome::Completed);
    QCOMPARE(names(model), QStringList({"dir", "a.txt"}));
    QCOMPARE(model.rowSize(1), uint64_t{10});
    QVERIFY(model.isContainerRow(0));
    model.load(std::string(), true, {});
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(started.size(), 2);
  }

  // Label editing renames on disk and says so; a name that exists is refused and the row keeps its
  // name.
  void listModelRenamesOnDisk() {
    BrowserDatabase db;
    buildDatabase(db);
    MainDoc doc;
    doc.open(db.home());
    FolderListModel model(doc, true);
    model.load("\\DB\\C", true, {kSortByName, true, false});
    std::vector<std::pair<std::string, std::string>> renamed;
    QObject::connect(
        &model, &FolderListModel::rowRenamed, &model,
        [&](const std::string& from, const std::string& to) { renamed.emplace_back(from, to); });
    const QModelIndex vol = model.index(model.rowNamed("Vol"), 0);
    QVERIFY(!model.setData(vol, "Sub"));
    QCOMPARE(vol.data().toString(), QString("Vol"));
    QVERIFY(model.setData(vol, "Disk: 2"));
    // The disk holds the real name, the catalogue the stored form.
    QVERIFY(test::pathExists(db.diskPath("C/Disk: 2")));
    QVERIFY(!test::pathExists(db.diskPath("C/Vol")));
    QCOMPARE(renamed.size(), size_t{1});
    QCOMPARE(renamed.front().first, std::string("Vol"));
    QCOMPARE(renamed.front().second, toStoredName("Disk: 2"));
    QCOMPARE(model.storedName(model.rowNamed(toStoredName("Disk: 2"))), toStoredName("Disk: 2"));
    QTRY_COMPARE(names(model), QStringList({"Disk: 2", "Sub"}));
  }

  // Which rows drag and take drops, what the drag data holds and where a drop goes.
  void listModelDragData() {
    BrowserDatabase db;
    buildDatabase(db);
    MainDoc doc;
    doc.open(db.home());
    DropLog log;
    FolderListModel model(doc, true);
    model.setDropTarget(&log);
    model.load("\\DB\\C", true, {kSortByName, true, false});
    const QModelIndex sub = model.index(model.rowNamed("Sub"), 0);
    const QModelIndex vol = model.index(model.rowNamed("Vol"), 0);
    QVERIFY(model.flags(sub) & Qt::ItemIsDragEnabled);
    QVERIFY(model.flags(vol) & Qt::ItemIsDragEnabled);
    std::unique_ptr<QMimeData> dragged(model.mimeData({vol, sub, vol.siblingAtColumn(1)}));
    QVERIFY(dragged);
    QCOMPARE(readNodeListBlock(dragged->data(kNodeFormat)),
             std::vector<std::string>({"\\DB\\C\\Sub", "\\DB\\C\\Vol"}));

    std::unique_ptr<QMimeData> nodes(nodeData({"\\DB\\D"}));
    std::unique_ptr<QMimeData> cut(nodeData({"\\DB\\D"}, true));
    std::unique_ptr<QMimeData> files(new QMimeData);
    files->setUrls({QUrl::fromLocalFile("/tmp/x")});
    struct Case {
      const char* what;
      QMimeData* data;
      QModelIndex target;
      bool accepted;
    } cases[] = {
        {"nodes on a cabinet row", nodes.get(), sub, true},
        {"nodes on a volume row", nodes.get(), vol, false},
        {"nodes on the background", nodes.get(), QModelIndex(), true},
        {"a cut block", cut.get(), sub, false},
        {"shell files on the background", files.get(), QModelIndex(), true},
    };
    for (const Case& c : cases)
      QVERIFY2(model.canDropMimeData(c.data, Qt::MoveAction, -1, -1, c.target) == c.accepted,
               c.what);

    QVERIFY(model.dropMimeData(nodes.get(), Qt::MoveAction, -1, -1, sub));
    QVERIFY(model.dropMimeData(files.get(), Qt::MoveAction, -1, -1, QModelIndex()));
    QVERIFY(!model.dropMimeData(nodes.get(), Qt::CopyAction, -1, -1, vol));
    QCOMPARE(log.drops.size(), size_t{2});
    QCOMPARE(log.drops[0].cabinet, std::string("\\DB\\C\\Sub"));
    QVERIFY(log.drops[0].move && log.drops[0].fromList && !log.drops[0].shellFiles);
    QCOMPARE(log.drops[1].cabinet, std::string("\\DB\\C"));
    QVERIFY(!log.drops[1].move && log.drops[1].shellFiles);  // shell files are never moved

    // The file list neither drags nor takes drops.
    model.load("\\DB\\C\\Vol", false, {kSortByName, true, false});
    QVERIFY(!(model.flags(model.index(0, 0)) & (Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled)));
    QVERIFY(!model.canDropMimeData(nodes.get(), Qt::MoveAction, -1, -1, QModelIndex()));
  }

  // The tree lists a node's children when asked, one level ahead of what was opened; forgetting a
  // node leaves the disk alone.
  void treeModelLoadsOnDemand() {
    BrowserDatabase db;
    buildDatabase(db);
    MainDoc doc;
    doc.open(db.home());
    DatabaseTreeModel model(doc);
    model.reload();
    const QModelIndex top = model.index(0, 0);
    QCOMPARE(model.nodePath(top), std::string("\\DB"));
    QCOMPARE(names(model, top), QStringList({"C", "D"}));
    const QModelIndex c = model.findChild(top, "C");
    QVERIFY(model.canFetchMore(c));
    QCOMPARE(model.rowCount(c), 0);
    model.loadAhead(top);
    QVERIFY(!model.canFetchMore(c));
    QCOMPARE(names(model, c), QStringList({"Sub", "Vol"}));
    const QModelIndex vol = model.findChild(c, "vol");  // letter case ignored
    QCOMPARE(model.kind(vol), NodeKind::Volume);
    QVERIFY(model.canFetchMore(vol));
    model.fetchMore(vol);
    QCOMPARE(names(model, vol), QStringList({"dir"}));  // plain files are no nodes
    QCOMPARE(model.nodePath(model.volumeOf(model.index(0, 0, vol))), std::string("\\DB\\C\\Vol"));

    QVERIFY(model.removeRow(vol.row(), c));
    QCOMPARE(names(model, c), QStringList({"Sub"}));
    QVERIFY(test::pathExists(db.diskPath("C/Vol")));
    // A refresh finds it again on disk.
    model.refresh();
    QCOMPARE(names(model, c), QStringList({"Sub", "Vol"}));
  }

  void treeModelDragData() {
    BrowserDatabase db;
    buildDatabase(db);
    MainDoc doc;
    doc.open(db.home());
    DropLog log;
    DatabaseTreeModel model(doc);
    model.setDropTarget(&log);
    model.reload();
    model.loadAhead(model.index(0, 0));
    const QModelIndex c = model.findChild(model.index(0, 0), "C");
    const QModelIndex vol = model.findChild(c, "Vol");
    model.fetchMore(vol);
    const QModelIndex dir = model.index(0, 0, vol);
    QVERIFY(!(model.flags(dir) & Qt::ItemIsDragEnabled));  // folders inside volumes stay
    QVERIFY(!(model.flags(vol) & Qt::ItemIsDropEnabled));
    std::unique_ptr<QMimeData> dragged(model.mimeData({vol, dir}));
    QCOMPARE(readNodeListBlock(dragged->data(kNodeFormat)),
             std::vector<std::string>({"\\DB\\C\\Vol"}));
    QVERIFY(model.canDropMimeData(dragged.get(), Qt::CopyAction, -1, -1, c));
    QVERIFY(!model.canDropMimeData(dragged.get(), Qt::CopyAction, -1, -1, vol));
    QVERIFY(model.dropMimeData(dragged.get(), Qt::CopyAction, -1, -1, c));
    QCOMPARE(log.drops.size(), size_t{1});
    QCOMPARE(log.drops[0].cabinet, std::string("\\DB\\C"));
    QVERIFY(!log.drops[0].move && !log.drops[0].fromList);
  }

  // Each compare list shows the rows of its show filters, numbered in its own order.
  void compareListsFilterOneModel() {
    CompareResults results;
    CompareResultModel rows;
    const std::pair<const char*, uint8_t> placed[] = {
        {"same", kClassIdentical},  {"left", kClassLeftSole},   {"changed", kClassDifference},
        {"right", kClassRightSole}, {"same2", kClassIdentical},
    };
    for (const auto& [name, displayClass] : placed) {
      CompareRow* row = results.newRow(name);
      row->displayClass = displayClass;
      results.place(row);
      rows.append(row);
    }
    std::vector<std::unique_ptr<CompareListFilter>> lists;
    for (int k = 0; k < 8; ++k) lists.push_back(std::make_unique<CompareListFilter>(&rows, k));
    rows.flush();  // the lists follow the rows announced after they were made
    const std::pair<int, QStringList> expected[] = {
        {0, {"changed"}},
        {kClassIdentical, {"same", "changed", "same2"}},
        {kClassLeftSole, {"left", "changed"}},
        {kClassRightSole | kClassLeftSole, {"left", "changed", "right"}},
        {7, {"same", "left", "changed", "right", "same2"}},
    };
    for (const auto& [k, shown] : expected) {
      const CompareListFilter& list = *lists[static_cast<size_t>(k)];
      QCOMPARE(names(list), shown);
      for (int row = 0; row < list.rowCount(); ++row)
        QCOMPARE(list.index(row, CompareResultModel::kSequenceColumn).data().toString(),
                 QString::number(row + 1));
      const CompareRow* last = list.rowAt(list.rowCount() - 1);
      QCOMPARE(QString::fromUtf8(last->name.data(), static_cast<qsizetype>(last->name.size())),
               shown.back());
    }
    rows.clear();
    QCOMPARE(lists[7]->rowCount(), 0);
  }
};

QTEST_MAIN(BrowserModelsTest)
#include "browser_models_test.moc"
