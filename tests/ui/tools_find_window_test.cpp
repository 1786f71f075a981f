// The Find window driven through its objectNames: keyword runs with the pane's switches, the
// remembered values, Stop during a run (with the controls held while it runs), Jump from the
// button, a double click and the list's menu, a click into an empty area of the list, and
// reopening.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTableView>
#include <QHeaderView>
#include <QLabel>
#include <QtTest>

#include "platform/text.h"
#include "store/main_doc.h"
#include "store/volume_file.h"
#include "support/browser_fixture.h"
#include "support/ui_fixture.h"
#include "tools/search_index.h"
#include "ui/app/gui_resources.h"
#include "ui/app/main_frame.h"
#include "ui/app/velmor_app.h"
#include "ui/browser/folder_view.h"
#include "ui/browser/main_view.h"
#include "ui/common/command_ids.h"
#include "ui/tools/export_dialog.h"
#include "ui/tools/find_window.h"
#include "ui/tools/search_result_model.h"

using namespace velmor;
using namespace velmor::test;

namespace {

template <class T>
T* child(QWidget* window, const char* name) {
  T* found = window->findChild<T*>(name);
  if (!found) qFatal("no control %s", name);
  return found;
}

void click(QWidget* window, const char* name) { child<QAbstractButton>(window, name)->click(); }

QStringList hitsOf(FindWindow* window) {
  QStringList rows;
  SearchResultModel* model = window->results();
  for (int r = 0; r < model->rowCount(); ++r) rows << QString::fromUtf8(model->nodePath(r));
  return rows;
}

// The five switches in pane order: File name, Folder name, File comment, Volume label, Disk
// comment.
void setFields(FindWindow* window, const QString& on) {
  const char* names[] = {"fileName_1067", "folderName_1068", "fileComment_1348", "volumeLabel_1187",
                         "description_1069"};
  for (int i = 0; i < 5; ++i) child<QCheckBox>(window, names[i])->setChecked(on[i] == '1');
}

}  // namespace

class FindWindowTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() {
    initTextLocale();
    initGuiResources();
  }

  void init() {
    sandbox_ = std::make_unique<UiSandbox>();
    db_ = std::make_unique<BrowserDatabase>("DB");
    db_->cabinet("C");
    db_->cabinet("Cabc");
    VolumeContents vol;
    vol.label = "LabelXYZ";
    vol.folders[""] = {fileEntry("xABCy.txt", 10), fileEntry("abc", 1),      fileEntry("ab", 2),
                       fileEntry("a b.txt", 3),    fileEntry("note.txt", 4), folderEntry("dir")};
    vol.folders["dir"] = {fileEntry("deep_abc.txt", 5), folderEntry("abc folder")};
    vol.folders["dir\\abc folder"] = {};
    QVERIFY(db_->volume("C/Vol", vol));
    QVERIFY(writeDescription(db_->diskPath("C/Vol"), "Shelf abc", "first line\r\n").ok());
    // Many files, so that a run with an empty keyword lasts long enough to be stopped.
    VolumeContents big;
    for (int i = 0; i < 300; ++i) big.folders[""].push_back(fileEntry("f" + std::to_string(i), 1));
    QVERIFY(db_->volume("C/Big", big));
    doc_.open(db_->home());
    QVERIFY(doc_.setComment("\\DB\\C\\Vol\\note.txt", "has abc inside").ok());
  }

  void cleanup() {
    delete window_;
    db_.reset();
    sandbox_.reset();
  }

  void keywordRunsFollowTheSwitches_data() {
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<bool>("subfolders");
    QTest::addColumn<QStringList>("hits");
    const QString v = "\\DB\\C\\Vol";
    QTest::newRow("names, letter case ignored, folders too")
        << "\\DB"
        << "abc"
        << "11000" << true
        << QStringList{"\\DB\\Cabc", v + "\\xABCy.txt", v + "\\abc", v + "\\dir\\deep_abc.txt",
                       v + "\\dir\\abc folder"};
    QTest::newRow("file names only")
        << v << "abc"
        << "10000" << true
        << QStringList{v + "\\xABCy.txt", v + "\\abc", v + "\\dir\\deep_abc.txt"};
    QTest::newRow("a blank is an ordinary character")
        << v << "a b"
        << "11000" << true << QStringList{v + "\\a b.txt"};
    QTest::newRow("no subfolders")
        << v << "abc"
        << "11000" << false << QStringList{v + "\\xABCy.txt", v + "\\abc"};
    QTest::newRow("comments") << v << "ABC"
                              << "00100" << true << QStringList{v + "\\note.txt"};
    QTest::newRow("volume label: volumes only, never inside them")
        << "\\DB"
        << "labelxyz"
        << "00010" << true << QStringList{v};
    QTest::newRow("storage location") << "\\DB\\C"
                                      << "shelf"
                                      << "00001" << true << QStringList{v};
    QTest::newRow("a volume's own name is a folder name") << "\\DB\\C"
                                                          << "Vol"
                                                          << "10000" << true << QStringList{};
    QTest::newRow("missing start: empty list") << "\\DB\\Nothing"
                                               << ""
                                               << "11000" << true << QStringList{};
  }

  void keywordRunsFollowTheSwitches() {
    QFETCH(QString, at);
    QFETCH(QString, keyword);
    QFETCH(QString, fields);
    QFETCH(bool, subfolders);
    QFETCH(QStringList, hits);
    window_ = FindWindow::openFor(nullptr, doc_, nullptr, at.toStdString());
    child<QComboBox>(window_, "keyword_1166")->setEditText(keyword);
    setFields(window_, fields);
    child<QCheckBox>(window_, "subfolders_1186")->setChecked(subfolders);
    click(window_, "search_1");
    // Cabinets come in the file system's order: compare as sets.
    QStringList found = hitsOf(window_);
    found.sort();
    hits.sort();
    QCOMPARE(found, hits);
    QCOMPARE(child<QComboBox>(window_, "searchAt_1170")->currentText(), at);
    // The first run indexed the volumes it met; the next one answers from their index alike.
    const QString indexFolder = QString::fromStdString(SearchIndex::folderFor(doc_.homePath()));
    if (at.startsWith("\\DB\\C") && fields.left(3) != "000") QVERIFY(QDir(indexFolder).exists());
    click(window_, "search_1");
    found = hitsOf(window_);
    found.sort();
    QCOMPARE(found, hits);
  }

  // The switches, the keyword history and "Search at" are written at the start of a run and read
  // by the next window; the result list's columns are remembered too.
  void valuesAreRemembered() {
    window_ = FindWindow::openFor(nullptr, doc_, nullptr, "\\DB\\C");
    child<QComboBox>(window_, "keyword_1166")->setEditText("first");
    click(window_, "search_1");
    child<QComboBox>(window_, "keyword_1166")->setEditText("abc");
    setFields(window_, "01101");
    child<QCheckBox>(window_, "subfolders_1186")->setChecked(false);
    click(window_, "search_1");
    std::string profile = sandbox_->readProfile();
    for (const char* line :
         {"keyword_mru_1=\"abc\"", "keyword_mru_2=\"first\"", "folder_mru_1=\"\\DB\\C\"",
          "field_file_name_yes=0", "field_file_description_yes=1", "field_description_yes=1",
          "subfolder_yes=0"})
      QVERIFY2(profile.find(line) != std::string::npos, line);
    delete window_;
    QVERIFY(sandbox_->readProfile().find("column_name_width") != std::string::npos);

    window_ = FindWindow::openFor(nullptr, doc_, nullptr, "\\DB");
    QCOMPARE(child<QComboBox>(window_, "keyword_1166")->currentText(), QString("abc"));
    QCOMPARE(child<QComboBox>(window_, "keyword_1166")->count(), 2);
    QVERIFY(!child<QCheckBox>(window_, "fileName_1067")->isChecked());
    QVERIFY(child<QCheckBox>(window_, "description_1069")->isChecked());
    QVERIFY(!child<QCheckBox>(window_, "subfolders_1186")->isChecked());
    QCOMPARE(child<QComboBox>(window_, "searchAt_1170")->currentText(), QString("\\DB"));
  }

  // Stop pressed at the first repaint of a run: the run ends at the next entry, the hits so far
  // stay, and every control comes back.
  void stopEndsTheRunAtTheNextEntry() {
    window_ = FindWindow::openFor(nullptr, doc_, nullptr, "\\DB");
    QSignalSpy busy(window_, &FindWindow::busyChanged);
    bool searchHeld = false, paneHeld = false, atHeld = false, stopOffered = false, running = false;
    bool stopped = false;
    auto* progress = child<QLineEdit>(window_, "progress_1076");
    connect(progress, &QLineEdit::textChanged, window_, [&] {
      if (stopped || progress->text().isEmpty()) return;
      stopped = true;
      running = window_->isRunning();
      searchHeld = !child<QWidget>(window_, "search_1")->isEnabled() &&
                   !child<QWidget>(window_, "close_2")->isEnabled();
      paneHeld = !child<QWidget>(window_, "keyword_1166")->isEnabled() &&
                 !child<QWidget>(window_, "description_1069")->isEnabled();
      atHeld = !child<QWidget>(window_, "searchAt_1170")->isEnabled() &&
               !child<QWidget>(window_, "subfolders_1186")->isEnabled();
      stopOffered = child<QWidget>(window_, "stop_1052")->isEnabled();
      click(window_, "stop_1052");
    });
    child<QComboBox>(window_, "keyword_1166")->setEditText("");
    click(window_, "search_1");
    QVERIFY(stopped);
    QVERIFY(running && searchHeld && paneHeld && atHeld && stopOffered);
    QVERIFY(!window_->isRunning());
    // The empty keyword lists every entry; the run ended after at most one of the 300 and more.
    QVERIFY(window_->results()->rowCount() <= 1);
    QVERIFY(child<QWidget>(window_, "search_1")->isEnabled());
    QVERIFY(child<QWidget>(window_, "keyword_1166")->isEnabled());
    QVERIFY(!child<QWidget>(window_, "stop_1052")->isEnabled());
    QCOMPARE(busy.size(), 2);
    QCOMPARE(busy[0][0].toInt(), 1);
    QCOMPARE(busy[1][0].toInt(), -1);

    // Without Stop the same run lists everything: the database folder's cabinets, volumes and
    // entries.
    stopped = true;
    click(window_, "search_1");
    QCOMPARE(window_->results()->rowCount(), 2 + 2 + 6 + 2 + 300);
  }

  // Closing the window during a run stops the run first; the window goes when the run has ended.
  void closingDuringARunStopsItFirst() {
    window_ = FindWindow::openFor(nullptr, doc_, nullptr, "\\DB");
    child<QComboBox>(window_, "keyword_1166")->setEditText("");
    QSignalSpy finished(window_, &FindWindow::searchFinished);
    bool stillThere = false;
    auto* progress = child<QLineEdit>(window_, "progress_1076");
    connect(progress, &QLineEdit::textChanged, window_, [&] {
      if (stillThere) return;
      window_->close();
      stillThere = !window_.isNull() && window_->isRunning();
    });
    click(window_, "search_1");
    QVERIFY(stillThere);
    QCOMPARE(finished.size(), 1);
    QTRY_VERIFY(window_.isNull());
  }

  void jumpFromTheButtonTheListAndItsMenu() {
    window_ = FindWindow::openFor(nullptr, doc_, nullptr, "\\DB\\C\\Vol");
    child<QComboBox>(window_, "keyword_1166")->setEditText("abc");
    click(window_, "search_1");
    QCOMPARE(window_->results()->rowCount(), 4);
    window_->resize(800, 600);
    QSignalSpy jumps(window_, &FindWindow::nodeJumpRequested);
    auto* jump = child<QWidget>(window_, "jump_1296");
    auto* list = child<QTableView>(window_, "resultList_1179");
    QVERIFY(!jump->isEnabled());
    click(window_, "jump_1296");
    QCOMPARE(jumps.size(), 0);

    // A click below the last row selects the first row and offers Jump.
    QWidget* area = list->viewport();
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(10, area->height() - 5));
    QTRY_COMPARE(list->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(list->selectionModel()->selectedRows().front().row(), 0);
    QVERIFY(jump->isEnabled());
    click(window_, "jump_1296");
    QCOMPARE(jumps.size(), 1);
    QCOMPARE(jumps.takeFirst()[0].toString(), QString("\\DB\\C\\Vol\\xABCy.txt"));

    QRect second = list->visualRect(window_->results()->index(2, 0));
    QTest::mouseClick(area, Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(area, Qt::LeftButton, {}, second.center());
    QCOMPARE(jumps.size(), 1);
    QCOMPARE(jumps.takeFirst()[0].toString(), QString("\\DB\\C\\Vol\\dir\\deep_abc.txt"));

    auto* menu = child<QMenu>(window_, "resultMenu_185");
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().front()->objectName(), QString("jump_32802"));
    QCOMPARE(menu->actions().front()->text(),
             QString("Jump to this file on the DB\t(double click)"));
    menu->actions().front()->trigger();
    QCOMPARE(jumps.size(), 1);
    QCOMPARE(jumps.takeFirst()[0].toString(), QString("\\DB\\C\\Vol\\dir\\deep_abc.txt"));

    // The columns: size and comment come from the entry.
    QCOMPARE(window_->results()->index(0, 1).data().toString(), QString("10"));
  }

  // The window counts its hits; a header click sorts the list by that column, a second click the
  // other way round, equal values by name; the selection follows its row. The sort is remembered.
  void hitsAreCountedAndSortByAnyColumn() {
    window_ = FindWindow::openFor(nullptr, doc_, nullptr, "\\DB\\C\\Vol");
    auto* count = child<QLabel>(window_, "hitCount");
    QVERIFY(count->text().isEmpty());
    child<QComboBox>(window_, "keyword_1166")->setEditText("a");
    setFields(window_, "11000");
    click(window_, "search_1");
    const int hits = window_->results()->rowCount();
    QCOMPARE(hits, 6);
    QCOMPARE(count->text(), QString("6 hits"));
    auto* list = child<QTableView>(window_, "resultList_1179");
    QHeaderView* header = list->horizontalHeader();
    QVERIFY(!header->isSortIndicatorShown());
    list->selectRow(0);
    const std::string selected = window_->results()->nodePath(0);
    const auto column = [&](int c) {
      QStringList texts;
      for (int r = 0; r < hits; ++r) texts << window_->results()->index(r, c).data().toString();
      return texts;
    };
    // Size (column 1): the folder without a size first, then by value, not by text.
    emit header->sectionClicked(1);
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(column(1), QStringList({"", "1", "2", "3", "5", "10"}));
    emit header->sectionClicked(1);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(column(1).first(), QString("10"));
    QCOMPARE(window_->results()->nodePath(list->selectionModel()->selectedRows().front().row()),
             selected);
    // Every hit has the same update time (column 2): they stand in name order.
    emit header->sectionClicked(2);
    QStringList names = column(0);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
      return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QCOMPARE(names, sorted);

    // The sort last chosen orders every later run's hits, in this window and the next one.
    emit header->sectionClicked(1);
    emit header->sectionClicked(1);
    for (int open = 0; open < 2; ++open) {
      click(window_, "search_1");
      QVERIFY(header->isSortIndicatorShown());
      QCOMPARE(header->sortIndicatorSection(), 1);
      QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
      QCOMPARE(column(1), QStringList({"10", "5", "3", "2", "1", ""}));
      delete window_;
      window_ = FindWindow::openFor(nullptr, doc_, nullptr, "\\DB\\C\\Vol");
      list = child<QTableView>(window_, "resultList_1179");
      header = list->horizontalHeader();
      QVERIFY(!header->isSortIndicatorShown());  // nothing listed yet
    }
    const std::string profile = sandbox_->readProfile();
    QVERIFY(profile.find("sort_column=\"column_size\"") != std::string::npos);
    QVERIFY(profile.find("sort_descending_yes=1") != std::string::npos);
  }

  // A second "Find..." brings the same window forward with the new start; the hits stay.
  void openingAgainKeepsTheList() {
    window_ = FindWindow::openFor(nullptr, doc_, nullptr, "\\DB\\C\\Vol");
    child<QComboBox>(window_, "keyword_1166")->setEditText("abc");
    click(window_, "search_1");
    QCOMPARE(FindWindow::openFor(window_, doc_, nullptr, "\\DB\\C"), window_);
    QCOMPARE(child<QComboBox>(window_, "searchAt_1170")->currentText(), QString("\\DB\\C"));
    QCOMPARE(window_->results()->rowCount(), 4);
  }

  // From the main window: Find opens one window at the current node, Jump selects the hit's folder
  // in the tree and the hit in the file list; Export opens at the current node.
  void findAndExportOpenFromTheMainWindow() {
    UiSandbox sandbox;
    const QString home = makeVolumeDatabase(sandbox.path());
    auto app = sandbox.start({home});
    MainFrame* frame = app->frame();
    QVERIFY(frame->treeView()->selectByNodePath("\\DATABASE\\Cabinet A"));
    frame->treeView()->setFocus();
    frame->updateCommands();
    QVERIFY(frame->action(kCmdFind)->isEnabled());
    frame->runCommand(kCmdFind);
    auto* find = frame->findChild<FindWindow*>("findWindow_216");
    QVERIFY(find && find->isVisible());
    QCOMPARE(child<QComboBox>(find, "searchAt_1170")->currentText(),
             QString("\\DATABASE\\Cabinet A"));
    child<QComboBox>(find, "keyword_1166")->setEditText("IMG");
    int busyDuringRun = -1;
    connect(child<QLineEdit>(find, "progress_1076"), &QLineEdit::textChanged, find,
            [&] { busyDuringRun = frame->busyCount(); });
    click(find, "search_1");
    QCOMPARE(busyDuringRun, 1);
    QCOMPARE(frame->busyCount(), 0);
    QCOMPARE(hitsOf(find), QStringList{"\\DATABASE\\Cabinet A\\Disk 01\\Photos\\img.jpg"});
    // The search indexed the volume; an edit in the program keeps that index current once the
    // event loop is free again.
    const std::string volume = frame->document().fullPath("\\DATABASE\\Cabinet A\\Disk 01");
    SearchIndex index(SearchIndex::folderFor(frame->document().homePath()));
    VolumeIndex loaded;
    QVERIFY(index.load(volume, loaded));
    QVERIFY(frame->document()
                .setComment("\\DATABASE\\Cabinet A\\Disk 01\\Photos\\img.jpg", "edited")
                .ok());
    QVERIFY(!index.load(volume, loaded));
    QTRY_VERIFY(index.load(volume, loaded));
    loaded.close();
    auto* list = child<QTableView>(find, "resultList_1179");
    list->selectRow(0);
    click(find, "jump_1296");
    QCOMPARE(frame->treeView()->selectedNodePath(),
             std::string("\\DATABASE\\Cabinet A\\Disk 01\\Photos"));
    QTRY_COMPARE(frame->fileList()->firstSelectedRow(), 0);
    QCOMPARE(frame->fileList()->rowName(0), std::string("img.jpg"));
    frame->runCommand(kCmdFind);
    QCOMPARE(frame->findChildren<FindWindow*>().size(), 1);

    frame->treeView()->setFocus();
    frame->updateCommands();
    QString exported;
    QTimer::singleShot(0, [&] {
      auto* dialog = frame->findChild<ExportDialog*>("exportDialog_169");
      if (!dialog) return;
      exported = child<QLineEdit>(dialog, "nodePath_1208")->text();
      static_cast<QDialog*>(dialog)->reject();
    });
    frame->runCommand(kCmdExport);
    QCOMPARE(exported, QString("\\DATABASE\\Cabinet A\\Disk 01\\Photos"));
  }

private:
  std::unique_ptr<UiSandbox> sandbox_;
  std::unique_ptr<BrowserDatabase> db_;
  MainDoc doc_;
  QPointer<FindWindow> window_;
};

QTEST_MAIN(FindWindowTest)
#include "tools_find_window_test.moc"
