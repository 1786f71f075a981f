// The Find window's Query tab driven through its objectNames: a run by a query, the switches of
// where its words look carried between the tabs, the refusal of a query that cannot be read (a
// message with the place, no run), what the next window remembers, and the Japanese texts.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTranslator>
#include <QtTest>

#include "platform/text.h"
#include "store/main_doc.h"
#include "support/browser_fixture.h"
#include "support/ui_fixture.h"
#include "ui/app/gui_resources.h"
#include "ui/tools/find_window.h"
#include "ui/tools/query_pane.h"
#include "ui/tools/search_result_model.h"

using namespace velmor;
using namespace velmor::test;

namespace {

// The lookup goes by object name and type through all descendants of the window. A missing control
// ends the whole test program through qFatal, so callers use the result without a null check.
template <class T>
T* child(QWidget* window, const char* name) {
  T* found = window->findChild<T*>(name);
  if (!found) qFatal("no control %s", name);
  return found;
}

// Rows are kept in the model's order and not sorted, so comparing with this list checks the order
// of the hits as well as which ones they are.
QStringList hitsOf(FindWindow* window) {
  QStringList rows;
  for (int r = 0; r < window->results()->rowCount(); ++r)
    rows << QString::fromUtf8(window->results()->nodePath(r));
  return rows;
}

// Does nothing unless VELMOR_SCREENSHOT_DIR is set. A folder that cannot be made, or a failed
// save, is passed over and fails no test.
void saveShot(QWidget* widget, const QString& name) {
  const QString shots = qEnvironmentVariable("VELMOR_SCREENSHOT_DIR");
  if (!shots.isEmpty() && QDir().mkpath(shots)) widget->grab().save(shots + "/" + name);
}

}  // namespace

class QueryPaneTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() {
    initTextLocale();
    initGuiResources();
  }

  // Runs before each test, so no test sees the profile, history or database changes of another.
  // The sandbox is made before the database, and cleanup() lets them go in the reverse order.
  void init() {
    sandbox_ = std::make_unique<UiSandbox>();
    db_ = std::make_unique<BrowserDatabase>("DB");
    db_->cabinet("C");
    VolumeContents vol;
    vol.label = "LabelXYZ";
    // The names are chosen so that "abc" occurs in mixed case, as a whole name and inside a
    // subfolder, while "a b.txt" is the one .txt file starting with a. The size is computed in 64
    // bits because 3 << 30 (3,221,225,472) does not fit a 32-bit int.
    vol.folders[""] = {fileEntry("xABCy.txt", 10),
                       fileEntry("abc", 1),
                       fileEntry("a b.txt", 3),
                       fileEntry("note.txt", 4),
                       fileEntry("big.mkv", uint64_t{3} << 30),
                       folderEntry("dir")};
    vol.folders["dir"] = {fileEntry("deep_abc.txt", 5)};
    QVERIFY(db_->volume("C/Vol", vol));
    doc_.open(db_->home());
  }

  void cleanup() {
    // Qt Test calls this even when a check has made the test return early. The window goes first,
    // while the database its document was opened on still exists.
    delete window_;
    db_.reset();
    sandbox_.reset();
  }

  void aQueryRunsInTheWalksOrder() {
    window_ = FindWindow::openFor(nullptr, doc_, nullptr, "\\DB");
    child<QTabWidget>(window_, "criteriaTabs")->setCurrentIndex(1);
    QVERIFY(qobject_cast<QueryPane*>(window_->pane()));
    // A space means "and" and binds tighter than "|". "*.txt" takes four files, "!a*" drops "a
    // b.txt" from them, and big.mkv comes in by its 3 GB through the other branch.
    child<QComboBox>(window_, "query")->setEditText("*.txt !a* | size:>1G");
    child<QPushButton>(window_, "search_1")->click();
    const QString v = "\\DB\\C\\Vol";
    // The files at the volume's root come before the content of dir, although big.mkv matches by
    // the second branch: hits follow the walk, not the order of the branches.
    QCOMPARE(hitsOf(window_), (QStringList{v + "\\xABCy.txt", v + "\\note.txt", v + "\\big.mkv",
                                           v + "\\dir\\deep_abc.txt"}));

    // The words look where the switches say; the keyword tab's switches come along.
    child<QTabWidget>(window_, "criteriaTabs")->setCurrentIndex(0);
    child<QCheckBox>(window_, "fileName_1067")->setChecked(false);
    child<QCheckBox>(window_, "volumeLabel_1187")->setChecked(true);
    child<QTabWidget>(window_, "criteriaTabs")->setCurrentIndex(1);
    QVERIFY(!child<QCheckBox>(window_, "queryFileName")->isChecked());
    QVERIFY(child<QCheckBox>(window_, "queryVolumeLabel")->isChecked());
    // With file names off and volume labels on, "labelxyz" finds the volume itself through
    // LabelXYZ, ignoring case, and "dir" still finds the folder by its name. The file inside dir
    // is no hit, though its path contains the word.
    child<QComboBox>(window_, "query")->setEditText("labelxyz | dir");
    child<QPushButton>(window_, "search_1")->click();
    QCOMPARE(hitsOf(window_), (QStringList{v, v + "\\dir"}));
  }

  // A query that cannot be read: a message with the place and what was expected, and no run.
  void aMalformedQueryIsRefusedBeforeTheRun() {
    window_ = FindWindow::openFor(nullptr, doc_, nullptr, "\\DB");
    child<QTabWidget>(window_, "criteriaTabs")->setCurrentIndex(1);
    child<QComboBox>(window_, "query")->setEditText("abc");
    child<QPushButton>(window_, "search_1")->click();
    // The three hits are xABCy.txt, abc and deep_abc.txt. This count is the baseline for the
    // refusals below: a run or a cleared list would change it.
    QCOMPARE(window_->results()->rowCount(), 3);
    // Created after the good run, so it counts only what the refused queries set off.
    QSignalSpy finished(window_, &FindWindow::searchFinished);
    // One query for each kind of refusal: a group left open, a regular expression that does not
    // compile, and a day that does not exist in February.
    for (const char* bad : {"(abc | dir", "re:(x", "date:2021-02-30"}) {
      child<QComboBox>(window_, "query")->setEditText(bad);
      // Each query gets a new answerer whose list starts empty, so a size of 1 means exactly one
      // message for this query.
      MessageBoxAnswerer answer(QMessageBox::Ok);
      child<QPushButton>(window_, "search_1")->click();
      QTRY_COMPARE(answer.texts.size(), 1);
      QVERIFY2(answer.texts[0].startsWith("The query cannot be read at character "),
               qPrintable(answer.texts[0]));
      QCOMPARE(finished.size(), 0);
      QCOMPARE(window_->results()->rowCount(), 3);
    }
    MessageBoxAnswerer answer(QMessageBox::Ok);
    child<QComboBox>(window_, "query")->setEditText("(abc | dir");
    child<QPushButton>(window_, "search_1")->click();
    QTRY_COMPARE(answer.texts.size(), 1);
    // Places count from 1. The query has 10 characters, so the missing parenthesis is reported at
    // 11, just past the end.
    QCOMPARE(answer.texts[0], QString("The query cannot be read at character 11: expected )."));
    // A refused query must not enter the saved history either.
    QVERIFY(sandbox_->readProfile().find("(abc") == std::string::npos);
  }

  // The query history and the tab in front are written at the start of a run and read by the next
  // window.
  void theQueryAndItsTabAreRemembered() {
    window_ = FindWindow::openFor(nullptr, doc_, nullptr, "\\DB");
    child<QTabWidget>(window_, "criteriaTabs")->setCurrentIndex(1);
    child<QComboBox>(window_, "query")->setEditText("ext:txt");
    child<QPushButton>(window_, "search_1")->click();
    child<QComboBox>(window_, "query")->setEditText("ext:mkv");
    child<QPushButton>(window_, "search_1")->click();
    // Read while the window is still open, which shows that the run itself writes the profile and
    // not the closing of the window. The latest query takes number 1 and pushes the earlier one to
    // 2.
    std::string profile = sandbox_->readProfile();
    for (const char* line : {"query_mru_1=\"ext:mkv\"", "query_mru_2=\"ext:txt\"", "query_yes=1"})
      QVERIFY2(profile.find(line) != std::string::npos, line);
    // The first window is destroyed before the next is opened, so the checks below cannot be
    // reading its old controls.
    delete window_;
    window_ = FindWindow::openFor(nullptr, doc_, nullptr, "\\DB");
    QCOMPARE(child<QTabWidget>(window_, "criteriaTabs")->currentIndex(), 1);
    QCOMPARE(child<QComboBox>(window_, "query")->currentText(), QString("ext:mkv"));
    QCOMPARE(child<QComboBox>(window_, "query")->count(), 2);
  }

  void japaneseTexts() {
    QTranslator shared, search, query;
    // All three files are loaded before any is installed, so a failed load returns with no
    // translator in place.
    QVERIFY(shared.load(":/i18n/velmor_ja.qm"));
    QVERIFY(search.load(":/i18n/velmor_ja_search.qm"));
    QVERIFY(query.load(":/i18n/velmor_ja_query.qm"));
    window_ = FindWindow::openFor(nullptr, doc_, nullptr, "\\DB");
    child<QTabWidget>(window_, "criteriaTabs")->setCurrentIndex(1);
    window_->resize(760, 420);
    saveShot(window_, "find_query.png");
    // The English window is replaced by one built after the translators are installed, so that its
    // texts are looked up in Japanese.
    delete window_;
    for (QTranslator* t : {&shared, &search, &query}) QCoreApplication::installTranslator(t);
    window_ = FindWindow::openFor(nullptr, doc_, nullptr, "\\DB");
    auto* tabs = child<QTabWidget>(window_, "criteriaTabs");
    QCOMPARE(tabs->tabText(1), QString::fromUtf8("クエリ"));
    tabs->setCurrentIndex(1);
    window_->resize(760, 420);
    saveShot(window_, "find_query_japanese.png");
    // Checks the message without running a search. "(a" has two characters, so the place named is
    // the third.
    QCOMPARE(QueryPane::refusalText(parseQuery("(a").error),
             QString::fromUtf8("クエリの 3 文字目を読めません: ) が必要です。"));
    // The translators are locals, so they are taken out of the application before they go out of
    // scope.
    for (QTranslator* t : {&query, &search, &shared}) QCoreApplication::removeTranslator(t);
  }

private:
  std::unique_ptr<UiSandbox> sandbox_;
  std::unique_ptr<BrowserDatabase> db_;
  MainDoc doc_;
  // Becomes null by itself when the window is deleted, so cleanup() can delete it again after a
  // test that has already done so.
  QPointer<FindWindow> window_;
};

QTEST_MAIN(QueryPaneTest)
#include "tools_query_pane_test.moc"
