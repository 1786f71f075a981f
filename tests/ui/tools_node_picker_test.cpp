// The Compare window's "..." node picker driven with the mouse on the offscreen platform: a
// cabinet, a volume and a folder (one with a Japanese name) chosen from the tree land in their
// side's field and compare; Cancel keeps the field; the picker opens at the field's node; a double
// click chooses only a node without children.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <vector>

#include "platform/text.h"
#include "store/main_doc.h"
#include "support/browser_fixture.h"
#include "support/ui_fixture.h"
#include "ui/app/gui_resources.h"
#include "ui/browser/main_view.h"
#include "ui/tools/compare_window.h"
#include "ui/tools/node_picker_dialog.h"

using velmor::CompareWindow;
using velmor::MainView;
using velmor::NodePickerDialog;
using namespace velmor::test;

namespace {

const char* const kJapanese = "\xe6\x97\xa5\xe6\x9c\xac";  // 日本

template <class T>
T* child(QWidget* window, const char* name) {
  T* found = window->findChild<T*>(name);
  if (!found) qFatal("no control %s", name);
  return found;
}

QString fieldText(CompareWindow* window, int side) {
  return child<QComboBox>(window, side == 0 ? "leftPath_1158" : "rightPath_1159")->currentText();
}

// Clicks or double-clicks the row of `index` in the tree, where the user would.
void clickRow(MainView* tree, const QModelIndex& index, bool twice) {
  tree->scrollTo(index);
  const QPoint at = tree->visualRect(index).center();
  // A widget's double click is its press and release, then the double-click event alone.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
  if (twice) QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

// What to do in the picker once it shows: walk down `names` from the top node, opening each node on
// the way by a double click (as a user opens a closed node), then choose the last one by a click
// and `finish` ("ok_1", "cancel_2"), or by a double click when `finish` is empty.
struct Walk {
  std::vector<std::string> names;
  const char* finish = "ok_1";
};

}  // namespace

class NodePickerTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() {
    velmor::initTextLocale();
    velmor::initGuiResources();
  }

  void init() {
    sandbox_ = std::make_unique<UiSandbox>();
    db_ = std::make_unique<BrowserDatabase>("DB");
    // Cabinets A (volume V1) and B (empty). V1: Photos (holding 日本 and a file), pack.zip.
    db_->cabinet("A");
    db_->cabinet("B");
    VolumeContents v1;
    v1.folders[""] = {folderEntry("Photos"), archiveEntry("pack.zip", 500)};
    v1.folders["Photos"] = {folderEntry(kJapanese), fileEntry("img.jpg", 1000)};
    v1.folders[std::string("Photos\\") + kJapanese] = {fileEntry("x.txt", 1)};
    v1.folders["pack.zip"] = {fileEntry("inner.txt", 5)};
    QVERIFY(db_->volume("A/V1", v1));
    doc_.open(db_->home());
    window_ = CompareWindow::openFor(nullptr, doc_, nullptr, "\\DB");
    window_->open("", "");
  }

  void cleanup() {
    delete window_;
    db_.reset();
    sandbox_.reset();
  }

  // A cabinet, a volume and a folder, on either side: the chosen node's path is the side's text.
  void chosenNodesLandInTheirSide_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("expected");
    QTest::newRow("cabinet, left") << 0 << QStringList{"A"} << "\\DB\\A";
    QTest::newRow("empty cabinet, right") << 1 << QStringList{"B"} << "\\DB\\B";
    QTest::newRow("volume, left") << 0 << QStringList{"A", "V1"} << "\\DB\\A\\V1";
    QTest::newRow("folder, right")
        << 1 << QStringList{"A", "V1", "Photos"} << "\\DB\\A\\V1\\Photos";
    QTest::newRow("folder with a Japanese name, left")
        << 0 << QStringList{"A", "V1", "Photos", QString::fromUtf8(kJapanese)}
        << QString::fromUtf8("\\DB\\A\\V1\\Photos\\") + QString::fromUtf8(kJapanese);
  }
  void chosenNodesLandInTheirSide() {
    QFETCH(int, side);
    QFETCH(QStringList, names);
    QFETCH(QString, expected);
    click(side == 0 ? "leftDb_1161" : "rightDb_1162");
    const QString otherSide = fieldText(window_, 1 - side);
    Walk walk;
    for (const QString& n : names) walk.names.push_back(n.toStdString());
    QVERIFY(pick(side, walk));
    QCOMPARE(fieldText(window_, side), expected);
    QCOMPARE(fieldText(window_, 1 - side), otherSide);
  }

  // The picked paths are node paths the compare takes: the same folder on both sides is identical.
  void pickedSidesCompare() {
    click("leftDb_1161");
    click("rightDb_1162");
    QVERIFY(pick(0, Walk{{"A", "V1", "Photos"}}));
    QVERIFY(pick(1, Walk{{"A", "V1", "Photos"}}));
    MessageBoxAnswerer noBox(QMessageBox::Ok);
    click("start_1");
    QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(window_, "status_1099")->text(), QString("Completed"),
                              30000);
    QCOMPARE(noBox.texts, QStringList());
  }

  // Cancel keeps the side's text; the picker opens on the node the side names; a double click on a
  // node with children only opens it, on one without children it chooses the node.
  void cancelStartNodeAndDoubleClicks() {
    click("leftDb_1161");
    QVERIFY(pick(0, Walk{{"A", "V1"}}));
    QVERIFY(pick(0, Walk{{"B"}, "cancel_2"}));
    QCOMPARE(fieldText(window_, 0), QString("\\DB\\A\\V1"));

    std::string startNode;
    QVERIFY(inPicker(0, [&startNode](NodePickerDialog* picker) {
      startNode = picker->nodePath();
      picker->reject();
    }));
    QCOMPARE(startNode, std::string("\\DB\\A\\V1"));

    // A and V1 have children: a double click opens them and the picker stays. pack.zip lists no
    // folders: a double click chooses it.
    bool stayedOpen = false;
    QVERIFY(inPicker(0, [&stayedOpen](NodePickerDialog* picker) {
      MainView* tree = picker->tree();
      tree->collapseAll();
      QModelIndex a = tree->findChildNode("A", tree->model()->index(0, 0));
      tree->expand(tree->model()->index(0, 0));
      clickRow(tree, a, true);
      QModelIndex v1 = tree->findChildNode("V1", a);
      clickRow(tree, v1, true);
      stayedOpen = picker->isVisible() && tree->isExpanded(a) && tree->isExpanded(v1) &&
                   tree->selectedNodePath() == "\\DB\\A\\V1";
      clickRow(tree, tree->findChildNode("pack.zip", v1), true);
    }));
    QVERIFY(stayedOpen);
    QCOMPARE(fieldText(window_, 0), QString("\\DB\\A\\V1\\pack.zip"));
  }

private:
  void click(const char* name) { child<QAbstractButton>(window_, name)->click(); }

  // Clicks the side's "..." and runs `act` on the picker once it shows; true when it showed and was
  // closed.
  bool inPicker(int side, const std::function<void(NodePickerDialog*)>& act) {
    bool shown = false;
    QTimer::singleShot(0, this, [&] {
      auto* picker = qobject_cast<NodePickerDialog*>(QApplication::activeModalWidget());
      if (!picker) return;
      shown = true;
      act(picker);
      // A step that left the picker open fails the test instead of waiting for ever.
      if (picker->isVisible()) picker->reject();
    });
    click(side == 0 ? "leftPick" : "rightPick");
    return shown && !QApplication::activeModalWidget();
  }

  bool pick(int side, const Walk& walk) {
    bool walked = false;
    bool shown = inPicker(side, [&](NodePickerDialog* picker) {
      MainView* tree = picker->tree();
      QModelIndex node = tree->model()->index(0, 0);  // the top node, open from the start
      for (size_t i = 0; i < walk.names.size(); ++i) {
        node = tree->findChildNode(walk.names[i], node);
        if (!node.isValid()) return;
        const bool last = i + 1 == walk.names.size();
        if (!last && !tree->isExpanded(node)) clickRow(tree, node, true);
        if (!last && !tree->isExpanded(node)) return;
      }
      if (*walk.finish) {
        clickRow(tree, node, false);
        if (tree->selectedNodePath() != tree->nodePath(node)) return;
        walked = true;
        picker->findChild<QPushButton*>(walk.finish)->click();
      } else {
        walked = true;
        clickRow(tree, node, true);
      }
    });
    return shown && walked;
  }

  std::unique_ptr<UiSandbox> sandbox_;
  std::unique_ptr<BrowserDatabase> db_;
  velmor::MainDoc doc_;
  CompareWindow* window_ = nullptr;
};

QTEST_MAIN(NodePickerTest)
#include "tools_node_picker_test.moc"
