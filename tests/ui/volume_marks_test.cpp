// The main window over a cabinet that holds a fifo, a link to /dev/zero, a volume whose
// registration never ended and a finished one: the tree and the volume list mark each as the
// user sees it, and opening the marked nodes (selecting, expanding, double-clicking their rows)
// never blocks. A read of the fifo or of /dev/zero would never return: a watchdog ends the test.
#include <QAbstractItemView>
#include <QIcon>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "support/browser_fixture.h"
#include "support/ui_fixture.h"
#include "ui/app/gui_resources.h"
#include "ui/app/main_frame.h"
#include "ui/app/velmor_app.h"
#include "ui/browser/folder_columns.h"
#include "ui/browser/folder_view.h"
#include "ui/browser/main_view.h"
#include "ui/browser/node_pictures.h"
#include "ui/browser/tree_model.h"

using namespace velmor;
using namespace velmor::test;

namespace {

// Ends the whole program when the guarded steps have not finished in time: a blocked read cannot
// be interrupted from inside the test.
class Watchdog {
public:
  explicit Watchdog(std::chrono::seconds limit)
      : thread_([this, limit] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!ended_.wait_for(lock, limit, [this] { return finished_; })) {
            std::fprintf(stderr, "FAIL: opening a marked node blocked for %lld s\n",
                         static_cast<long long>(limit.count()));
            std::_Exit(3);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    ended_.notify_all();
    thread_.join();
  }

private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool finished_ = false;
  std::thread thread_;
};

qint64 pictureKey(Picture picture) { return pictureIcon(picture).cacheKey(); }

int columnOf(int subitem) {
  auto columns = listColumns(true);
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i].subitem == subitem) return static_cast<int>(i);
  return -1;
}

int rowOf(FolderView* list, const QString& name) {
  for (int row = 0; row < list->rowCount(); ++row)
    if (list->rowText(row) == name) return row;
  return -1;
}

// The tree's child of `parent` showing `name`; marked files are no nodes a path leads to.
QModelIndex childShowing(const QAbstractItemModel* model, const QModelIndex& parent,
                         const QString& name) {
  for (int row = 0; row < model->rowCount(parent); ++row)
    if (model->index(row, 0, parent).data().toString() == name) return model->index(row, 0, parent);
  return QModelIndex();
}

void doubleClickRow(FolderView* list, int row) {
  const QRect cell = list->visualRect(list->model()->index(row, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}

}  // namespace

class VolumeMarksTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { initGuiResources(); }

  void marksInTheTreeAndTheVolumeList() {
    UiSandbox sandbox;
    BrowserDatabase db;
    db.cabinet("C");
    VolumeContents vol;
    vol.folders[""] = {fileEntry("kept.txt", 3)};
    QVERIFY(db.volume("C/Done", vol));
    vol.status = RegistrationStatus::Unfinished;  // error_type stays "?": the registration was
                                                  // killed before it ended
    QVERIFY(db.volume("C/Killed", vol));
    QCOMPARE(mkfifo(db.diskPath("C/pipe").c_str(), 0644), 0);
    QCOMPARE(symlink("/dev/zero", db.diskPath("C/zero").c_str()), 0);

    Watchdog watchdog(std::chrono::seconds(120));
    auto app = sandbox.start({QString::fromStdString(db.home())});
    MainFrame& frame = *app->frame();
    frame.show();
    MainView* tree = frame.treeView();
    QVERIFY(tree->selectByNodePath("\\DB\\C"));
    const QModelIndex cabinet = tree->selectedIndex();
    FolderView* list = frame.currentList();
    QCOMPARE(list, frame.volumeList());

    struct Mark {
      const char* name;
      NodeKind kind;
      Picture picture;
      QString label;  // the volume list's "Volume Label" cell
    };
    const Mark marks[] = {
        {"pipe", NodeKind::Error, Picture::Error, "(not a volume)"},
        {"zero", NodeKind::Error, Picture::Error, "(not a volume)"},
        {"Killed", NodeKind::UnfinishedVolume, Picture::UnfinishedVolume, "DISK"},
        {"Done", NodeKind::Volume, Picture::Volume, "DISK"},
    };
    for (const Mark& mark : marks) {
      const QString name = QString::fromLatin1(mark.name);
      const QModelIndex node = childShowing(tree->model(), cabinet, name);
      QVERIFY2(node.isValid(), mark.name);
      QCOMPARE(tree->kindOf(node), mark.kind);
      QCOMPARE(node.data(Qt::DecorationRole).value<QIcon>().cacheKey(), pictureKey(mark.picture));
      const int row = rowOf(list, name);
      QVERIFY2(row >= 0, mark.name);
      QCOMPARE(list->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey(),
               pictureKey(mark.picture));
      QCOMPARE(list->model()->index(row, columnOf(kColVolLabel)).data().toString(), mark.label);
      QCOMPARE(list->isVolumeRow(row), mark.kind != NodeKind::Error);
    }
    QVERIFY(pictureKey(Picture::Error) != pictureKey(Picture::Volume));
    QVERIFY(pictureKey(Picture::UnfinishedVolume) != pictureKey(Picture::Volume));

    // Opening what is no volume returns at once: its row leads nowhere, its node has nothing below.
    for (const char* name : {"pipe", "zero"}) {
      QVERIFY(tree->selectByNodePath("\\DB\\C"));
      QVERIFY(list->selectRowByName(name));  // the property pane shows the row
      doubleClickRow(list, rowOf(list, name));
      QCOMPARE(tree->selectedNodePath(), std::string("\\DB\\C"));
      const QModelIndex node = childShowing(tree->model(), cabinet, name);
      tree->expand(cabinet);
      tree->scrollTo(node);
      const QRect item = tree->visualRect(node);
      QVERIFY(tree->viewport()->rect().contains(item.center()));
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, item.center());
      QCOMPARE(tree->selectedIndex(), node);
      tree->expand(node);
      QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, item.center());
      QCOMPARE(tree->model()->rowCount(node), 0);
    }
    // The unfinished volume opens like any and lists what it holds.
    QVERIFY(tree->selectByNodePath("\\DB\\C"));
    doubleClickRow(list, rowOf(list, "Killed"));
    QCOMPARE(tree->selectedNodePath(), std::string("\\DB\\C\\Killed"));
    QCOMPARE(frame.currentList(), frame.fileList());
    QCOMPARE(frame.fileList()->rowCount(), 1);
    QCOMPARE(frame.fileList()->rowText(0), QString("kept.txt"));
  }
};

QTEST_MAIN(VolumeMarksTest)
#include "volume_marks_test.moc"
