// The View Option dialog: its controls, OK applying highlight, folder order and the volume list's
// columns at once, Cancel changing nothing, the arrangement returned, and the Japanese texts.
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <memory>

#include "app/settings_store.h"
#include "platform/text.h"
#include "store/main_doc.h"
#include "support/browser_fixture.h"
#include "ui/app/gui_resources.h"
#include "ui/browser/browser_wiring.h"
#include "ui/browser/folder_columns.h"
#include "ui/browser/folder_view.h"
#include "ui/browser/main_view.h"
#include "ui/browser/view_option_dialog.h"
#include "ui/common/command_ids.h"

using namespace velmor;
using namespace velmor::test;

namespace {

// The three views are children of window and are deleted with it. Since doc is declared first it
// is destroyed last, so the views never outlive the document they refer to.
struct Panes {
  MainDoc doc;
  QSplitter window;
  MainView* tree;
  FolderView* files;
  FolderView* volumes;

  // The order matters: the document is opened before the views are built on it, and the panes are
  // connected before refill(), so that the first selection already reaches the lists.
  explicit Panes(const std::string& home) {
    doc.open(home);
    tree = new MainView(doc, &window);
    files = new FolderView(doc, *tree, FolderView::Mode::Files, &window);
    volumes = new FolderView(doc, *tree, FolderView::Mode::Cabinet, &window);
    BrowserPanes panes;
    panes.tree = tree;
    panes.fileList = files;
    panes.volumeList = volumes;
    connectBrowserPanes(panes);
    window.show();
    tree->refill();
  }
};

// Runs the dialog, letting `act` set its controls before pressing the button `press`.
int runDialog(ViewOptionDialog& dialog, int current, const char* press,
              std::function<void(QDialog&)> act) {
  // run() blocks until the dialog closes, so the work is queued beforehand and fires inside the
  // dialog's own event loop. A failing check in act returns only from act; the button is still
  // pressed and the test cannot hang there.
  QTimer::singleShot(0, [&dialog, press, act] {
    act(dialog);
    QTest::mouseClick(dialog.findChild<QPushButton*>(press), Qt::LeftButton);
  });
  return dialog.run(current);
}

// C ends up with one cabinet and one volume, which gives the two rows and the status text checked
// later. The volume's entries are given out of name order, so a list that does not sort shows up.
void build(BrowserDatabase& db) {
  db.cabinet("C/Sub");
  VolumeContents vol;
  vol.folders[""] = {fileEntry("b.txt", 1), folderEntry("a"), fileEntry("c.txt", 1)};
  QVERIFY(db.volume("C/Vol", vol));
}

}  // namespace

class BrowserViewOptionTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    initTextLocale();
    initGuiResources();
  }
  // Runs before each test and removes the saved settings, so options stored by one test do not
  // become the starting state of the next.
  void init() { std::remove(profilePath().c_str()); }

  void okAppliesAtOnceAndCancelChangesNothing() {
    BrowserDatabase db;
    build(db);
    Panes p(db.home());
    QVERIFY(p.tree->selectByNodePath("\\DB\\C\\Vol"));
    // The dialog works directly on the three live views, and the same object is run several times
    // to show that it reads their settings anew.
    ViewOptionDialog dialog(*p.tree, *p.files, *p.volumes);

    // Opening reflects the present settings: Type 1B, name only, folders first, every column shown.
    int chosen = runDialog(dialog, 1, "cancel_2", [](QDialog& d) {
      QVERIFY(d.findChild<QRadioButton*>("type1B_1213")->isChecked());
      QVERIFY(d.findChild<QRadioButton*>("hiliteName_1271")->isChecked());
      QVERIFY(d.findChild<QRadioButton*>("foldersFirst_1275")->isChecked());
      QVERIFY(d.findChild<QCheckBox*>("columnSerial_1344")->isChecked());
      QCOMPARE(d.findChild<QCheckBox*>("columnFileSystemType_1345")->text(),
               QString("File Stsyem Type"));
      QVERIFY(d.findChild<QPushButton*>("help_9"));
      d.findChild<QRadioButton*>("type3_1212")->setChecked(true);
      d.findChild<QCheckBox*>("columnSerial_1344")->setChecked(false);
    });
    // Cancel hands back the arrangement passed in, 1, although Type 3 was ticked, and the unticked
    // column stays on.
    QCOMPARE(chosen, 1);
    QVERIFY(p.volumes->isColumnShown(kColVolSerial));

    // The arrangement is only returned, as 2 for Type 2. The other options are already applied to
    // the lists when run() comes back.
    chosen = runDialog(dialog, 1, "ok_1", [](QDialog& d) {
      d.findChild<QRadioButton*>("type2_1211")->setChecked(true);
      d.findChild<QRadioButton*>("hiliteRow_1276")->setChecked(true);
      d.findChild<QRadioButton*>("nameOrder_1274")->setChecked(true);
      d.findChild<QCheckBox*>("columnSerial_1344")->setChecked(false);
    });
    QCOMPARE(chosen, 2);
    // The column choice concerns the volume list; the file list keeps its own columns.
    QVERIFY(!p.volumes->isColumnShown(kColVolSerial));
    QVERIFY(p.files->isColumnShown(kColName));
    // Highlight and folder order go to both lists, not just the one in use.
    for (FolderView* list : {p.files, p.volumes}) {
      QVERIFY(list->wholeRowHighlight());
      QVERIFY(!list->foldersFirst());
    }
    // Purely name order puts the folder among the files at once.
    QCOMPARE(p.files->rowText(0), QString("a"));
    QCOMPARE(p.files->rowText(1), QString("b.txt"));
    p.files->sortBy(kCmdSortBySize);
    QCOMPARE(p.files->rowText(0), QString("a"));  // 0 bytes before 1 byte

    // Showing the column again while a cabinet is selected refills the volume list with it.
    QVERIFY(p.tree->selectByNodePath("\\DB\\C"));
    chosen = runDialog(dialog, 2, "ok_1", [](QDialog& d) {
      QVERIFY(d.findChild<QRadioButton*>("type2_1211")->isChecked());  // opens with the running one
      QVERIFY(!d.findChild<QCheckBox*>("columnSerial_1344")->isChecked());
      d.findChild<QCheckBox*>("columnSerial_1344")->setChecked(true);
      d.findChild<QRadioButton*>("foldersFirst_1275")->setChecked(true);
    });
    QCOMPARE(chosen, 2);
    QVERIFY(p.volumes->isColumnShown(kColVolSerial));
    QVERIFY(p.files->foldersFirst());
    // The rows are Sub and Vol, the direct children of C.
    QCOMPARE(p.volumes->rowCount(), 2);
  }

  void theColumnStaysRemovedAtTheNextStart() {
    BrowserDatabase db;
    build(db);
    {
      // The inner block destroys the first set of views before the second is built. The new views
      // can know of the hidden column only from the saved settings.
      Panes p(db.home());
      ViewOptionDialog dialog(*p.tree, *p.files, *p.volumes);
      runDialog(dialog, 1, "ok_1", [](QDialog& d) {
        d.findChild<QCheckBox*>("columnSerial_1344")->setChecked(false);
      });
    }
    Panes p(db.home());
    QVERIFY(!p.volumes->isColumnShown(kColVolSerial));
    // Only the unticked column is gone, so the saved choice is kept per column.
    QVERIFY(p.volumes->isColumnShown(kColVolTotal));
  }

  void japaneseTexts() {
    QTranslator shell, browser;
    QVERIFY(shell.load(":/i18n/velmor_ja.qm"));
    QVERIFY(browser.load(":/i18n/velmor_ja_browser.qm"));
    // The translators go in before the views and the dialog are built, so that texts fetched
    // during construction are already Japanese.
    QCoreApplication::installTranslator(&shell);
    QCoreApplication::installTranslator(&browser);
    BrowserDatabase db;
    build(db);
    Panes p(db.home());
    ViewOptionDialog dialog(*p.tree, *p.files, *p.volumes);
    QCOMPARE(dialog.windowTitle(), QString::fromUtf8("表示オプション"));
    QCOMPARE(dialog.findChild<QRadioButton*>("foldersFirst_1275")->text(),
             QString::fromUtf8("フォルダを先に、次にファイル"));
    QVERIFY(p.tree->selectByNodePath("\\DB\\C"));
    // C holds Vol and Sub, so the totals read one volume and one folder.
    QCOMPARE(p.volumes->statusText(p.volumes->listedTotals()),
             QString::fromUtf8("1 ボリューム, 1 フォルダ"));
    QCOMPARE(p.volumes->model()->headerData(0, Qt::Horizontal).toString(),
             QString::fromUtf8("名前"));
    QCOMPARE(dialog.findChild<QPushButton*>("help_9")->text(), QString::fromUtf8("ﾍﾙﾌﾟ(&H)"));
    // Translators act on the whole application, so they are taken out again before the test ends.
    QCoreApplication::removeTranslator(&browser);
    QCoreApplication::removeTranslator(&shell);
  }
};

QTEST_MAIN(BrowserViewOptionTest)
#include "browser_view_option_test.moc"
