// The file list and the volume list on a real database: row texts, the sort rules, totals and
// status texts, selection totals, column and sort memory across re-creation, navigation through
// the tree, label editing and deletion from the volume list.
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QDir>
#include <QSplitter>
#include <QTranslator>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "app/settings_store.h"
#include "platform/text.h"
#include "store/main_doc.h"
#include "store/volume_file.h"
#include "support/browser_fixture.h"
#include "ui/app/gui_resources.h"
#include "ui/browser/browser_wiring.h"
#include "ui/browser/folder_columns.h"
#include "ui/browser/folder_view.h"
#include "ui/browser/main_view.h"
#include "ui/browser/node_pictures.h"
#include "ui/browser/tree_model.h"
#include "ui/common/command_ids.h"
#include "ui/common/window_frames.h"

using namespace velmor;
using namespace velmor::test;

namespace {

constexpr uint32_t kT1 = 1'000'000'000;  // 2001
constexpr uint32_t kT2 = 1'200'000'000;  // 2008

void buildDatabase(BrowserDatabase& db) {
  db.cabinet("C/Sub");
  db.cabinet("Empty");
  VolumeContents vol;
  vol.label = "LABEL1";
  vol.folders[""] = {
      fileEntry("b1000.txt", 1000, kT2),
      fileEntry("a999.bin", 999, kT1),
      folderEntry("dir", kT2),
      fileEntry("zero.dat", 0, kT1),
      archiveEntry("pack.zip", 500),
      fileEntry("readme", 3, kT1, kAttrHidden | kAttrReadOnly),
      fileEntry("notime.txt", 7, kNoTime),
      folderEntry("three", kT1),
  };
  vol.folders["three"] = {fileEntry("t1.txt", 1000), fileEntry("t2.txt", 1000),
                          fileEntry("t3.txt", 1000)};
  vol.folders["pack.zip"] = {fileEntry("member.txt", 5)};
  vol.folders["dir"] = {fileEntry("inside.txt", 5)};
  QVERIFY(db.volume("C/Vol", vol));
  QVERIFY(writeDescription(db.diskPath("C/Vol"), "Shelf 3", "first line\r\nsecond line\r\n").ok());
  db.damagedVolume("C/Bad");
}

QString cell(FolderView& list, int row, int subitem) {
  int column = -1;
  auto columns = listColumns(list.mode() == FolderView::Mode::Cabinet);
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i].subitem == subitem) column = static_cast<int>(i);
  return list.model()->index(row, column).data().toString();
}

QStringList names(FolderView& list) {
  QStringList out;
  for (int row = 0; row < list.rowCount(); ++row) out << list.rowText(row);
  return out;
}

int rowOf(FolderView& list, const QString& name) {
  for (int row = 0; row < list.rowCount(); ++row)
    if (list.rowText(row) == name) return row;
  return -1;
}

// The tree and both lists wired as the frame wires them.
struct Panes {
  MainDoc doc;
  std::unique_ptr<QSplitter> window;
  MainView* tree;
  FolderView* files;
  FolderView* volumes;
  QString status;
  std::string properties;

  explicit Panes(const std::string& home) {
    doc.open(home);
    window = std::make_unique<QSplitter>();
    tree = new MainView(doc, window.get());
    files = new FolderView(doc, *tree, FolderView::Mode::Files, window.get());
    volumes = new FolderView(doc, *tree, FolderView::Mode::Cabinet, window.get());
    BrowserPanes panes;
    panes.tree = tree;
    panes.fileList = files;
    panes.volumeList = volumes;
    panes.showList = [this](FolderView* list) {
      files->setVisible(list == files);
      volumes->setVisible(list == volumes);
    };
    panes.showProperties = [this](const std::string& path, bool, bool) { properties = path; };
    panes.setStatusText = [this](const QString& text) { status = text; };
    connectBrowserPanes(panes);
    window->resize(900, 400);
    window->show();
    tree->refill();
  }
};

// A double click as the window system delivers it (two presses that make a double click).
void doubleClickRow(QWidget* window, FolderView& list, int row) {
  QRect rect = list.visualRect(list.model()->index(row, 0));
  QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {},
                     list.viewport()->mapTo(window, rect.center()));
}

void resetProfile() { std::remove(profilePath().c_str()); }

}  // namespace

class BrowserListTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    initTextLocale();
    initGuiResources();
  }
  void init() { resetProfile(); }

  void fileModeRowsAndStatus() {
    BrowserDatabase db;
    buildDatabase(db);
    Panes p(db.home());
    QVERIFY(p.tree->selectByNodePath("\\DB\\C\\Vol"));
    FolderView& list = *p.files;
    QCOMPARE(list.rowCount(), 8);
    QCOMPARE(p.status, QString("6 files, 2 folders, 2,509 bytes"));
    int b = rowOf(list, "b1000.txt");
    QCOMPARE(cell(list, b, kColSize), QString("1,000"));
    QCOMPARE(cell(list, b, kColUpdate).size(), 19);
    QVERIFY(cell(list, b, kColUpdate).startsWith("2008-"));
    QCOMPARE(cell(list, b, kColAttribute), QString("A   "));
    QCOMPARE(cell(list, rowOf(list, "readme"), kColAttribute), QString(" HR "));
    QCOMPARE(cell(list, rowOf(list, "notime.txt"), kColUpdate), QString());
    QCOMPARE(cell(list, b, kColDigest), QString());
    QVERIFY(list.isContainerRow(rowOf(list, "dir")));
    QVERIFY(!list.isContainerRow(rowOf(list, "pack.zip")));

    // An empty volume folder says so with three zeros.
    QVERIFY(p.tree->selectByNodePath("\\DB\\C\\Vol\\dir"));
    QCOMPARE(list.rowCount(), 1);
    VolumeContents empty;
    QVERIFY(db.volume("C/Blank", empty));
    list.fill("\\DB\\C\\Blank", false);
    QCOMPARE(list.rowCount(), 0);
    QCOMPARE(list.statusText(list.listedTotals()), QString("0 files, 0 folders, 0 bytes"));
  }

  void sortRules() {
    BrowserDatabase db;
    buildDatabase(db);
    Panes p(db.home());
    QVERIFY(p.tree->selectByNodePath("\\DB\\C\\Vol"));
    FolderView& list = *p.files;
    QCOMPARE(list.sortKey(), int(kCmdSortByName));
    QCOMPARE(names(list), QStringList({"dir", "three", "a999.bin", "b1000.txt", "notime.txt",
                                       "pack.zip", "readme", "zero.dat"}));
    // By size: 999 before 1,000, and among the 0-byte rows the folder first.
    QVERIFY(list.runCommand(kCmdSortBySize));
    QCOMPARE(names(list), QStringList({"dir", "three", "zero.dat", "readme", "notime.txt",
                                       "pack.zip", "a999.bin", "b1000.txt"}));
    // By date: an empty date first, then the folder first among the rows of one time.
    QVERIFY(list.runCommand(kCmdSortByDate));
    QStringList byDate = names(list);
    QCOMPARE(byDate.mid(0, 2),
             QStringList({"three", "dir"}));  // folders first decides before the date
    QCOMPARE(byDate.indexOf("notime.txt"), 2);
    QCOMPARE(byDate.last(), QString("b1000.txt"));
    QVERIFY(byDate.indexOf("a999.bin") < byDate.indexOf("b1000.txt"));
    CommandState state;
    QVERIFY(list.updateCommand(kCmdSortByDate, state));
    QVERIFY(state.enabled && state.checked);
    QVERIFY(list.updateCommand(kCmdSortByRegistered, state));
    QVERIFY(!state.enabled);

    // Purely name order mixes the folder in; a header click sorts by that column.
    list.setFoldersFirstAndHighlight(false, true);
    list.header()->sectionClicked(0);
    QCOMPARE(list.sortKey(), int(kCmdSortByName));
    QCOMPARE(names(list), QStringList({"a999.bin", "b1000.txt", "dir", "notime.txt", "pack.zip",
                                       "readme", "three", "zero.dat"}));
    list.header()->sectionClicked(5);  // Attribute: no sort key
    QCOMPARE(list.sortKey(), int(kCmdSortByName));

    // The sorted column's header again turns the order round, and the arrow with it.
    list.header()->sectionClicked(0);
    QCOMPARE(list.header()->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(names(list), QStringList({"zero.dat", "three", "readme", "pack.zip", "notime.txt",
                                       "dir", "b1000.txt", "a999.bin"}));
    list.header()->sectionClicked(0);
    QCOMPARE(list.header()->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(names(list).first(), QString("a999.bin"));
    // Equal sizes and times keep the name order whichever way the key runs.
    QVERIFY(p.tree->selectByNodePath("\\DB\\C\\Vol\\three"));
    list.sortBy(kCmdSortBySize, true);
    QCOMPARE(names(list), QStringList({"t1.txt", "t2.txt", "t3.txt"}));
    list.sortBy(kCmdSortByDate, true);
    QCOMPARE(names(list), QStringList({"t1.txt", "t2.txt", "t3.txt"}));
    QCOMPARE(list.header()->sortIndicatorOrder(), Qt::DescendingOrder);
  }

  // A double click on a header divider fits the column to its widest cell.
  void dividerDoubleClickFitsTheColumn() {
    BrowserDatabase db;
    buildDatabase(db);
    Panes p(db.home());
    QVERIFY(p.tree->selectByNodePath("\\DB\\C\\Vol"));
    FolderView& list = *p.files;
    QHeaderView* header = list.header();
    header->resizeSection(0, 20);
    const int divider = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {},
                       QPoint(divider, header->height() / 2));
    const int fitted = header->sectionSize(0);
    // The widest name and its picture fit.
    QVERIFY2(fitted >= list.fontMetrics().horizontalAdvance("notime.txt") + 16,
             qPrintable(QString::number(fitted)));
  }

  void selectionTotalsAndProperties() {
    BrowserDatabase db;
    buildDatabase(db);
    Panes p(db.home());
    QVERIFY(p.tree->selectByNodePath("\\DB\\C\\Vol\\three"));
    FolderView& list = *p.files;
    QCOMPARE(p.status, QString("3 files, 0 folders, 3,000 bytes"));
    list.selectionModel()->select(list.model()->index(0, 0),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCOMPARE(p.status, QString("1 files, 0 folders, 1,000 bytes"));
    QCOMPARE(p.properties, std::string("\\DB\\C\\Vol\\three\\t1.txt"));
    list.selectAllRows();
    QCOMPARE(list.selectedRowCount(), 3);
    QCOMPARE(p.status, QString("3 files, 0 folders, 3,000 bytes"));
    QCOMPARE(p.properties, std::string());  // several rows: no single entry
    list.selectionModel()->select(list.model()->index(1, 0),
                                  QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    QCOMPARE(p.status, QString("2 files, 0 folders, 2,000 bytes"));
    list.clearSelection();
    QCOMPARE(list.selectedRowCount(), 0);
    QCOMPARE(p.properties, std::string("\\DB\\C\\Vol\\three"));  // back to the tree's node
    QCOMPARE(p.status, QString("3 files, 0 folders, 3,000 bytes"));

    // Select by node path ends on the row of the file list.
    QVERIFY(!p.tree->selectByNodePath("\\DB\\C\\Vol\\b1000.txt"));
    QCOMPARE(list.selectedRowCount(), 1);
    QCOMPARE(list.rowText(list.firstSelectedRow()), QString("b1000.txt"));
  }

  void filesThatAreNoVolumesAreMarkedAndNeverOpened() {
    BrowserDatabase db;
    buildDatabase(db);
    QCOMPARE(mkfifo(db.diskPath("C/pipe").c_str(), 0644), 0);
    QCOMPARE(symlink("/dev/zero", db.diskPath("C/zero").c_str()), 0);
    Panes p(db.home());
    QVERIFY(p.tree->selectByNodePath("\\DB\\C"));
    FolderView& list = *p.volumes;
    QStringList listed = names(list);
    listed.sort(Qt::CaseInsensitive);
    QCOMPARE(listed, QStringList({"Bad", "pipe", "Sub", "Vol", "zero"}));
    for (const char* name : {"pipe", "zero"}) {
      const int row = rowOf(list, name);
      QVERIFY(!list.isVolumeRow(row));
      QCOMPARE(cell(list, row, kColVolLabel), QString("(not a volume)"));
      QCOMPARE(cell(list, row, kColVolRegistered), QString());
    }
    QCOMPARE(p.status, QString("2 volumes, 1 folders"));

    QTranslator shell, browser, marks;
    QVERIFY(shell.load(":/i18n/velmor_ja.qm"));
    QVERIFY(marks.load(":/i18n/velmor_ja_reliability.qm"));
    QCoreApplication::installTranslator(&shell);
    QCoreApplication::installTranslator(&marks);
    QVERIFY(p.tree->selectByNodePath("\\DB\\C"));
    QCOMPARE(cell(list, rowOf(list, "pipe"), kColVolLabel),
             QString::fromUtf8("（ボリュームではありません）"));
    const QByteArray shots = qgetenv("VELMOR_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
      QDir().mkpath(QString::fromLocal8Bit(shots));
      QVERIFY(p.window->grab().save(QString::fromLocal8Bit(shots) + "/not_a_volume_ja.png"));
    }
    QCoreApplication::removeTranslator(&marks);
    QCoreApplication::removeTranslator(&shell);
    p.tree->refill();
    QVERIFY(p.tree->selectByNodePath("\\DB\\C"));
    if (!shots.isEmpty())
      QVERIFY(p.window->grab().save(QString::fromLocal8Bit(shots) + "/not_a_volume_en.png"));
  }

  // A registration killed midway (its "?" still there, or no totals at all) is marked in the tree
  // and in the volume list with the picture of a failed registration, like a cancelled one; a
  // finished volume is not. Its entries are still listed.
  void unfinishedVolumesAreMarked() {
    BrowserDatabase db;
    db.cabinet("C");
    VolumeContents vol;
    vol.folders[""] = {fileEntry("kept.txt", 3)};
    QVERIFY(db.volume("C/Done", vol));
    vol.status = RegistrationStatus::Cancelled;
    QVERIFY(db.volume("C/Cancelled", vol));
    vol.status =
        RegistrationStatus::Unfinished;  // error_type stays "?": killed while the image step ran
    QVERIFY(db.volume("C/Killed", vol));
    const std::string headerOnly = db.diskPath("C/NoTotals");
    VolumeHeader header;
    header.label = "L";
    QVERIFY(createVolumeFile(headerOnly) && writeHeader(headerOnly, header).ok());
    VolumeWriter writer;
    QVERIFY(writer.open(headerOnly, false));
    QVERIFY(writer.writeEntry("", fileEntry("partial.txt", 1), 1));
    QVERIFY(writer.close());

    Panes p(db.home());
    QVERIFY(p.tree->selectByNodePath("\\DB\\C"));
    const qint64 plain = pictureIcon(Picture::Volume).cacheKey();
    const qint64 marked = pictureIcon(Picture::UnfinishedVolume).cacheKey();
    QVERIFY(plain != marked);
    FolderView& list = *p.volumes;
    QCOMPARE(names(list), QStringList({"Cancelled", "Done", "Killed", "NoTotals"}));
    QModelIndex cabinet = p.tree->currentIndex();
    for (const char* name : {"Done", "Cancelled", "Killed", "NoTotals"}) {
      const bool done = std::string(name) == "Done";
      QModelIndex node = p.tree->findChildNode(name, cabinet);
      QCOMPARE(p.tree->kindOf(node), done ? NodeKind::Volume : NodeKind::UnfinishedVolume);
      QCOMPARE(node.data(Qt::DecorationRole).value<QIcon>().cacheKey(), done ? plain : marked);
      QModelIndex row = list.model()->index(rowOf(list, name), 0);
      QCOMPARE(row.data(Qt::DecorationRole).value<QIcon>().cacheKey(), done ? plain : marked);
    }
    // The unfinished volume lists what it holds.
    QVERIFY(p.tree->selectByNodePath("\\DB\\C\\NoTotals"));
    QCOMPARE(names(*p.files), QStringList({"partial.txt"}));
    // Saved for a look when asked for (VELMOR_SCREENSHOT_DIR).
    const QByteArray shots = qgetenv("VELMOR_SCREENSHOT_DIR");
    if (!shots.isEmpty() && QDir().mkpath(QString::fromLocal8Bit(shots))) {
      QVERIFY(p.tree->selectByNodePath("\\DB\\C"));
      QVERIFY(p.window->grab().save(QString::fromLocal8Bit(shots) + "/unfinished_volumes.png"));
    }
  }

  void volumeListHeaderColumns() {
    BrowserDatabase db;
    buildDatabase(db);
    Panes p(db.home());
    QVERIFY(p.tree->selectByNodePath("\\DB\\C"));
    FolderView& list = *p.volumes;
    QVERIFY(list.isVisible());
    QCOMPARE(names(list), QStringList({"Bad", "Sub", "Vol"}));
    QCOMPARE(p.status, QString("2 volumes, 1 folders"));
    int vol = rowOf(list, "Vol");
    QCOMPARE(cell(list, vol, kColVolLabel), QString("LABEL1"));
    QCOMPARE(cell(list, vol, kColVolUsed), QString("1,000,000"));
    QCOMPARE(cell(list, vol, kColVolTotal), QString("1,474,560"));
    QCOMPARE(cell(list, vol, kColVolFiles), QString("11"));
    QCOMPARE(cell(list, vol, kColVolFolders), QString("2"));
    QCOMPARE(cell(list, vol, kColVolComputer), QString("host"));
    QCOMPARE(cell(list, vol, kColVolDevice), QString("/media/disk"));
    QCOMPARE(cell(list, vol, kColVolStorage), QString("Shelf 3"));
    QCOMPARE(cell(list, vol, kColVolDescription), QString("first line second line"));
    QCOMPARE(cell(list, vol, kColVolSerial).toLower(), QString("1234abcd"));
    QCOMPARE(cell(list, vol, kColVolFileSystemType), QString("vfat"));
    QVERIFY(cell(list, vol, kColVolRegistered).startsWith("2004-"));
    // The damaged volume file keeps its row with empty header columns.
    int bad = rowOf(list, "Bad");
    QVERIFY(list.isVolumeRow(bad));
    QCOMPARE(cell(list, bad, kColVolLabel), QString());
    QCOMPARE(cell(list, bad, kColVolRegistered), QString());
    QVERIFY(list.isCabinetRow(rowOf(list, "Sub")));
    QCOMPARE(cell(list, rowOf(list, "Sub"), kColVolRegistered).size(), 19);

    CommandState state;
    QVERIFY(list.updateCommand(kCmdSortBySize, state));
    QVERIFY(!state.enabled);
    QVERIFY(list.updateCommand(kCmdSortByRegistered, state));
    QVERIFY(state.enabled && !state.checked);
    QVERIFY(list.runCommand(kCmdSortByRegistered));
    QCOMPARE(names(list).first(), QString("Bad"));  // an empty date first
    // Every row is a container: folders first does not part sub-cabinets from volumes.
    QVERIFY(list.runCommand(kCmdSortByName));
    QCOMPARE(names(list), QStringList({"Bad", "Sub", "Vol"}));

    QVERIFY(p.tree->selectByNodePath("\\DB\\Empty"));
    QCOMPARE(list.rowCount(), 0);
    QCOMPARE(p.status, QString("0 volumes, 0 folders"));
  }

  void columnsAndSortKeysAreRemembered() {
    BrowserDatabase db;
    buildDatabase(db);
    {
      Panes p(db.home());
      QVERIFY(p.tree->selectByNodePath("\\DB\\C\\Vol"));
      p.files->header()->resizeSection(1, 123);
      p.files->setColumnShown(kColAttribute, false);
      // By size, turned round with a second click on its header.
      p.files->header()->sectionClicked(1);
      p.files->header()->sectionClicked(1);
      QCOMPARE(p.files->sortKey(), int(kCmdSortBySize));
      QVERIFY(p.files->sortDescending());
      p.volumes->setColumnShown(kColVolSerial, false);
    }
    Panes p(db.home());
    QCOMPARE(p.files->header()->sectionSize(1), 123);
    QVERIFY(!p.files->isColumnShown(kColAttribute));
    QVERIFY(p.files->header()->isSectionHidden(5));
    QVERIFY(!p.volumes->isColumnShown(kColVolSerial));
    QVERIFY(p.volumes->isColumnShown(kColVolLabel));
    QCOMPARE(p.files->sortKey(), int(kCmdSortBySize));
    QCOMPARE(p.volumes->sortKey(), int(kCmdSortByName));  // each list keeps its own key
    QVERIFY(!p.volumes->sortDescending());
    // The order comes back too: the arrow, and the rows when the folder is listed again.
    QVERIFY(p.tree->selectByNodePath("\\DB\\C\\Vol"));
    QCOMPARE(p.files->header()->sortIndicatorSection(), 1);
    QCOMPARE(p.files->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(names(*p.files), QStringList({"b1000.txt", "a999.bin", "pack.zip", "notime.txt",
                                           "readme", "dir", "three", "zero.dat"}));
    QCOMPARE(p.files->header()->sectionSize(6), 0);  // "Check sum" is created collapsed
    // Showing a hidden column again gives it its remembered width: the default 50, widened to its
    // header text.
    p.files->setColumnShown(kColAttribute, true);
    QCOMPARE(p.files->header()->sectionSize(5), std::max(50, headerFitWidth(p.files->header(), 5)));
    std::string profile = readFile(profilePath());
    QVERIFY(profile.find("column_attribute_show_yes=0") != std::string::npos);
    QVERIFY(profile.find("column_size_width=123") != std::string::npos);
  }

  void navigationLabelEditingAndDelete() {
    BrowserDatabase db;
    buildDatabase(db);
    Panes p(db.home());
    QVERIFY(p.tree->selectByNodePath("\\DB\\C"));
    FolderView& volumes = *p.volumes;
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    // Double-click on a sub-cabinet row selects it in the tree.
    doubleClickRow(p.window.get(), volumes, rowOf(volumes, "Sub"));
    QCOMPARE(p.tree->selectedNodePath(), std::string("\\DB\\C\\Sub"));

    // In the file list, Enter on a folder opens it; a double click on an archive does nothing.
    QVERIFY(p.tree->selectByNodePath("\\DB\\C\\Vol"));
    FolderView& files = *p.files;
    doubleClickRow(p.window.get(), files, rowOf(files, "pack.zip"));
    QCOMPARE(p.tree->selectedNodePath(), std::string("\\DB\\C\\Vol"));
    QVERIFY(files.selectRowByName("dir"));
    QTest::keyClick(&files, Qt::Key_Return);
    QCOMPARE(p.tree->selectedNodePath(), std::string("\\DB\\C\\Vol\\dir"));
    QCOMPARE(names(files), QStringList({"inside.txt"}));
    // Label editing is off in file mode.
    QVERIFY(!(files.model()->flags(files.model()->index(0, 0)) & Qt::ItemIsEditable));

    // Label editing in the volume list renames through the tree; an existing name is refused.
    QVERIFY(p.tree->selectByNodePath("\\DB\\C"));
    QVERIFY(volumes.selectRowByName("Vol"));
    QVERIFY(volumes.runCommand(kCmdRename));
    auto* editor = volumes.findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText("Archive 2");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(pathExists(db.diskPath("C/Archive 2")));
    QTRY_COMPARE(names(volumes), QStringList({"Archive 2", "Bad", "Sub"}));
    QVERIFY(p.tree->findChildNode("Archive 2").isValid());
    QModelIndex bad = volumes.model()->index(rowOf(volumes, "Bad"), 0);
    QVERIFY(!volumes.model()->setData(bad, "Sub"));
    QCOMPARE(bad.data().toString(), QString("Bad"));

    // Delete from the list removes the file, the row and the tree node.
    QVERIFY(volumes.selectRowByName("Bad"));
    CommandState state;
    QVERIFY(volumes.updateCommand(kCmdDelete, state));
    QVERIFY(state.enabled);
    QVERIFY(volumes.runCommand(kCmdDelete));
    QVERIFY(!pathExists(db.diskPath("C/Bad")));
    QCOMPARE(names(volumes), QStringList({"Archive 2", "Sub"}));
    QVERIFY(!p.tree->findChildNode("Bad").isValid());
    QCOMPARE(p.tree->selectedNodePath(), std::string("\\DB\\C"));

    // New cabinet from the list goes under the selected sub-cabinet row.
    QVERIFY(volumes.selectRowByName("Sub"));
    QVERIFY(volumes.targetIsCabinet());
    QVERIFY(volumes.runCommand(kCmdFolderNew));
    QVERIFY(pathExists(db.diskPath("C/Sub/NEW")));
    QCOMPARE(p.tree->selectedNodePath(), std::string("\\DB\\C\\Sub\\NEW"));
  }
};

QTEST_MAIN(BrowserListTest)
#include "browser_list_test.moc"
