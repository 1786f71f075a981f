// Node transfer on a real database: the name clash dialog's answers, cut and paste moving volumes
// on disk with the tree and the lists following, copies next to the original, the refusals, shell
// files handed on as registrations, the drop menu of a right-button drag, and a failed copy.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <memory>
#include <unistd.h>

#include "platform/fs.h"
#include "platform/text.h"
#include "store/main_doc.h"
#include "support/browser_fixture.h"
#include "support/ui_fixture.h"
#include "ui/app/main_frame.h"
#include "ui/app/velmor_app.h"
#include "ui/print/print_preview.h"
#include "ui/app/gui_resources.h"
#include "ui/browser/browser_wiring.h"
#include "ui/browser/folder_view.h"
#include "ui/browser/main_view.h"
#include "ui/browser/name_clash_dialog.h"
#include "ui/browser/node_clipboard.h"
#include "ui/browser/node_transfer.h"
#include "ui/common/command_ids.h"

using namespace velmor;
using namespace velmor::test;

namespace {

// The views and the transfer wired together on one database, as the tests below use them. The
// member order matters: on destruction the transfer goes first, then the window with the three
// views it owns, and the document they refer to goes last. The showList callback keeps this
// pointer, so the object must stay where it was built.
struct Panes {
  MainDoc doc;
  std::unique_ptr<QSplitter> window;
  MainView* tree;
  FolderView* files;
  FolderView* volumes;
  std::unique_ptr<NodeTransfer> transfer;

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
    // Exactly one of the two lists is visible after a call, whichever the wiring asks for.
    panes.showList = [this](FolderView* list) {
      files->setVisible(list == files);
      volumes->setVisible(list == volumes);
    };
    connectBrowserPanes(panes);
    transfer = std::make_unique<NodeTransfer>(doc, *tree, *volumes, *files);
    window->resize(900, 400);
    window->show();
    // Filling comes last, when the views are connected and the transfer exists, so that they can
    // follow the first changes.
    tree->refill();
  }

  // Sorted, so that the comparisons don't depend on the order in which the list shows its rows.
  QStringList rows() const {
    QStringList out;
    for (int row = 0; row < volumes->rowCount(); ++row) out << volumes->rowText(row);
    out.sort();
    return out;
  }
  // The loaded child nodes of a node, sorted.
  QStringList children(const std::string& path) const {
    QModelIndex node = transfer->findNode(path);
    QStringList out;
    // An invalid index stands for the model's root. Without the isValid() test an unknown path
    // would list the top nodes; with it the result is empty.
    for (int row = 0; node.isValid() && row < tree->model()->rowCount(node); ++row)
      out << tree->model()->index(row, 0, node).data().toString();
    out.sort();
    return out;
  }
  // Goes the way a menu does: the state is asked first, and a command that is unknown to the view
  // or disabled is not run and gives false. A test that checks the result therefore also checks
  // that the command was offered.
  bool run(CommandTarget& view, int id) {
    CommandState state;
    if (!view.updateCommand(id, state) || !state.enabled) return false;
    return view.runCommand(id);
  }
};

// Answers the next modal dialogs or popup menus, one call of `answer` each, and keeps what it saw.
class ModalAnswerer : public QObject {
public:
  // A modal dialog or menu blocks its caller in an event loop of its own, so it has to be answered
  // from inside that loop, and the timer keeps firing there. Create the object before the call
  // that opens the dialog. The timer is its child and stops with it, which is why some tests put
  // it in a block. Once `times` answers are used up, a further dialog would wait for ever.
  explicit ModalAnswerer(std::function<void(QWidget*)> answer, int times = 1)
      : answer_(std::move(answer)), remaining_(times) {
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] {
      if (remaining_ <= 0) return;
      // Menus are popups and not modal widgets, so both kinds have to be looked up.
      QWidget* modal = QApplication::activePopupWidget();
      if (modal == nullptr) modal = QApplication::activeModalWidget();
      if (modal == nullptr || !modal->isVisible()) return;
      --remaining_;
      ++seen;
      answer_(modal);
    });
    timer->start(10);
  }
  // Counts the dialogs answered. With `times` set higher than the expected number, it shows
  // whether one was asked too many.
  int seen = 0;

private:
  std::function<void(QWidget*)> answer_;
  int remaining_;
};

// A missing button fails with its name and returns before the null pointer is used. A disabled one
// ignores click(), which leaves the dialog open.
void clickNamed(QWidget* dialog, const char* name) {
  auto* button = dialog->findChild<QPushButton*>(name);
  QVERIFY2(button != nullptr, name);
  button->click();
}

// A message box's caption and text.
struct SeenBox {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// The result keeps a reference to boxes, so the list must outlive the answerer that uses it. A
// modal widget that isn't a message box is neither recorded nor closed.
std::function<void(QWidget*)> recordBox(QList<SeenBox>& boxes) {
  return [&boxes](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box == nullptr) return;
    boxes << SeenBox{box->windowTitle(), box->text(), box->icon()};
    box->accept();
  };
}

VolumeContents volumeLabelled(const std::string& label) {
  VolumeContents v;
  v.label = label;
  v.folders[""] = {fileEntry("a.txt", 10)};
  return v;
}

}  // namespace

class BrowserTransferTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    initTextLocale();
    initGuiResources();
  }
  // Runs after each test. The clipboard is shared by the whole process, and nodes left on it would
  // enable Paste in the next test.
  void cleanup() { QGuiApplication::clipboard()->clear(); }

  // The block is a 20-byte header, the paths each ended by a zero byte, and two more zero bytes.
  // An empty list is thus 20 + 2 = 22 bytes long.
  void nodeListBlockLayout() {
    QByteArray empty = buildNodeListBlock({});
    QCOMPARE(empty.size(), 22);
    QCOMPARE(static_cast<int>(empty[0]), 20);
    QVERIFY(readNodeListBlock(empty).empty());
    QByteArray two = buildNodeListBlock({"\\DB\\A", "\\DB\\B\\Disk"});
    // "\DB\A" takes 5 bytes and its zero, "\DB\B\Disk" 10 and its zero: 22 + 6 + 11 = 39.
    QCOMPARE(two.size(), 22 + 6 + 11);
    // The length 19 takes in the literal's own final zero, which C++ adds after the two that are
    // written: 6 + 11 + 2.
    QCOMPARE(two.mid(20), QByteArray("\\DB\\A\0\\DB\\B\\Disk\0\0", 19));
    QCOMPARE(readNodeListBlock(two), (std::vector<std::string>{"\\DB\\A", "\\DB\\B\\Disk"}));
    // A damaged block gives what can be read and never reads past its end.
    QVERIFY(readNodeListBlock(QByteArray("\xff\0\0\0", 4)).empty());
    // Cut at 30, the block still holds the first path with its zero, up to byte 26, and 4 bytes of
    // the second. A path without its closing zero is dropped, not returned in part.
    QCOMPARE(readNodeListBlock(two.left(30)), (std::vector<std::string>{"\\DB\\A"}));
  }

  void clashDialogAnswers() {
    struct Case {
      const char* button;
      TransferDecision answer;
    } cases[] = {{"overwrite_1", TransferDecision::Overwrite},
                 {"overwriteAll_1001", TransferDecision::OverwriteAll},
                 {"skip_1002", TransferDecision::Skip},
                 {"skipAll_1003", TransferDecision::SkipAll},
                 {"quit_2", TransferDecision::Quit}};
    for (const Case& c : cases) {
      NameClashDialog dialog("/db/A/Disk", kAttrArchive, "/db/B/Disk", kAttrArchive);
      // ask() returns only after an answer, so the click is queued before it and runs inside the
      // dialog's loop.
      QTimer::singleShot(0, &dialog, [&] { clickNamed(&dialog, c.button); });
      QCOMPARE(dialog.ask(), c.answer);
    }
    // Enter takes the default button (quit); Escape quits as well.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
      NameClashDialog dialog("/db/A/Disk", kAttrArchive, "/db/B/Disk", kAttrArchive);
      QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, key); });
      QCOMPARE(dialog.ask(), TransferDecision::Quit);
    }
    // A volume meeting a cabinet: both pictures, the paths, and only the quit button.
    NameClashDialog mixed("/db/A/Disk", kAttrArchive, "/db/B/Disk", kAttrFolder);
    QCOMPARE(mixed.findChild<QLabel*>("source_1028")->text(), QString("/db/A/Disk"));
    QCOMPARE(mixed.findChild<QLabel*>("destination_1030")->text(), QString("/db/B/Disk"));
    // The pictures carry their kind as a property, which spares the test a comparison of pixels.
    QCOMPARE(mixed.findChild<QLabel*>("sourcePicture_1033")->property("cabinet").toBool(), false);
    QCOMPARE(mixed.findChild<QLabel*>("destinationPicture_1034")->property("cabinet").toBool(),
             true);
    // Neither replacing nor skipping is offered when the two kinds differ, so the buttons must be
    // off and not just unused.
    for (const char* name : {"overwrite_1", "overwriteAll_1001", "skip_1002", "skipAll_1003"})
      QVERIFY(!mixed.findChild<QPushButton*>(name)->isEnabled());
    QVERIFY(mixed.findChild<QPushButton*>("quit_2")->isEnabled());
    QVERIFY(mixed.findChild<QPushButton*>("quit_2")->isDefault());
  }

  // Cuts in the list and pastes in the tree, so the two views have to share the clipboard and the
  // transfer. The disk is checked first, then the tree's nodes, then the list, with no refresh by
  // the test in between.
  void cutAndPasteMovesVolumes() {
    BrowserDatabase db;
    db.cabinet("A");
    db.cabinet("B");
    QVERIFY(db.volume("A/Vol1", volumeLabelled("ONE")));
    QVERIFY(db.volume("A/Vol2", volumeLabelled("TWO")));
    Panes p(db.home());
    QVERIFY(p.tree->selectByNodePath("\\DB\\A"));
    QVERIFY(p.volumes->selectRowByName("Vol1"));
    QVERIFY(p.run(*p.volumes, kCmdCut));
    QVERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(kNodeCutFormat));
    // Cut marks nothing: the row stays until the paste.
    QCOMPARE(p.rows(), QStringList({"Vol1", "Vol2"}));

    QVERIFY(p.tree->selectByNodePath("\\DB\\B"));
    QVERIFY(p.run(*p.tree, kCmdPaste));
    QVERIFY(!velmor::pathExists(db.diskPath("A/Vol1")));
    QVERIFY(velmor::pathExists(db.diskPath("B/Vol1")));
    QCOMPARE(p.children("\\DB\\A"), QStringList({"Vol2"}));
    QCOMPARE(p.children("\\DB\\B"), QStringList({"Vol1"}));
    QCOMPARE(p.rows(), QStringList({"Vol1"}));  // B is selected: its list shows the newcomer
    QVERIFY(p.tree->selectByNodePath("\\DB\\A"));
    QCOMPARE(p.rows(), QStringList({"Vol2"}));

    // The source has gone: a second paste changes nothing and says only what failed.
    QList<SeenBox> boxes;
    ModalAnswerer answerer(recordBox(boxes));
    QVERIFY(p.tree->selectByNodePath("\\DB\\B"));
    // The cut block is still on the clipboard, so this paste tries the same move again. The result
    // of run() is left unchecked; the message and the unchanged database are what count.
    p.run(*p.tree, kCmdPaste);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QString("dubug"));
    // Error 2 is ENOENT, with the system's text for it in brackets. The source path follows on the
    // next line after a blank, and startsWith leaves open what comes after it.
    QVERIFY(boxes[0].text.startsWith("MoveFile err=2 (No such file or directory)\n " +
                                     QString::fromStdString(db.diskPath("A/Vol1"))));
    QVERIFY(velmor::pathExists(db.diskPath("B/Vol1")));
    QCOMPARE(p.children("\\DB\\B"), QStringList({"Vol1"}));
    QCOMPARE(p.rows(), QStringList({"Vol1"}));
  }

  // Copying a volume into the cabinet it lies in must not clash with itself but find a free name:
  // "Disk(copy)" first, and "Disk(copy2)" when that is taken.
  void copyOntoOwnCabinetMakesCopies() {
    BrowserDatabase db;
    db.cabinet("A");
    QVERIFY(db.volume("A/Disk", volumeLabelled("D")));
    Panes p(db.home());
    QVERIFY(p.tree->selectByNodePath("\\DB\\A\\Disk"));
    QVERIFY(p.run(*p.tree, kCmdCopy));
    QVERIFY(p.tree->selectByNodePath("\\DB\\A"));
    // The copy was made in the tree and the paste goes to the list, which pastes into the cabinet
    // selected in the tree.
    QVERIFY(p.run(*p.volumes, kCmdPaste));
    QVERIFY(p.run(*p.volumes, kCmdPaste));  // the clipboard keeps copied nodes
    QCOMPARE(p.children("\\DB\\A"), QStringList({"Disk", "Disk(copy)", "Disk(copy2)"}));
    QCOMPARE(p.rows(), QStringList({"Disk", "Disk(copy)", "Disk(copy2)"}));
    QCOMPARE(readFile(db.diskPath("A/Disk(copy)")), readFile(db.diskPath("A/Disk")));
  }

  // Covers a cabinet moved below itself, a cabinet moved onto itself and a volume moved to where
  // it already is. Only the move is refused in the last case; copyOntoOwnCabinetMakesCopies shows
  // that a copy to the same place works.
  void refusedMovesChangeNothing() {
    BrowserDatabase db;
    db.cabinet("A/Sub");
    QVERIFY(db.volume("A/Vol", volumeLabelled("V")));
    Panes p(db.home());
    struct Case {
      const char* source;
      const char* target;
      const char* text;
    } cases[] = {
        {"\\DB\\A", "\\DB\\A\\Sub", "Can't copy(and move) folder to its subfolder."},
        {"\\DB\\A", "\\DB\\A", "Can't copy(and move) folder to its subfolder."},
        {"\\DB\\A\\Vol", "\\DB\\A", "Can't move to original folder."},
    };
    for (const Case& c : cases) {
      QVERIFY(p.tree->selectByNodePath(c.source));
      QVERIFY(p.run(*p.tree, kCmdCut));
      QVERIFY(p.tree->selectByNodePath(c.target));
      QList<SeenBox> boxes;
      ModalAnswerer answerer(recordBox(boxes));
      // Calls the transfer directly instead of through run(), to see its own result: false for a
      // refusal.
      QVERIFY(!p.transfer->pasteOnTree());
      QCOMPARE(boxes.size(), 1);
      QCOMPARE(boxes[0].text, QString(c.text));
      QCOMPARE(boxes[0].icon, QMessageBox::Critical);
      // Nothing may have gone after any case, and the next case relies on that, since the three
      // share one database.
      QVERIFY(velmor::pathExists(db.diskPath("A/Sub")));
      QVERIFY(velmor::pathExists(db.diskPath("A/Vol")));
      QCOMPARE(p.children("\\DB\\A"), QStringList({"Sub", "Vol"}));
    }
  }

  // A holds V1, V2 and V3, B holds V1 and V3, and C holds V1 and V2. The three drops build on each
  // other: what the first moves to B is a source of the third.
  void clashAnswersHoldForTheDrop() {
    BrowserDatabase db;
    db.cabinet("A");
    db.cabinet("B");
    db.cabinet("C");
    for (const char* name : {"A/V1", "A/V2", "A/V3", "B/V1", "B/V3", "C/V1", "C/V2"})
      QVERIFY(db.volume(name, volumeLabelled(name)));
    Panes p(db.home());
    QVERIFY(p.tree->selectByNodePath("\\DB\\A"));
    TransferPaths paths;
    paths.paths = {"\\DB\\A\\V1", "\\DB\\A\\V2"};
    // Skip at the clash of the first: it stays with its row; the second moves and its row goes.
    {
      ModalAnswerer answerer([](QWidget* w) { clickNamed(w, "skip_1002"); });
      // V1 meets B/V1 and is skipped, while V2 has no namesake in B and moves. The drop still
      // counts as done, so the result is true.
      QVERIFY(p.transfer->dropOnTree(paths, true, p.transfer->findNode("\\DB\\B")));
      QCOMPARE(answerer.seen, 1);
    }
    QCOMPARE(p.rows(), QStringList({"V1", "V3"}));
    QVERIFY(velmor::pathExists(db.diskPath("A/V1")));
    QVERIFY(velmor::pathExists(db.diskPath("B/V2")));
    // Overwrite All at the first clash of a copy replaces the next without asking.
    writeFile(db.diskPath("A/V1"), "first");
    // Plain texts replace the two sources, so reading a file in B tells where it came from.
    writeFile(db.diskPath("A/V3"), "third");
    paths.paths = {"\\DB\\A\\V1", "\\DB\\A\\V3"};
    {
      // Allows two answers though one is expected: if the second clash asked as well, seen would
      // be 2 and the check would fail instead of the test hanging.
      ModalAnswerer answerer([](QWidget* w) { clickNamed(w, "overwriteAll_1001"); }, 2);
      QVERIFY(p.transfer->dropOnTree(paths, false, p.transfer->findNode("\\DB\\B")));
      QCOMPARE(answerer.seen, 1);
    }
    QCOMPARE(readFile(db.diskPath("B/V1")), std::string("first"));
    QCOMPARE(readFile(db.diskPath("B/V3")), std::string("third"));
    // V2 is there from the first drop; the overwritten files must not appear as second nodes.
    QCOMPARE(p.children("\\DB\\B"), QStringList({"V1", "V2", "V3"}));
    // Quit ends the clashing items; an item without a clash is still copied.
    paths.paths = {"\\DB\\A\\V1", "\\DB\\A\\V3", "\\DB\\B\\V2"};
    {
      ModalAnswerer answerer([](QWidget* w) { clickNamed(w, "quit_2"); }, 3);
      // V1 clashes and is answered with quit, V3 is free and gets copied, and B's V2 clashes with
      // C/V2 but is passed over without a question. Because of the quit the result is false.
      QVERIFY(!p.transfer->dropOnTree(paths, false, p.transfer->findNode("\\DB\\C")));
      QCOMPARE(answerer.seen, 1);
    }
    QVERIFY(velmor::pathExists(db.diskPath("C/V3")));
    // C/V1 must still have its own content; "first" would mean that A's file had replaced it.
    QVERIFY(readFile(db.diskPath("C/V1")) != "first");
  }

  // Files from outside the database are not copied into the cabinet. Each path on the clipboard
  // must come out as one registration request for the selected cabinet, in the order of the URLs.
  void shellFilesStartRegistrations() {
    BrowserDatabase db;
    db.cabinet("A");
    QVERIFY(db.volume("A/Vol", volumeLabelled("V")));
    TempDir desk;
    QList<QUrl> urls;
    for (const char* name : {"one", "two", "three"}) {
      writeFile(desk / name, "x");
      urls << QUrl::fromLocalFile(QString::fromStdString(desk / name));
    }
    Panes p(db.home());
    QVERIFY(p.tree->selectByNodePath("\\DB\\A"));
    QList<QPair<std::string, QString>> requests;
    QObject::connect(p.transfer.get(), &NodeTransfer::registrationRequested, p.transfer.get(),
                     [&](const std::string& cabinet, const QString& path) {
                       requests << qMakePair(cabinet, path);
                     });
    auto* data = new QMimeData;
    data->setUrls(urls);
    // The clipboard takes ownership of data, so it must not be deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    QVERIFY(p.run(*p.tree, kCmdPaste));
    QCOMPARE(requests.size(), 3);
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(requests[i].first, std::string("\\DB\\A"));
      QCOMPARE(requests[i].second, urls[i].toLocalFile());
    }
    QCOMPARE(p.children("\\DB\\A"), QStringList({"Vol"}));  // nothing was copied into the database
    // Paste wants a cabinet: on a volume it is disabled.
    QVERIFY(p.tree->selectByNodePath("\\DB\\A\\Vol"));
    CommandState state;
    // The return value says that the view knows the command, the state whether it can run now. The
    // two have to be told apart, while run() would give false for either.
    QVERIFY(p.tree->updateCommand(kCmdPaste, state));
    QVERIFY(!state.enabled);
  }

  // Sends the drag events straight to the tree's viewport, which avoids a real drag with the
  // mouse. The same drop is made twice, once cancelled and once confirmed, and then a volume is
  // tried as a target.
  void rightButtonDropAsksTheMenu() {
    BrowserDatabase db;
    db.cabinet("A");
    db.cabinet("B");
    QVERIFY(db.volume("A/Vol", volumeLabelled("V")));
    Panes p(db.home());
    QVERIFY(p.tree->selectByNodePath("\\DB\\A\\Vol"));
    QVERIFY(p.tree->selectByNodePath("\\DB\\A"));
    QWidget* viewport = p.tree->viewport();
    QPoint onB = p.tree->visualRect(p.transfer->findNode("\\DB\\B")).center();
    // data lives on the stack and must last through both events, which only point to it.
    auto dropWith = [&](const char* item) {
      QMimeData data;
      data.setData(kNodeFormat, buildNodeListBlock({"\\DB\\A\\Vol"}));
      QDragEnterEvent enter(onB, Qt::CopyAction | Qt::MoveAction, &data, Qt::RightButton,
                            Qt::NoModifier);
      QCoreApplication::sendEvent(viewport, &enter);
      QVERIFY(enter.isAccepted());
      QCOMPARE(enter.dropAction(), Qt::MoveAction);
      QString defaultItem;
      ModalAnswerer answerer([&](QWidget* w) {
        auto* menu = qobject_cast<QMenu*>(w);
        QVERIFY(menu != nullptr);
        // Read before an item is chosen, because the default must be the move even in the run that
        // picks cancel.
        defaultItem = menu->defaultAction()->objectName();
        menu->setActiveAction(menu->findChild<QAction*>(item));
        QTest::keyClick(menu, Qt::Key_Return);
      });
      // The drop event itself carries no button, as the button is already up by then. The menu
      // must come all the same, so the view has to remember the right button from the enter event.
      QDropEvent drop(onB, Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, Qt::NoModifier);
      drop.setDropAction(Qt::MoveAction);
      QCoreApplication::sendEvent(viewport, &drop);
      QCOMPARE(answerer.seen, 1);
      QCOMPARE(defaultItem, QString("moveToHere_32806"));
    };
    // Cancel goes first, while the volume is still in A for the move that follows.
    dropWith("cancel_32807");
    QVERIFY(velmor::pathExists(db.diskPath("A/Vol")));
    QCOMPARE(p.children("\\DB\\B"), QStringList());
    dropWith("moveToHere_32806");
    QVERIFY(!velmor::pathExists(db.diskPath("A/Vol")));
    QCOMPARE(p.children("\\DB\\A"), QStringList());
    QCOMPARE(p.children("\\DB\\B"), QStringList({"Vol"}));
    QCOMPARE(p.rows(), QStringList());  // A stays selected and lost its row

    // Dragging over a volume finds no target.
    QMimeData data;
    data.setData(kNodeFormat, buildNodeListBlock({"\\DB\\A"}));
    // A node under a collapsed parent has no rectangle on screen, so B is opened before the
    // position of Vol is taken.
    p.tree->expand(p.transfer->findNode("\\DB\\B"));
    QPoint onVol = p.tree->visualRect(p.transfer->findNode("\\DB\\B\\Vol")).center();
    QDragEnterEvent enter(onVol, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QVERIFY(!enter.isAccepted());
  }

  // Copies a whole cabinet that contains one item which can't be copied. The folder made before
  // the error stays and must show up in the tree; whether Vol was copied before the stop is left
  // open.
  void failedCopyStopsAndKeepsWhatWasCopied() {
    BrowserDatabase db;
    db.cabinet("Src");
    db.cabinet("Dst");
    QVERIFY(db.volume("Src/Vol", volumeLabelled("V")));
    // A link to nothing cannot be copied.
    QCOMPARE(::symlink("/nonexistent/velmor", db.diskPath("Src/Broken").c_str()), 0);
    Panes p(db.home());
    QVERIFY(p.tree->selectByNodePath("\\DB\\Src"));
    QVERIFY(p.run(*p.tree, kCmdCopy));
    QVERIFY(p.tree->selectByNodePath("\\DB\\Dst"));
    QList<SeenBox> boxes;
    // Up to three boxes would be answered, so the single one recorded proves that the copy stopped
    // at the first error.
    ModalAnswerer answerer(recordBox(boxes), 3);
    QVERIFY(!p.transfer->pasteOnTree());
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QString("dubug"));
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QVERIFY(boxes[0].text.startsWith("CopyFile err=2 (No such file or directory)\n " +
                                     QString::fromStdString(db.diskPath("Src/Broken"))));
    QVERIFY(velmor::isFolder(db.diskPath("Dst/Src")));
    // The tree has to show the incomplete cabinet, because it exists on disk.
    QCOMPARE(p.children("\\DB\\Dst"), QStringList({"Src"}));
  }

  // While a label is edited, Copy and Paste are the edit field's text commands.
  void labelEditingKeepsTheTextCommands() {
    BrowserDatabase db;
    db.cabinet("A");
    Panes p(db.home());
    QVERIFY(p.tree->selectByNodePath("\\DB\\A"));
    p.tree->startRename();
    // The editor is a child of the viewport and exists only while the label is being edited.
    QLineEdit* editor = p.tree->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr && editor->isVisible());
    editor->selectAll();
    QVERIFY(p.run(*p.tree, kCmdCopy));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("A"));
    // The text alone is not enough: a node block on the clipboard would mean that the tree had
    // copied the cabinet.
    QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasFormat(kNodeFormat));
    CommandState state;
    QVERIFY(p.tree->updateCommand(kCmdPaste, state));
    QVERIFY(state.enabled);
    QGuiApplication::clipboard()->clear();
    // state still says enabled from the call before, so updateCommand has to switch it off itself
    // now that there is no text to paste.
    QVERIFY(p.tree->updateCommand(kCmdPaste, state));
    QVERIFY(!state.enabled);
  }

  // Dragging near an edge moves the view one line at a time.
  void dragScrollsOneLineAtTheEdges() {
    BrowserDatabase db;
    // Two digits with a leading zero, C00 to C39, keep the order by name the same as the order by
    // number.
    for (int i = 0; i < 40; ++i) db.cabinet(QString("C%1").arg(i, 2, 10, QChar('0')).toStdString());
    Panes p(db.home());
    // So low a window shows only a few of the 40 cabinets, which leaves room to scroll.
    p.window->resize(300, 120);
    QCoreApplication::sendPostedEvents();  // the tree takes its new height
    // Takes the row under a point just inside the top left corner, so a scroll shows up as a
    // different text.
    auto firstShown = [&] { return p.tree->indexAt(QPoint(1, 1)).data().toString(); };
    QString top = firstShown();
    p.transfer->scrollOneLine(p.tree, 1);
    QCoreApplication::processEvents();
    QString below = firstShown();
    QVERIFY(below != top);
    p.transfer->scrollOneLine(p.tree, -1);
    QCoreApplication::processEvents();
    // One line down and one line up must end on the same row, so both steps have the same size.
    QCOMPARE(firstShown(), top);
  }

  // The main window routes Copy and Paste to the active view and offers the print commands.
  void frameWiresTransferAndPrint() {
    // Starts the whole application on a small database, to check that the window passes its
    // commands on to the tree and from there to the transfer. The sandbox is declared before app
    // and therefore outlives it.
    UiSandbox sandbox;
    const QString home = makeCabinetDatabase(sandbox.path());
    auto app = sandbox.start({home});
    MainFrame& frame = *app->frame();
    MainView* tree = frame.treeView();
    QVERIFY(tree->selectByNodePath("\\DATABASE\\Cabinet A\\Sub"));
    tree->setFocus();
    // Commands go to the active view, and the change of focus may take effect only after more
    // events, so the test waits for it before it runs any.
    QTRY_VERIFY(frame.activeView() == tree);
    QVERIFY(!frame.commandState(kCmdPaste).enabled);
    frame.runCommand(kCmdCopy);
    QCOMPARE(readNodeListBlock(QGuiApplication::clipboard()->mimeData()->data(kNodeFormat)),
             std::vector<std::string>{"\\DATABASE\\Cabinet A\\Sub"});
    QVERIFY(tree->selectByNodePath("\\DATABASE\\Cabinet B"));
    QVERIFY(frame.commandState(kCmdPaste).enabled);
    frame.runCommand(kCmdPaste);
    QVERIFY(QDir(home + "/Cabinet B/Sub").exists());
    // The source must still exist: this was a copy, not a move.
    QVERIFY(QDir(home + "/Cabinet A/Sub").exists());

    for (int id : {kCmdPrint, kCmdPrintPreview, kCmdPrintLayout})
      QVERIFY(frame.commandState(id).enabled);
    frame.runCommand(kCmdPrintPreview);
    // The preview is looked up among the frame's children and may appear with a delay, hence the
    // retry before it is closed.
    QTRY_VERIFY(frame.findChild<PrintPreview*>() != nullptr);
    frame.findChild<PrintPreview*>()->close();
  }
};

QTEST_MAIN(BrowserTransferTest)
#include "browser_transfer_test.moc"
