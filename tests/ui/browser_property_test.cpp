// The property panes on a real database: the volume pane's fields, its notes saved to the volume
// file, the file pane's comment saved and refused, the cabinet's pane without comment, the narrow
// pane of Type 3; and screenshots of the tree, the lists and the panes.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include "platform/text.h"
#include "store/main_doc.h"
#include "store/section_engine.h"
#include "store/volume_doc.h"
#include "store/volume_file.h"
#include "support/browser_fixture.h"
#include "ui/app/gui_resources.h"
#include "ui/browser/browser_wiring.h"
#include "ui/browser/folder_view.h"
#include "ui/browser/main_view.h"
#include "ui/browser/property_view.h"

using namespace velmor;
using namespace velmor::test;

namespace {

// The tests compare the panes with the values set here, so a change to an entry changes their
// expected texts. Vol holds five files at its top and inside.txt in dir, which the volume pane
// must count as 6 files and 1 folder.
void buildDatabase(BrowserDatabase& db) {
  db.cabinet("C/Sub");
  VolumeContents vol;
  vol.label = "LABEL1";
  // The time 1'200'000'000 falls on 10 January 2008 UTC, far enough from New Year that the year
  // reads 2008 in whatever time zone the test runs; the file pane's test looks at the year alone.
  vol.folders[""] = {fileEntry("b1000.txt", 1000, 1'200'000'000),
                     folderEntry("dir"),
                     fileEntry("photo.jpg", 123456),
                     fileEntry("notes.pdf", 99999),
                     fileEntry("song.mp3", 4'000'000),
                     fileEntry("readme", 12)};
  vol.folders["dir"] = {fileEntry("inside.txt", 5)};
  QVERIFY(db.volume("C/Vol", vol));
  // Gives Vol a storage location and a one-line description that ends in CR LF. The pane shows
  // that line without its ending, so the tests expect "first line".
  QVERIFY(writeDescription(db.diskPath("C/Vol"), "Shelf 3", "first line\r\n").ok());
  VolumeContents other;
  other.label = "OTHER";
  // The cancelled status is what must tick the "Registration Error" box later on.
  other.status = RegistrationStatus::Cancelled;
  QVERIFY(db.volume("C/Other", other));
  db.damagedVolume("C/Bad");
}

// Finds the field by object name, first as a single-line edit and then as a multi-line one. An
// unknown name gives a marker such as "<missing size_1202>", so a failed comparison names the
// control instead of crashing on a null pointer.
QString text(QWidget* pane, const char* name) {
  if (auto* edit = pane->findChild<QLineEdit*>(name)) return edit->text();
  if (auto* plain = pane->findChild<QPlainTextEdit*>(name)) return plain->toPlainText();
  return QString("<missing %1>").arg(name);
}

// The name must exist in the pane: findChild gives null for an unknown one, and the callers use
// the result directly.
QPushButton* button(QWidget* pane, const char* name) { return pane->findChild<QPushButton*>(name); }

// Writes a PNG only when VELMOR_SCREENSHOT_DIR is set. An ordinary run returns at once and leaves
// no files, while the selection checks around the call still run.
void saveShot(QWidget& widget, const QString& name) {
  QByteArray dir = qgetenv("VELMOR_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(QString::fromLocal8Bit(dir));
  QCoreApplication::sendPostedEvents();  // pending layouts first: the picture shows them done
  QVERIFY(widget.grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png"));
}

}  // namespace

class BrowserPropertyTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    qputenv("VELMOR_LOCK_WAIT_MS", "300");  // another program's lock is waited for this long
    initTextLocale();
    initGuiResources();
  }

  // Both panes write to the same volume file, so one foreign lock has to stop both. Each Save is
  // pressed while the helper process holds the lock, must show one message, stay in edit mode and
  // leave the file's bytes alone. The file pane's Save is then repeated after the helper has
  // ended.
  void notesOfAVolumeAnotherProgramWritesAreRefused() {
    BrowserDatabase db;
    buildDatabase(db);
    MainDoc doc;
    doc.open(db.home());
    // Keeps the whole file so that the later comparison also catches a partial write by either
    // refused Save.
    const std::string before = readFile(db.diskPath("C/Vol"));
    // The other program: a record lock on the whole file, which conflicts with ours.
    QProcess other;
    // Record locks belong to a process and never conflict within it, so the lock has to come from
    // a second one. Mode r+ opens for writing, which an exclusive lockf needs, without truncating
    // the volume. The flush matters because output to a pipe is buffered, and the long sleep holds
    // the lock until the test kills the helper.
    other.start("python3", {"-c",
                            "import fcntl, sys, time\n"
                            "f = open(sys.argv[1], 'r+'); fcntl.lockf(f, fcntl.LOCK_EX)\n"
                            "print('held', flush=True); time.sleep(120)",
                            QString::fromStdString(db.diskPath("C/Vol"))});
    // The line "held" is printed after lockf returns, so once it arrives the lock is certain to be
    // in place. The 20 seconds leave room for a slow start of the interpreter.
    QTRY_VERIFY_WITH_TIMEOUT(other.canReadLine(), 20000);
    QCOMPARE(other.readLine(), QByteArray("held\n"));

    PropertyView view(doc);
    view.createPanes(VolumePaneLayout::Tall, true);
    view.show();
    QStringList messages;
    // Has to be called before the click that opens the box: the box runs its own event loop inside
    // that click, and the timer fires there. If no box comes up, nothing is added to messages and
    // the comparison further down fails.
    auto answerNextBox = [&messages] {
      QTimer::singleShot(0, [&messages] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          messages << box->text();
          box->accept();
        }
      });
    };
    view.showNode("\\DB\\C\\Vol", true, false);
    VolumePane* volumePane = view.volumePane();
    QTest::mouseClick(button(volumePane, "edit_1"), Qt::LeftButton);
    volumePane->findChild<QPlainTextEdit*>("comment_1020")->setPlainText("typed meanwhile");
    answerNextBox();
    QTest::mouseClick(button(volumePane, "save_6"), Qt::LeftButton);
    // Staying in edit mode keeps the typed text in reach for another try.
    QVERIFY(volumePane->inEditMode());

    // The volume pane is left in edit mode here; the file pane has its own Edit and Save buttons
    // and its own state.
    view.showNode("\\DB\\C\\Vol\\b1000.txt", false, false);
    FilePane* filePane = view.filePane();
    QTest::mouseClick(button(filePane, "edit_1"), Qt::LeftButton);
    filePane->findChild<QPlainTextEdit*>("comment_1298")->setPlainText("note");
    answerNextBox();
    QTest::mouseClick(button(filePane, "save_6"), Qt::LeftButton);
    QVERIFY(filePane->inEditMode());
    // Two equal texts, one from each pane, also prove that each Save showed its message just once.
    QCOMPARE(messages, QStringList({"The volume is being written by another program.",
                                    "The volume is being written by another program."}));
    QCOMPARE(readFile(db.diskPath("C/Vol")), before);

    // Once the other program is done the same Save goes through.
    other.kill();
    // kill() only asks for the end. The lock is released when the process is gone, so the wait has
    // to come before the next Save.
    other.waitForFinished();
    // No second Edit and no retyping: the pane still holds "note" from the refused attempt. No
    // answer is prepared either, since no box may appear now.
    QTest::mouseClick(button(filePane, "save_6"), Qt::LeftButton);
    QVERIFY(!filePane->inEditMode());
    EntryRecord entry;
    // Asks the document for the entry, by the volume's node path and the name inside it, so the
    // comment checked is the stored one and not the pane's text.
    QVERIFY(doc.findEntry("\\DB\\C\\Vol", "b1000.txt", &entry));
    QCOMPARE(entry.comment, std::string("note"));
  }

  // Runs through the life of the notes in one pane: shown read-only, edited and saved, edited and
  // cancelled, then emptied. What was saved is read back from the volume file, not from the
  // widgets.
  void volumePaneShowsTheHeaderAndSavesTheNotes() {
    BrowserDatabase db;
    buildDatabase(db);
    MainDoc doc;
    doc.open(db.home());
    PropertyView view(doc);
    // With true as the second argument the pane carries the notes and their buttons;
    // typeThreeNarrowPaneFollowsAndSaves passes false, and there they are hidden.
    view.createPanes(VolumePaneLayout::Compact, true);
    view.show();
    view.showNode("\\DB\\C\\Vol", true, false);
    QVERIFY(view.volumePaneShown());
    VolumePane* pane = view.volumePane();
    QCOMPARE(text(pane, "label_1007"), QString("LABEL1"));
    QCOMPARE(text(pane, "serial_1010").toLower(), QString("1234abcd"));
    QCOMPARE(text(pane, "type_1008"), QString("vfat"));
    // Total less used must give free: 1,474,560 - 1,000,000 = 474,560, each number shown with its
    // thousands separated.
    QCOMPARE(text(pane, "total_1014"), QString("1,474,560"));
    QCOMPARE(text(pane, "used_1019"), QString("1,000,000"));
    QCOMPARE(text(pane, "free_1016"), QString("474,560"));
    QCOMPARE(text(pane, "files_1038"), QString("6"));
    QCOMPARE(text(pane, "folders_1039"), QString("1"));
    QVERIFY(text(pane, "registered_1011").startsWith("2004-"));
    QCOMPARE(text(pane, "computer_1012"), QString("host"));
    QCOMPARE(text(pane, "device_1021"), QString("/media/disk"));
    QCOMPARE(text(pane, "storageLocation_1015"), QString("Shelf 3"));
    QCOMPARE(text(pane, "comment_1020"), QString("first line"));
    QVERIFY(pane->findChild<QCheckBox*>("subfolders_1136")->isChecked());
    QVERIFY(!pane->findChild<QCheckBox*>("checksum_1137")->isChecked());
    QVERIFY(!pane->findChild<QCheckBox*>("registrationError_1138")->isChecked());
    QVERIFY(!pane->findChild<QCheckBox*>("archivedImage_1278")->isChecked());
    // The boxes only report how the volume was registered, so they stay disabled whether ticked or
    // not.
    QVERIFY(!pane->findChild<QCheckBox*>("subfolders_1136")->isEnabled());
    QVERIFY(pane->findChild<QLineEdit*>("storageLocation_1015")->isReadOnly());
    QVERIFY(!button(pane, "save_6")->isEnabled());

    // Edit, type three lines, Save: the file holds the keys 1, 2 and 3.
    QTest::mouseClick(button(pane, "edit_1"), Qt::LeftButton);
    QVERIFY(!pane->findChild<QLineEdit*>("storageLocation_1015")->isReadOnly());
    QVERIFY(!button(pane, "edit_1")->isEnabled());
    pane->findChild<QLineEdit*>("storageLocation_1015")->setText("Box 7");
    pane->findChild<QPlainTextEdit*>("comment_1020")->setPlainText("one\ntwo\nthree");
    QTest::mouseClick(button(pane, "save_6"), Qt::LeftButton);
    QVERIFY(!pane->inEditMode());
    VolumeDoc stored;
    // A fresh VolumeDoc reads the file again, which shows what reached the disk.
    stored.readHeader(db.diskPath("C/Vol"));
    QCOMPARE(stored.storageLocation, std::string("Box 7"));
    // Line breaks change on the way: the widget's "one\ntwo\nthree" is stored with CR LF after
    // each line, the last one included.
    QCOMPARE(stored.description, std::string("one\r\ntwo\r\nthree\r\n"));
    std::string value;
    SectionEngine().getValue("DESCRIPTION", "3", "", value, db.diskPath("C/Vol"));
    QCOMPARE(value, std::string("three"));

    // Cancel discards what was typed; an empty description removes the numbered keys.
    QTest::mouseClick(button(pane, "edit_1"), Qt::LeftButton);
    pane->findChild<QPlainTextEdit*>("comment_1020")->setPlainText("typed");
    QTest::mouseClick(button(pane, "cancel_2"), Qt::LeftButton);
    QCOMPARE(text(pane, "comment_1020"), QString("one\ntwo\nthree"));
    QTest::mouseClick(button(pane, "edit_1"), Qt::LeftButton);
    pane->findChild<QPlainTextEdit*>("comment_1020")->clear();
    QTest::mouseClick(button(pane, "save_6"), Qt::LeftButton);
    // The leading line break ties the search to the start of a line, so only a key that is exactly
    // 1 would match.
    QVERIFY(readFile(db.diskPath("C/Vol")).find("\n1=") == std::string::npos);

    // A damaged volume shows an empty pane; the cancelled one ticks "Registration Error".
    view.showNode("\\DB\\C\\Bad", true, false);
    // The same pane showed LABEL1 a moment ago, so the empty text proves that a volume which can't
    // be read clears the old values.
    QCOMPARE(text(pane, "label_1007"), QString());
    view.showNode("\\DB\\C\\Other", true, false);
    QVERIFY(pane->findChild<QCheckBox*>("registrationError_1138")->isChecked());
  }

  // Follows one comment through a good save, a refused one and a cancel. After each step the
  // stored entry or the pane's text is checked, because a refusal must change the pane's mode but
  // not the database.
  void filePaneStoresAndRefusesComments() {
    BrowserDatabase db;
    buildDatabase(db);
    MainDoc doc;
    doc.open(db.home());
    PropertyView view(doc);
    view.createPanes(VolumePaneLayout::Tall, true);
    view.show();
    view.showNode("\\DB\\C\\Vol\\b1000.txt", false, false);
    QVERIFY(!view.volumePaneShown());
    FilePane* pane = view.filePane();
    QCOMPARE(text(pane, "size_1202"), QString("1,000"));
    // The three blanks after the letter belong to the value, so the comparison must not trim them.
    QCOMPARE(text(pane, "attributes_1206"), QString("A   "));
    QVERIFY(text(pane, "updated_1203").startsWith("2008-"));

    QTest::mouseClick(button(pane, "edit_1"), Qt::LeftButton);
    pane->findChild<QPlainTextEdit*>("comment_1298")->setPlainText("kept: in\nbox");
    QTest::mouseClick(button(pane, "save_6"), Qt::LeftButton);
    EntryRecord entry;
    QVERIFY(doc.findEntry("\\DB\\C\\Vol", "b1000.txt", &entry));
    // Inner line breaks become CR LF as in a volume's description, but here no line ending is
    // added after the last line.
    QCOMPARE(entry.comment, std::string("kept: in\r\nbox"));

    // 501 bytes are refused: the message, edit mode again, the typed text kept.
    QTest::mouseClick(button(pane, "edit_1"), Qt::LeftButton);
    // 'x' takes one byte, so 501 characters are also 501 bytes.
    pane->findChild<QPlainTextEdit*>("comment_1298")->setPlainText(QString(501, 'x'));
    QString message;
    // Set before the click for the same reason as in the lock test: the click does not return
    // until the box is closed.
    QTimer::singleShot(0, [&message] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        message = box->text();
        box->accept();
      }
    });
    QTest::mouseClick(button(pane, "save_6"), Qt::LeftButton);
    QCOMPARE(message, QString("The comment is too long, must be less than around 500 charactors."));
    QVERIFY(pane->inEditMode());
    QCOMPARE(text(pane, "comment_1298").size(), 501);
    // Fills entry anew from the document; without this call the next line would only see the value
    // read before the refusal.
    QVERIFY(doc.findEntry("\\DB\\C\\Vol", "b1000.txt", &entry));
    QCOMPARE(entry.comment, std::string("kept: in\r\nbox"));
    // Cancel brings back the comment as it was when Edit was pressed.
    QTest::mouseClick(button(pane, "cancel_2"), Qt::LeftButton);
    QCOMPARE(text(pane, "comment_1298"), QString("kept: in\nbox"));

    // A cabinet shows its folder's facts without the comment controls.
    view.showNode("\\DB\\C", false, true);
    QVERIFY(!pane->findChild<QPlainTextEdit*>("comment_1298")->isVisible());
    QVERIFY(!pane->findChild<QLabel*>("commentLabel_1299")->isVisible());
    QVERIFY(!text(pane, "updated_1203").isEmpty());
    // A folder inside a volume has a comment as a file does, so the controls must come back after
    // the cabinet hid them. isVisible() is true only while the parents are shown too, hence the
    // view.show() near the start.
    view.showNode("\\DB\\C\\Vol\\dir", false, false);
    QVERIFY(pane->findChild<QPlainTextEdit*>("comment_1298")->isVisible());
  }

  // Here the notes live in a separate bar below the column. The test hands each node to the column
  // and the bar itself, except for the last one, which goes to the bar alone.
  void typeThreeNarrowPaneFollowsAndSaves() {
    BrowserDatabase db;
    buildDatabase(db);
    MainDoc doc;
    doc.open(db.home());
    // Declared after doc and so destroyed before it, together with its child widgets, which were
    // built on that document.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new PropertyView(doc, &window);
    view->createPanes(VolumePaneLayout::Compact, false);
    auto* bar = new PropertyBar(doc, true, &window);
    bar->followVolumePane(view->volumePane());
    layout->addWidget(view);
    layout->addWidget(bar);
    window.show();
    view->showNode("\\DB\\C\\Vol", true, false);
    bar->showNode("\\DB\\C\\Vol", true, false);
    // The column's pane ends at its separator; the bar carries the notes.
    QVERIFY(!view->volumePane()->findChild<QLineEdit*>("storageLocation_1015")->isVisible());
    NarrowVolumePane* narrow = bar->narrowVolumePane();
    QVERIFY(bar->volumePaneShown());
    QCOMPARE(text(narrow, "storageLocation_1015"), QString("Shelf 3"));
    QTest::mouseClick(button(narrow, "edit_1"), Qt::LeftButton);
    narrow->findChild<QLineEdit*>("storageLocation_1015")->setText("Drawer");
    QTest::mouseClick(button(narrow, "save_6"), Qt::LeftButton);
    VolumeDoc stored;
    stored.readHeader(db.diskPath("C/Vol"));
    QCOMPARE(stored.storageLocation, std::string("Drawer"));
    // Only the location was typed, so the save must write the description back unchanged, with its
    // line ending.
    QCOMPARE(stored.description, std::string("first line\r\n"));
    // Another volume: the bar follows; a file: the narrow file pane with the comment only.
    view->showNode("\\DB\\C\\Other", true, false);
    bar->showNode("\\DB\\C\\Other", true, false);
    // Other has no notes, so "Drawer" from the volume before must not stay in the field.
    QCOMPARE(text(narrow, "storageLocation_1015"), QString());
    bar->showNode("\\DB\\C\\Vol\\b1000.txt", false, false);
    QVERIFY(!bar->volumePaneShown());
    // The size field does not exist at all in the narrow file pane, unlike the column's location
    // field above, which exists but is hidden.
    QVERIFY(!bar->filePane()->findChild<QLineEdit*>("size_1202"));
  }

  // Connects the tree, both lists and the properties, then drives them by selection alone: picking
  // a row must bring up the matching property pane without a direct call to showNode. The property
  // bar at the end stands alone and is fed by hand.
  void screenshotsOfTheBrowserPanes() {
    BrowserDatabase db;
    buildDatabase(db);
    MainDoc doc;
    doc.open(db.home());
    QSplitter window;
    auto* tree = new MainView(doc, &window);
    auto* lists = new QStackedWidget(&window);
    auto* files = new FolderView(doc, *tree, FolderView::Mode::Files, lists);
    auto* volumes = new FolderView(doc, *tree, FolderView::Mode::Cabinet, lists);
    lists->addWidget(files);
    lists->addWidget(volumes);
    auto* properties = new PropertyView(doc, &window);
    properties->createPanes(VolumePaneLayout::Compact, true);
    BrowserPanes panes;
    panes.tree = tree;
    panes.fileList = files;
    panes.volumeList = volumes;
    // The two callbacks let the wiring switch the list and fill the properties without knowing the
    // widgets that hold them. They copy plain pointers, which stay valid as long as window lives.
    panes.showList = [lists](FolderView* list) { lists->setCurrentWidget(list); };
    panes.showProperties = [properties](const std::string& path, bool isVolume, bool isCabinet) {
      properties->showNode(path, isVolume, isCabinet);
    };
    connectBrowserPanes(panes);
    // The three widths add up to the 1080 of the resize below: 220 + 560 + 300.
    window.setSizes({220, 560, 300});
    window.resize(1080, 520);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Builds the nodes; the selections that follow need them.
    tree->refill();
    QVERIFY(tree->selectByNodePath("\\DB\\C\\Vol"));
    QVERIFY(files->selectRowByName("photo.jpg"));
    // Waits with a retry because the pane may follow the selection only after more events have
    // run. The picture is taken after that, when the file pane is up.
    QTRY_VERIFY(!properties->volumePaneShown());
    saveShot(window, "browser_files");
    QVERIFY(tree->selectByNodePath("\\DB\\C"));
    QVERIFY(volumes->selectRowByName("Vol"));
    QTRY_VERIFY(properties->volumePaneShown());
    saveShot(window, "browser_volumes");

    PropertyBar bar(doc, false);
    bar.resize(900, 260);
    bar.show();
    bar.showNode("\\DB\\C\\Vol", true, false);
    saveShot(bar, "browser_property_bar_volume");
    bar.showNode("\\DB\\C\\Vol\\b1000.txt", false, false);
    saveShot(bar, "browser_property_bar_file");
  }
};

QTEST_MAIN(BrowserPropertyTest)
#include "browser_property_test.moc"
