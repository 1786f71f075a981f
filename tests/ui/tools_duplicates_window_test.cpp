// The Duplicates window driven through its objectNames over volumes registered from real folders:
// a search and its groups, Jump, "Export CSV..." through the file dialog, the minimum size and its
// refusal, remembered values, Stop during a search, and the command from the main window's menus.
#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

#include "platform/text.h"
#include "register/check_request.h"
#include "register/registration.h"
#include "store/main_doc.h"
#include "support/test_support.h"
#include "support/ui_fixture.h"
#include "ui/app/gui_resources.h"
#include "ui/app/main_frame.h"
#include "ui/app/velmor_app.h"
#include "ui/browser/folder_view.h"
#include "ui/browser/main_view.h"
#include "ui/common/command_ids.h"
#include "ui/common/ui_text.h"
#include "ui/tools/duplicates_model.h"
#include "ui/tools/duplicates_window.h"

using namespace velmor;
using namespace velmor::test;

namespace {

// Looks through all descendants for a control with both this object name and this type; a name on
// a control of another type counts as missing. qFatal ends the test program, so callers use the
// result without a null check.
template <class T>
T* child(QWidget* window, const char* name) {
  T* found = window->findChild<T*>(name);
  if (!found) qFatal("no control %s", name);
  return found;
}

void click(QWidget* window, const char* name) { child<QAbstractButton>(window, name)->click(); }

// Answers in place of a user while checkRequest runs. Refusal texts are dropped because
// registerFolder reads the failure from the returned status, and the FTP question is accepted with
// both strings left as they came.
class Asker : public RequestAsker {
public:
  void showRefusal(const std::string&) override {}
  bool askFtpAccount(std::string&, std::string&) override { return true; }
};

// Registers a real folder into a cabinet; returns the volume's node path.
std::string registerFolder(MainDoc& doc, const std::string& cabinet, const std::string& path,
                           bool digests) {
  RegistrationRequest request;
  request.path = path;
  request.digestChecked = digests;
  Asker asker;
  // An empty result means failure here and after the registration below, so callers only test for
  // empty().
  if (!checkRequest(request, asker).ok()) return {};
  SilentProgressSink sink;
  std::string name;
  const Status status = registerIntoCabinet(doc, cabinet, request, sink, RegistrationSetup(), name);
  return status.ok() ? cabinet + "\\" + name : std::string();
}

// Flattens the groups into one line each, such as "crc 5000: path path", so a single comparison
// covers the kind, the size and the order of both groups and files.
QStringList groupLines(DuplicatesWindow* window) {
  QStringList lines;
  for (const DuplicateGroup& g : window->results()->groups()) {
    QString line = QString("%1 %2:").arg(g.probable ? "probable" : "crc").arg(g.size);
    for (const DuplicateFile& f : g.files) line += " " + QString::fromStdString(f.nodePath);
    lines << line;
  }
  return lines;
}

// The environment variable wins over the folder two levels above the build directory. mkpath also
// creates missing parents and accepts a folder that already exists.
QString screenshotFolder() {
  QString folder = qEnvironmentVariable("VELMOR_SCREENSHOT_DIR");
  if (folder.isEmpty()) folder = QStringLiteral(VELMOR_UI_BUILD_DIR) + "/../../screenshots";
  QDir().mkpath(folder);
  return folder;
}

}  // namespace

class DuplicatesWindowTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() {
    initTextLocale();
    initGuiResources();
    // The cache goes into a directory owned by the test object, so it outlives the sandbox that
    // each test creates and drops.
    qputenv("XDG_CACHE_HOME", (cache_.path() + "/cache").toUtf8());
  }

  void init() {
    sandbox_ = std::make_unique<UiSandbox>();
    const std::string root = sandbox_->path().toStdString();
    for (const char* folder : {"/a", "/b/sub", "/c"}) makeDirs(root + folder);
    // The two movies have equal contents under different names. The two photos have different
    // contents but the same size and, apart from case, the same name.
    writeFile(root + "/a/movie.mkv", std::string(5000, 'm'));
    writeFile(root + "/a/photo.jpg", "abc");
    writeFile(root + "/b/sub/movie copy.mkv", std::string(5000, 'm'));
    writeFile(root + "/c/PHOTO.JPG", "xyz");
    doc_.open(root + "/DB");
    for (const char* cabinet : {"A", "B", "C"}) QVERIFY(doc_.createCabinet("\\DB", cabinet).ok());
    a_ = registerFolder(doc_, "\\DB\\A", root + "/a", true);
    b_ = registerFolder(doc_, "\\DB\\B", root + "/b", true);
    // Without digests for this volume, PHOTO.JPG can be matched by name and size only. That is why
    // its group is expected as "probable" although "abc" and "xyz" differ.
    c_ = registerFolder(doc_, "\\DB\\C", root + "/c", false);
    QVERIFY(!a_.empty() && !b_.empty() && !c_.empty());
  }

  // The window is deleted before the sandbox it was opened in. In a test that never set window_
  // the pointer is null and the delete does nothing.
  void cleanup() {
    delete window_;
    sandbox_.reset();
  }

  void searchJumpAndExport() {
    window_ = DuplicatesWindow::openFor(nullptr, doc_, nullptr, "\\DB");
    QVERIFY(!child<QAbstractButton>(window_, "exportCsv")->isEnabled());
    // The click returns only when the search has ended, so the results are checked directly
    // afterwards without waiting for events.
    click(window_, "search");
    const QString a = QString::fromStdString(a_), b = QString::fromStdString(b_),
                  c = QString::fromStdString(c_);
    QCOMPARE(groupLines(window_),
             (QStringList{"crc 5000: " + a + "\\movie.mkv " + b + "\\sub\\movie copy.mkv",
                          "probable 3: " + a + "\\photo.jpg " + c + "\\PHOTO.JPG"}));
    auto* tree = child<QTreeView>(window_, "groups");
    DuplicatesModel* model = window_->results();
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->rowCount(model->index(0, 0)), 2);
    QVERIFY(tree->isExpanded(model->index(1, 0)));
    // One copy of a group counts as needed and the rest as wasted: two movies of 5,000 bytes waste
    // 5,000. With 3 bytes for the photo pair this gives the 5,003 in the summary below.
    QCOMPARE(model->index(0, DuplicatesModel::kWasted).data().toString(), QString("5,000"));
    QCOMPARE(model->index(1, DuplicatesModel::kDigest).data().toString(), QString("probable"));
    QCOMPARE(model->index(1, 0, model->index(0, 0)).data().toString(), b + "\\sub\\movie copy.mkv");
    QCOMPARE(child<QLineEdit>(window_, "progress")->text(),
             QString("2 groups, 5,003 bytes wasted, 4 files compared"));
    QCOMPARE(child<QProgressBar>(window_, "progressBar")->value(),
             child<QProgressBar>(window_, "progressBar")->maximum());

    // Jump: a file row gives its node path, a group row its first file; a double click jumps too.
    QSignalSpy jumps(window_, &DuplicatesWindow::nodeJumpRequested);
    QVERIFY(!child<QAbstractButton>(window_, "jump")->isEnabled());
    tree->setCurrentIndex(model->index(1, 0, model->index(0, 0)));
    click(window_, "jump");
    tree->setCurrentIndex(model->index(1, 0));
    click(window_, "jump");
    const QModelIndex photo = model->index(1, 0, model->index(1, 0));
    // Qt item views report a double click only on an item that was pressed before, so a plain
    // click on the same row comes first.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(photo).center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(photo).center());
    // Two button jumps and one double click make three; the plain click must not add a fourth.
    QCOMPARE(jumps.size(), 3);
    QCOMPARE(jumps[0][0].toString(), b + "\\sub\\movie copy.mkv");
    QCOMPARE(jumps[1][0].toString(), a + "\\photo.jpg");
    QCOMPARE(jumps[2][0].toString(), c + "\\PHOTO.JPG");

    // "Export CSV..." asks for the file and writes one line per file.
    const QString csv = sandbox_->path() + "/groups.csv";
    // The timer is queued before the click because the file dialog is modal and keeps the click
    // from returning. The lambda runs inside the dialog's own event loop, while the captured csv
    // is still alive.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      dialog->selectFile(csv);
      // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
      // file dialog's own version still runs.
      static_cast<QDialog*>(dialog)->accept();
    });
    click(window_, "exportCsv");
    const std::string written = readFile(csv.toStdString());
    // Rebuilds the file from the model's groups, numbered from 1 as in the export.
    std::string expected = duplicatesCsvHeading();
    for (size_t g = 0; g < model->groups().size(); ++g)
      appendDuplicatesCsv(model->groups()[g], g + 1, expected);
    QCOMPARE(written, expected);
    // The expected text above comes from the CSV functions themselves, so this literal row checks
    // the format on its own: group 2, size 3 and an empty field where there is no digest.
    QVERIFY(written.find("2,probable,3,,2,3," + c_ + "\\PHOTO.JPG,") != std::string::npos);
    // A file that cannot be written is said so.
    MessageBoxAnswerer ok(QMessageBox::Ok);
    // The parent folder does not exist, so the write fails. exportCsv has to return false and show
    // exactly one message.
    QVERIFY(!window_->exportCsv(sandbox_->path() + "/no such folder/x.csv"));
    QCOMPARE(ok.texts.size(), 1);
  }

  void minimumSizeStartNodeAndRememberedValues() {
    window_ = DuplicatesWindow::openFor(nullptr, doc_, nullptr, "\\DB\\A");
    auto* minimum = child<QLineEdit>(window_, "minimumSize");
    QCOMPARE(minimum->text(), QString("1"));
    // Not a size, so the search is refused with one message and the result list stays empty.
    minimum->setText("big");
    {
      MessageBoxAnswerer ok(QMessageBox::Ok);
      click(window_, "search");
      QCOMPARE(ok.texts.size(), 1);
    }
    QCOMPARE(window_->results()->rowCount(), 0);
    child<QComboBox>(window_, "searchAt")->setEditText("\\DB");
    // 4K lies between the 3 bytes of the photos and the 5,000 of the movies, so only the movie
    // group is left.
    minimum->setText("4K");
    click(window_, "search");
    QCOMPARE(window_->results()->rowCount(), 1);
    // With the first window gone, the new one can only take its values from what was stored.
    delete window_;
    window_ = DuplicatesWindow::openFor(nullptr, doc_, nullptr, "\\DB\\B");
    QCOMPARE(child<QLineEdit>(window_, "minimumSize")->text(), QString("4K"));
    auto* at = child<QComboBox>(window_, "searchAt");
    // The node passed to openFor is shown, not the remembered one; the node last searched, \DB,
    // leads the history instead.
    QCOMPARE(at->currentText(), QString("\\DB\\B"));
    QCOMPARE(at->itemText(0), QString("\\DB"));
    click(window_, "search");
    QCOMPARE(window_->results()->rowCount(), 0);  // B alone holds no duplicates
  }

  // Stop during a search: the controls are held while it runs, and it ends with no groups.
  void stopEndsTheSearch() {
    window_ = DuplicatesWindow::openFor(nullptr, doc_, nullptr, "\\DB");
    bool heldWhileRunning = false;
    auto* progress = child<QLineEdit>(window_, "progress");
    // The search runs inside the click below, so a change of the progress text is the place from
    // which the test can look at the controls and press Stop in mid-run.
    connect(progress, &QLineEdit::textChanged, window_, [&] {
      // Text set while no search runs is passed over, so it cannot overwrite what was recorded
      // during the run.
      if (!window_->isRunning()) return;
      heldWhileRunning = !child<QAbstractButton>(window_, "search")->isEnabled() &&
                         !child<QComboBox>(window_, "searchAt")->isEnabled() &&
                         child<QAbstractButton>(window_, "stop")->isEnabled();
      click(window_, "stop");
    });
    click(window_, "search");
    QVERIFY(heldWhileRunning);
    QVERIFY(!window_->isRunning());
    // A stopped search shows no partial groups.
    QCOMPARE(window_->results()->rowCount(), 0);
    QCOMPARE(progress->text(), uiText("Stopped"));
    QVERIFY(child<QAbstractButton>(window_, "search")->isEnabled());
  }

  // From the main window: the Tools menu and the context menu hold the command; it opens one
  // window at the current node, and Jump selects the file's folder in the tree and the file in
  // the list. Screenshots in both languages.
  void opensFromTheMainWindow_data() {
    QTest::addColumn<QByteArray>("lang");
    QTest::newRow("english") << QByteArray("C.UTF-8");
    QTest::newRow("japanese") << QByteArray("ja_JP.UTF-8");
  }

  void opensFromTheMainWindow() {
    QFETCH(QByteArray, lang);
    // Has to be set before sandbox.start, since the application comes up in this language.
    qputenv("LANG", lang);
    UiSandbox sandbox;
    const QString home = makeVolumeDatabase(sandbox.path());
    {
      // The same medium once more, without digests: each file has a probable twin.
      MainDoc doc;
      // This document lives only in the inner block, so it is gone before the application opens
      // the same database.
      doc.open(home.toStdString());
      QVERIFY(!registerFolder(doc, "\\DATABASE\\Cabinet B",
                              (sandbox.path() + "/media").toStdString(), false)
                   .empty());
    }
    auto app = sandbox.start({home});
    MainFrame* frame = app->frame();
    auto* context = frame->findChild<QMenu*>("contextMenu_145");
    QStringList contextTexts;
    for (QAction* action : context->actions()) contextTexts << action->text();
    // The expected text goes through uiText as well, so the check holds in both languages.
    QVERIFY(contextTexts.contains(uiText("D&uplicates...")));
    QVERIFY(frame->treeView()->selectByNodePath("\\DATABASE"));
    frame->treeView()->setFocus();
    frame->updateCommands();
    QVERIFY(frame->action(kCmdDuplicates)->isEnabled());
    frame->runCommand(kCmdDuplicates);
    auto* window = frame->findChild<DuplicatesWindow*>("duplicatesWindow");
    QVERIFY(window && window->isVisible());
    QCOMPARE(child<QComboBox>(window, "searchAt")->currentText(), QString("\\DATABASE"));
    // -1 means that no progress was seen yet. Only the first change during the run is recorded:
    // the frame counts as busy once while the search runs and is back at 0 afterwards.
    int busyDuringRun = -1;
    connect(child<QLineEdit>(window, "progress"), &QLineEdit::textChanged, window, [&] {
      if (busyDuringRun < 0 && window->isRunning()) busyDuringRun = frame->busyCount();
    });
    click(window, "search");
    QCOMPARE(busyDuringRun, 1);
    QCOMPARE(frame->busyCount(), 0);
    // Files of equal size and name in both volumes; the hand-written Disk 01 has no digests.
    QVERIFY(window->results()->rowCount() >= 3);
    const QRect frameBox = frame->geometry();
    QVERIFY(frameBox.contains(window->geometry().center()) || !frameBox.isValid());

    DuplicatesModel* model = window->results();
    QModelIndex img;
    // Searches every group for the path instead of assuming a position; the outer loop ends after
    // the group that holds it.
    for (int g = 0; g < model->rowCount() && !img.isValid(); ++g)
      for (int f = 0; f < model->rowCount(model->index(g, 0)); ++f) {
        const QModelIndex at = model->index(f, 0, model->index(g, 0));
        if (at.data().toString() == "\\DATABASE\\Cabinet A\\Disk 01\\Photos\\img.jpg") img = at;
      }
    QVERIFY(img.isValid());
    child<QTreeView>(window, "groups")->setCurrentIndex(img);
    click(window, "jump");
    QCOMPARE(frame->treeView()->selectedNodePath(),
             std::string("\\DATABASE\\Cabinet A\\Disk 01\\Photos"));
    // Polls while events are processed, because the selection in the file list may arrive later
    // than the one in the tree.
    QTRY_COMPARE(frame->fileList()->firstSelectedRow(), 0);
    QCOMPARE(frame->fileList()->rowName(0), std::string("img.jpg"));
    // Running the command again must reuse the open window, so the frame still has exactly one.
    frame->runCommand(kCmdDuplicates);
    QCOMPARE(frame->findChildren<DuplicatesWindow*>().size(), 1);
    // The data tag is part of the file name, so the English and Japanese pictures do not overwrite
    // each other.
    QVERIFY(window->grab().save(screenshotFolder() + "/duplicates_window_" +
                                QTest::currentDataTag() + ".png"));
    window->close();
    // The variable belongs to the whole process and would otherwise carry over into whatever runs
    // next.
    qunsetenv("LANG");
  }

private:
  QTemporaryDir cache_;
  std::unique_ptr<UiSandbox> sandbox_;
  // One document serves all tests; init opens it again on the new sandbox's database each time.
  MainDoc doc_;
  std::string a_, b_, c_;
  // Becomes null by itself when the window is destroyed, so the delete in cleanup cannot hit a
  // window that is already gone.
  QPointer<DuplicatesWindow> window_;
};

QTEST_MAIN(DuplicatesWindowTest)
#include "tools_duplicates_window_test.moc"
