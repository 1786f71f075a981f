// The registration windows on real folders and archives: the New One Register dialog and its
// request check, the FTP Account dialog, the Scanning dialog, New One Register run into a real
// database (folder, zip made by zip, Cancel), Import and the Archiver DLLs list.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTranslator>
#include <QtTest>
#include <functional>

#include "app/job_file.h"
#include "app/engine_options.h"
#include "platform/text.h"
#include "register/archiver_library.h"
#include "store/import.h"
#include "store/main_doc.h"
#include "register/ftp_test_server.h"
#include "support/browser_fixture.h"
#include "support/test_support.h"
#include "support/ui_fixture.h"
#include "ui/app/gui_resources.h"
#include "ui/app/main_frame.h"
#include "ui/app/velmor_app.h"
#include "ui/browser/main_view.h"
#include "ui/common/command_ids.h"
#include "ui/common/history_combo.h"
#include "ui/common/ui_text.h"
#include "ui/register/archiver_dlls_dialog.h"
#include "ui/register/new_register_dialog.h"
#include "ui/register/register_command.h"
#include "ui/register/scan_dialog.h"

using namespace velmor;
using velmor::test::MessageBoxAnswerer;
using velmor::test::UiSandbox;

namespace {

// Runs `act` once on the first modal window of type T shown from now on.
template <class T>
void whenModal(std::function<void(T*)> act) {
  // Each shot looks once and, if the wanted window is not up yet, arms another with the same
  // `act`. The test arms this before the call that opens a modal dialog: that call blocks in the
  // dialog's own event loop, where the timer still fires and can press the buttons. Whatever `act`
  // refers to must live until then.
  QTimer::singleShot(20, [act] {
    auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
    // Returning before the next shot is armed is what limits `act` to one run. A modal window of
    // another type is left alone and polled past, so several waits for different dialogs can be
    // armed together.
    if (window && window->isVisible()) return act(window);
    whenModal<T>(act);
  });
}

// Runs `act` once on the Scanning dialog as soon as it is on screen.
void whenScanning(std::function<void(ScanDialog*)> act) {
  // A delay of 0 rather than whenModal's 20 ms, since a pass over a few small files may be on
  // screen only briefly. It goes through the top-level widgets, so the dialog need not be the
  // active modal window to be found.
  QTimer::singleShot(0, [act] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* scan = qobject_cast<ScanDialog*>(w); scan && scan->isVisible()) return act(scan);
    whenScanning(act);
  });
}

// Picks `file` in the next modal file picker and accepts it. The picker ignores selectFile() while
// its name edit has the focus, which it gets whenever the window system activates the picker, and
// accept() does nothing while no file is selected: so the focus is taken off the edit, the file
// picked again until the picker reports it as its selection, and accept() repeated until the picker
// closes. `check` may look at the picker first and return why it is the wrong one. A picker that is
// refused or does not close in time is cancelled and `failure` says why, so that the test fails
// instead of waiting on the picker for ever.
class FilePickerDriver : public QObject {
public:
  // Polling starts at once and the minute of deadline_ runs from here, so create the driver just
  // before the call that opens the picker, and keep it alive until that call returns.
  explicit FilePickerDriver(QString file, std::function<QString(QFileDialog*)> check = {})
      : file_(std::move(file)), check_(std::move(check)) {
    connect(&timer_, &QTimer::timeout, this, &FilePickerDriver::step);
    timer_.start(20);
  }
  // Empty as long as nothing went wrong; to be read after the call that opened the picker has
  // returned.
  QString failure;

private:
  // Compares locations through QFileInfo rather than texts, so another spelling of the same path
  // still counts as picked. Two selected files, or none, do not.
  bool picked(const QStringList& files) const {
    return files.size() == 1 && QFileInfo(files[0]) == QFileInfo(file_);
  }

  // One tick every 20 ms does at most one stage: wait for a picker, adopt it, close a message
  // lying over it, or select and accept. picker_ and seen_ carry the state from tick to tick.
  void step() {
    // A null picker_ has two meanings, as the QPointer also clears itself when the picker is
    // destroyed: before the first sighting it means keep waiting, after it the work is done. seen_
    // tells them apart.
    if (picker_.isNull()) {
      if (seen_) return timer_.stop();  // accepted and gone
      auto* picker = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (picker == nullptr || !picker->isVisible()) {
        if (deadline_.hasExpired()) stop(QStringLiteral("no file picker showed"));
        return;
      }
      // Adopted once, so the check below runs a single time, before anything in the picker has
      // been changed.
      picker_ = picker;
      seen_ = true;
      if (check_)
        if (QString why = check_(picker); !why.isEmpty()) return stop(why);
    }
    // Closed but not yet destroyed also counts as finished; without this the driver would go on
    // selecting files in a hidden picker.
    if (!picker_->isVisible()) return timer_.stop();
    // A message over the picker (a name it could not find) is kept for the report and closed.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      // The tick ends after closing the message, and the next one tries the file again. The text
      // goes into the timeout report, where it may explain why the picker refused the name.
      note_ = box->text();
      box->reject();
      return;
    }
    // Tested after the message branch, so a message still open when the minute runs out is first
    // noted and closed, and the report on the following tick includes it.
    if (deadline_.hasExpired()) {
      return stop(QStringLiteral("the picker did not take %1 within a minute (selected: %2) %3")
                      .arg(file_, picker_->selectedFiles().join(QLatin1Char('|')), note_));
    }
    // Repeated on each tick, because the window system can activate the picker again between two
    // ticks and give the focus back to the name edit.
    if (QWidget* focus = picker_->focusWidget()) focus->clearFocus();
    // Skipped once the right file is selected, so a good selection is not disturbed while the
    // accept waits in the queue. The selection is read again afterwards, as selectFile() may have
    // had no effect.
    if (!picked(picker_->selectedFiles())) picker_->selectFile(file_);
    // Queued, so that this timer still runs while a message of accept() waits for an answer.
    if (picked(picker_->selectedFiles()))
      QMetaObject::invokeMethod(picker_, "accept", Qt::QueuedConnection);
  }

  // The reason is stored before reject(), so it is in place by the time the blocked picker call
  // returns to the test. When no picker showed, picker_ is null and there is nothing to reject.
  void stop(const QString& why) {
    failure = why;
    timer_.stop();
    if (picker_) picker_->reject();
  }

  QString file_;
  std::function<QString(QFileDialog*)> check_;
  QTimer timer_;
  QDeadlineTimer deadline_{60000};
  QPointer<QFileDialog> picker_;
  bool seen_ = false;
  QString note_;
};

// Answers the next New One Register dialog with `path` and OK.
void confirmNewRegister(const QString& path, bool stepInto = false) {
  // Both values are captured by copy: this function returns before the dialog exists, and its
  // parameters are gone when the timer fires.
  whenModal<NewRegisterDialog>([path, stepInto](NewRegisterDialog* dialog) {
    dialog->findChild<HistoryCombo*>("devicePath_1167")->setEditText(path);
    dialog->findChild<QCheckBox*>("stepInto_1138")->setChecked(stepInto);
    dialog->findChild<QPushButton*>("ok_1")->click();
  });
}

// Does nothing unless VELMOR_SCREENSHOT_DIR is set. The result of save() is ignored, so a picture
// that cannot be written does not fail a test.
void saveShot(QWidget& widget, const char* name) {
  const QString shots = qEnvironmentVariable("VELMOR_SCREENSHOT_DIR");
  if (!shots.isEmpty() && QDir().mkpath(shots)) widget.grab().save(shots + "/" + name);
}

QString q(const std::string& s) { return QString::fromStdString(s); }

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

// Drives the registration, import and archiver windows through their object names and checks the
// outcome in the request, the profile or the volume file written to disk. Except for the Scanning
// dialog test, each test makes its own UiSandbox, so that one test's profile does not reach the
// next. Where a command blocks in a modal dialog, the answer is armed first with whenModal,
// whenScanning, MessageBoxAnswerer or FilePickerDriver; results noted by those callbacks are
// checked after the command returns.
class RegisterDialogsTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() {
    initTextLocale();
    initGuiResources();
  }

  void dialogOpensWithTheRememberedPathAndOptions() {
    UiSandbox sandbox;
    // Has to be written before the dialog is built, because the dialog takes its path history and
    // check boxes from the profile in its constructor.
    sandbox.writeProfile(
        "[volumeNewDialog]\ndevice_path_mru_1=\"/media/old\"\ndevice_path_mru_2=\"/media/older\"\n"
        "subfolder_yes=0\narchive_stepinto_yes=0\narchive_selfextracting_yes=1\ndigest_yes="
        "1\narchive_yes=0\n");
    RegistrationRequest request;
    NewRegisterDialog dialog(request);
    QCOMPARE(dialog.windowTitle(), QString("Disk New One Register"));
    for (const char* name : {"browse_1125", "ok_1", "cancel_2", "help_57670"})
      QVERIFY2(dialog.findChild<QPushButton*>(name), name);
    auto* path = dialog.findChild<HistoryCombo*>("devicePath_1167");
    // Entry 1 of the history is the newest and becomes the current text; both entries are in the
    // list.
    QCOMPARE(path->currentText(), QString("/media/old"));
    QCOMPARE(path->count(), 2);
    auto check = [&](const char* name) { return dialog.findChild<QCheckBox*>(name); };
    QVERIFY(!check("subfolders_1136")->isChecked());
    // Checked because the profile says 1, although the box is disabled at this point: disabling
    // must not lose the remembered value.
    QVERIFY(check("selfExtracting_1335")->isChecked());
    QVERIFY(check("digest_1137")->isChecked());
    // Self-extracting follows the step-into box.
    QVERIFY(!check("selfExtracting_1335")->isEnabled());
    // Two clicks take step-into from off to on and back, and the self-extracting box has to follow
    // both ways.
    check("stepInto_1138")->click();
    QVERIFY(check("selfExtracting_1335")->isEnabled());
    check("stepInto_1138")->click();
    QVERIFY(!check("selfExtracting_1335")->isEnabled());
    // isHidden() rather than !isVisible(): before show() no child is visible, while isHidden() is
    // true just for those hidden explicitly.
    QVERIFY(dialog.findChild<QWidget*>("local_1133")->isHidden());
    QVERIFY(dialog.findChild<QWidget*>("ftp_1134")->isHidden());
    dialog.show();
    saveShot(dialog, "new_one_register_dialog.png");

    // A path handed in (a drop) wins over the history.
    RegistrationRequest dropped;
    // The request carries the path in its stored form, and the edit has to show it converted back,
    // as plain /tmp/a:b. The profile still holds two remembered paths, so this also proves which
    // of them wins.
    dropped.path = toStoredName("/tmp/a:b");
    NewRegisterDialog second(dropped);
    QCOMPARE(second.findChild<HistoryCombo*>("devicePath_1167")->currentText(),
             QString("/tmp/a:b"));
  }

  void refusalsKeepTheDialogOpenWithThePathSelected() {
    UiSandbox sandbox;
    velmor::test::TempDir dir;
    velmor::test::writeFile(dir.path() + "/file.bin", "x");
    struct Case {
      QString path;
      bool image;
      QString message;
    };
    const QString missing = "The path does not exist.";
    const QString notArchivable =
        "The path is not available to archiving.\n\nEnter a path for removable meda, local "
        "device and root.\n\nOr off the archive checkbox.";
    // The first three paths do not exist on disk; a database node path and an empty text count as
    // missing too. The last two do exist, but neither a folder nor an ordinary file can have its
    // whole image archived, so the other message is due.
    const Case cases[] = {{q(dir.path()) + "/nothing", false, missing},
                          {"\\DB\\Cabinet", false, missing},
                          {"", false, missing},
                          {q(dir.path()), true, notArchivable},
                          {q(dir.path()) + "/file.bin", true, notArchivable}};
    for (const Case& c : cases) {
      RegistrationRequest request;
      NewRegisterDialog dialog(request);
      dialog.show();
      auto* path = dialog.findChild<HistoryCombo*>("devicePath_1167");
      path->setEditText(c.path);
      dialog.findChild<QCheckBox*>("image_1278")->setChecked(c.image);
      // Created before the click, because the click does not return until the message it raises
      // has been answered.
      MessageBoxAnswerer answer(QMessageBox::Ok);
      dialog.findChild<QPushButton*>("ok_1")->click();
      QTRY_COMPARE(answer.texts.size(), 1);
      QCOMPARE(answer.texts[0], c.message);
      QCOMPARE(answer.icons[0], QMessageBox::Critical);
      // Both halves are needed: result() is Rejected from the start, so by itself it would not
      // tell an open dialog from one that was closed without OK.
      QVERIFY2(dialog.isVisible() && dialog.result() != QDialog::Accepted, qPrintable(c.path));
      QCOMPARE(path->lineEdit()->selectedText(), c.path);
      QCOMPARE(path->currentText(), c.path);
    }
    // Nothing was remembered.
    QVERIFY(!contains(sandbox.readProfile(), "volumeNewDialog"));
  }

  void acceptedRequestsGiveKindAndRememberPathAndOptions() {
    UiSandbox sandbox;
    velmor::test::TempDir dir;
    // The contents are no archive, yet the request must come out as a local archive: pressing OK
    // settles the kind without having to read the file successfully.
    velmor::test::writeFile(dir.path() + "/backup.zip", "not really");
    struct Case {
      QString typed;
      std::string path;
      int kind;
    };
    // The first path is typed with two leading blanks, which must be gone both from the request
    // and from the history.
    const Case cases[] = {
        {"  " + q(dir.path()), dir.path(), kKindLocal},
        {q(dir.path()) + "/backup.zip", dir.path() + "/backup.zip", kKindLocalArchive}};
    for (const Case& c : cases) {
      RegistrationRequest request;
      NewRegisterDialog dialog(request);
      dialog.findChild<HistoryCombo*>("devicePath_1167")->setEditText(c.typed);
      dialog.findChild<QCheckBox*>("digest_1137")->setChecked(true);
      dialog.findChild<QCheckBox*>("subfolders_1136")->setChecked(false);
      // The dialog is neither shown nor executed. Clicking OK runs its check directly, and as no
      // other window opens on these paths, no answer has to be armed.
      dialog.findChild<QPushButton*>("ok_1")->click();
      QCOMPARE(dialog.result(), int(QDialog::Accepted));
      QCOMPARE(request.path, c.path);
      QCOMPARE(request.kind, c.kind);
      QVERIFY(request.computeDigests && !request.includeSubfolders);
    }
    // The cases were accepted in order, so the zip, accepted last, is entry 1 and the folder has
    // moved down to entry 2.
    const std::string profile = sandbox.readProfile();
    QVERIFY(contains(profile, "device_path_mru_1=\"" + dir.path() + "/backup.zip\""));
    QVERIFY(contains(profile, "device_path_mru_2=\"" + dir.path() + "\""));  // without the blanks
    QVERIFY(contains(profile, "digest_yes=1"));
    QVERIFY(contains(profile, "subfolder_yes=0"));
  }

  void ftpLocationAsksTheAccountOnce() {
    UiSandbox sandbox;
    // Cancel: back in the dialog with everything kept, and no message.
    {
      RegistrationRequest request;
      NewRegisterDialog dialog(request);
      dialog.show();
      dialog.findChild<HistoryCombo*>("devicePath_1167")->setEditText("ftp:///");
      int asked = 0;
      // Armed before OK is clicked, since that click blocks inside the account dialog. Capturing
      // `asked` by reference works because the click returns before the block ends.
      whenModal<FtpAccountDialog>([&asked](FtpAccountDialog* account) {
        ++asked;
        QCOMPARE(account->windowTitle(), QString("FTP Account"));
        account->findChild<QPushButton*>("cancel_2")->click();
      });
      dialog.findChild<QPushButton*>("ok_1")->click();
      QCOMPARE(asked, 1);
      // Cancelling the account must not count as cancelling the registration: the outer dialog is
      // still open, with its path as typed.
      QVERIFY(dialog.isVisible() && dialog.result() != QDialog::Accepted);
      QCOMPARE(dialog.findChild<HistoryCombo*>("devicePath_1167")->currentText(),
               QString("ftp:///"));
    }
    // OK hands both fields on; the next opening starts empty again and nothing is remembered.
    RegistrationRequest request;
    NewRegisterDialog dialog(request);
    // The scheme in capitals must be recognised as FTP all the same, while the path is handed on
    // exactly as typed.
    dialog.findChild<HistoryCombo*>("devicePath_1167")->setEditText("FTP://127.0.0.1/pub");
    whenModal<FtpAccountDialog>([](FtpAccountDialog* account) {
      auto* user = account->findChild<QComboBox*>("userName_1270");
      auto* password = account->findChild<QLineEdit*>("password_1269");
      QVERIFY(user->currentText().isEmpty() && password->text().isEmpty());
      QCOMPARE(password->echoMode(), QLineEdit::Password);
      user->setEditText("alice");
      password->setText("s3cret");
      account->findChild<QPushButton*>("ok_1")->click();
    });
    dialog.findChild<QPushButton*>("ok_1")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(request.kind, kKindFtp);
    QCOMPARE(request.path, std::string("FTP://127.0.0.1/pub"));
    QCOMPARE(request.user, std::string("alice"));
    QCOMPARE(request.password, std::string("s3cret"));
    // The password goes into the request, where the pass needs it, but must not reach the profile
    // file.
    QVERIFY(!contains(sandbox.readProfile(), "s3cret"));
  }

  void scanningDialogBarsLabelAndCancel() {
    QWidget owner;
    owner.show();
    {
      // The constructor shows the dialog and disables the owner; no show() is called here. The
      // enclosing block exists so that the destructor runs before the last check, which expects
      // the owner enabled again.
      ScanDialog scan(&owner);
      QCOMPARE(scan.windowTitle(), QString("Scanning"));
      QCOMPARE(scan.findChild<QPlainTextEdit*>("pathLine_1005")->frameShape(), QFrame::NoFrame);
      QVERIFY(!owner.isEnabled());
      QVERIFY(scan.isVisible() && scan.isEnabled());
      auto* percent = scan.findChild<QLabel*>("percent_1004");
      // A bare percent sign stands here until the first position is set; setting 0 then empties
      // the label.
      QCOMPARE(percent->text(), QString("%"));
      QVERIFY(scan.findChild<QProgressBar*>("fileBar_1006")->isHidden());
      struct Case {
        int position;
        QString label;
      };
      // The screen follows at a drain (at most every 30 ms), which a poll of the cancel request
      // runs.
      auto percentShown = [&] {
        // The poll also takes a pending cancel request. Its result can be dropped here because no
        // cancel has been raised yet.
        scan.cancelPoll();
        return percent->text();
      };
      // Position 0 shows nothing, 37 and 100 show as they are, and 130 shows 30%, the part above
      // 100.
      for (const Case& c : {Case{0, ""}, Case{37, "37%"}, Case{100, "100%"}, Case{130, "30%"}}) {
        scan.setMainPosition(c.position);
        // Tried repeatedly, because a poll that comes less than 30 ms after the last drain leaves
        // the old label standing.
        QTRY_COMPARE(percentShown(), c.label);
      }
      scan.setStepLabel("STEP 2");
      scan.setPathLine(toStoredName("/data/a:b.txt"));
      scan.showFileBar(true);
      // Four thousand million is more than an int holds (2,147,483,647), and QProgressBar counts
      // in int, so the dialog has to scale range and position down together.
      scan.setFileRange(4000000000u);
      scan.setFilePosition(3000000000u);
      auto* pathLine = scan.findChild<QPlainTextEdit*>("pathLine_1005");
      auto pathShown = [&] {
        scan.cancelPoll();
        return pathLine->toPlainText();
      };
      QTRY_COMPARE(pathShown(), QString("/data/a:b.txt"));
      QCOMPARE(scan.findChild<QLabel*>("step_1037")->text(), QString("STEP 2"));
      auto* fileBar = scan.findChild<QProgressBar*>("fileBar_1006");
      QVERIFY(fileBar->isVisible());
      // Checks the ratio and not the scaled numbers: 3 of 4 thousand million is three quarters, so
      // with a maximum of 4000 the value would be 3000, and 3000 * 4 / 3 gives 4000. qint64 keeps
      // the multiplication from overflowing.
      QCOMPARE(qint64(fileBar->value()) * 4 / 3, qint64(fileBar->maximum()));
      scan.setMainPosition(42);
      QTRY_COMPARE(percentShown(), QString("42%"));
      // The many polls made so far must not have raised a request by themselves; this is the
      // starting point for the three cancels below.
      QVERIFY(!scan.cancelPoll());
      saveShot(scan, "scanning_dialog.png");

      // Cancel, Escape and the close box only raise the request; the dialog stays.
      scan.findChild<QPushButton*>("cancel_2")->click();
      QVERIFY(scan.cancelPoll());
      QVERIFY(!scan.cancelPoll());  // taken once
      // Each way of cancelling is followed by a poll that takes the request, so the next one is
      // shown to raise its own.
      QTest::keyClick(&scan, Qt::Key_Escape);
      QVERIFY(scan.cancelPoll());
      scan.close();
      // close() has returned and the window is still there: during a pass the dialog goes away
      // when its owner destroys it, not when the user closes it.
      QVERIFY(scan.isVisible());
      QVERIFY(scan.cancelPoll());
    }
    QVERIFY(owner.isEnabled());
  }

  void newOneRegisterRunsIntoTheCabinetAndOpensTheLabel() {
    UiSandbox sandbox;
    velmor::test::BrowserDatabase db;
    db.cabinet("Cab");
    velmor::test::TempDir source;
    QDir().mkpath(q(source.path() + "/docs"));
    velmor::test::writeFile(source.path() + "/docs/readme.txt", "hello");
    velmor::test::writeFile(source.path() + "/notes.txt", "x");
    // zip runs inside docs, so the member is stored as readme.txt with no folder before it. The
    // archive lands in the source's root and is therefore also one of the files of the first pass.
    QCOMPARE(
        velmor::test::runShell("cd '" + source.path() + "/docs' && zip -q ../pack.zip readme.txt"),
        0);
    MainDoc doc;
    doc.open(db.home());
    QWidget frame;
    // The frame owns the tree. As it is declared after `doc`, it is destroyed first and takes the
    // tree with it while the document still exists.
    MainView* tree = new MainView(doc, &frame);
    frame.show();
    tree->refill();
    QVERIFY(tree->selectByNodePath(db.nodePath("\\Cab")));

    // A folder.
    confirmNewRegister(q(source.path()));
    // Blocks through the dialog and the whole pass, then returns the new volume's name. A pass
    // that was cancelled or failed shows in the name's ending, which the check after next looks
    // for.
    const std::string name = runNewRegisterCommand(*tree, db.nodePath("\\Cab"));
    QVERIFY(!name.empty());
    QVERIFY(name.find("_cancel") == std::string::npos && name.find("_error") == std::string::npos);
    QCOMPARE(tree->selectedNodePath(), db.nodePath("\\Cab\\" + name));
    // After the pass the new volume is selected and its label is open for renaming, so the tree
    // has a line edit in place. It is closed with Escape before the next pass.
    auto* editor = tree->findChild<QLineEdit*>();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->text(), q(name));
    QVERIFY(frame.isEnabled());
    // The volume file begins with plain text, so its entries and sections can be searched for
    // directly. The zip appears as an ordinary file, because step-into is off in this pass.
    std::string volume = velmor::test::readFile(db.diskPath("Cab/" + name));
    for (const char* part :
         {"readme.txt:", "notes.txt:", "pack.zip:", "[dir:\\docs:1]", "error_type=none"})
      QVERIFY2(contains(volume, part), part);
    QVERIFY(contains(volume, "device=" + source.path()));
    QTest::keyClick(editor, Qt::Key_Escape);

    // The zip itself, stepped into: its member is listed below the volume's root.
    tree->selectByNodePath(db.nodePath("\\Cab"));
    confirmNewRegister(q(source.path()) + "/pack.zip", true);
    const std::string zipName = runNewRegisterCommand(*tree, db.nodePath("\\Cab"));
    volume = velmor::test::readFile(db.diskPath("Cab/" + zipName));
    QVERIFY(contains(volume, "readme.txt:"));
    QVERIFY(contains(volume, "device_type=local_archive"));
    QVERIFY(contains(volume, "error_type=none"));
    // Searched level by level: the root item, the cabinet in it, then the volume in the cabinet.
    QVERIFY(tree->findChildNode(zipName, tree->findChildNode("Cab", tree->model()->index(0, 0)))
                .isValid());

    // A floppy image file with its whole image archived (STEP 3).
    const std::string image = source.path() + "/floppy.img";
    // Creates the file with 1440 blocks of 1024 bytes, which is 1,474,560 bytes, the size used in
    // the last check of this test.
    QCOMPARE(velmor::test::runShell("mkfs.vfat -C -n FLOPPY '" + image + "' 1440 >/dev/null"), 0);
    tree->selectByNodePath(db.nodePath("\\Cab"));
    // Written out instead of calling confirmNewRegister(), which does not set the image box. An
    // image file is accepted with that box checked, unlike the ordinary file refused in an earlier
    // test.
    whenModal<NewRegisterDialog>([image](NewRegisterDialog* dialog) {
      dialog->findChild<HistoryCombo*>("devicePath_1167")->setEditText(q(image));
      dialog->findChild<QCheckBox*>("image_1278")->setChecked(true);
      dialog->findChild<QPushButton*>("ok_1")->click();
    });
    const std::string imageName = runNewRegisterCommand(*tree, db.nodePath("\\Cab"));
    volume = velmor::test::readFile(db.diskPath("Cab/" + imageName));
    QVERIFY(contains(volume, "type=raw"));
    QVERIFY(contains(volume, "error_type=none"));
    QVERIFY(volume.size() > 1474560);  // the image follows the text
  }

  // Archives that cannot be opened do not stop the pass; when it ends, the Scanning dialog's
  // result names each with its reason and gives their count, and the volume is complete.
  void skippedPathsAreNamedWhenThePassEnds() {
    UiSandbox sandbox;
    velmor::test::BrowserDatabase db;
    db.cabinet("Cab");
    velmor::test::TempDir source;
    velmor::test::writeFile(source.path() + "/notes.txt", "x");
    velmor::test::writeFile(source.path() + "/fake.zip", "not an archive");
    // Starts with the same two letters as a real zip, so a file that looks right in its first
    // bytes is covered as well as one that does not.
    velmor::test::writeFile(source.path() + "/other.zip", "PK no archive either");
    MainDoc doc;
    doc.open(db.home());
    QWidget frame;
    MainView* tree = new MainView(doc, &frame);
    frame.show();
    tree->refill();
    QVERIFY(tree->selectByNodePath(db.nodePath("\\Cab")));

    QString text, details;
    bool help = false;
    confirmNewRegister(q(source.path()), true);
    // Armed together with the answer to the register dialog. It polls past that dialog, which is
    // of another type, and fires on the result message at the end of the pass. The texts are
    // copied out, as the box is gone when the command returns.
    whenModal<QMessageBox>([&](QMessageBox* box) {
      if (box->objectName() != "skippedPaths") return;
      text = box->text() + "\n" + box->informativeText();
      details = box->detailedText();
      help = box->findChild<QPushButton*>("help") != nullptr;
      saveShot(*box, "skipped_paths.png");
      box->accept();
    });
    const std::string name = runNewRegisterCommand(*tree, db.nodePath("\\Cab"));
    // Skipped archives do not make the pass a failed one, so the name must not end in the error
    // suffix.
    QVERIFY(!name.empty() && name.find("_error") == std::string::npos);
    // Two, because notes.txt was registered normally and just the two false archives were skipped.
    // One of them is looked for in the message itself and the other in its details.
    QVERIFY2(text.startsWith("Some paths could not be read and were skipped.\nPaths skipped: 2\n"),
             qPrintable(text));
    const QString reason = ": The archive cannot be opened; its contents are not registered.";
    QVERIFY2(text.contains(q(source.path()) + "/fake.zip" + reason), qPrintable(text));
    QVERIFY2(details.contains(q(source.path()) + "/other.zip" + reason), qPrintable(details));
    QVERIFY(help);
    QVERIFY(contains(velmor::test::readFile(db.diskPath("Cab/" + name)), "error_type=none"));
  }

  void ftpLocationRegistersWithTheAccountAndNeverKeepsThePassword() {
    UiSandbox sandbox;
    velmor::test::BrowserDatabase db;
    db.cabinet("Cab");
    velmor::test::TempDir served;
    QDir().mkpath(q(served.path() + "/pub/docs"));
    velmor::test::writeFile(served.path() + "/pub/docs/readme.txt", "hello");
    velmor::test::FtpTestServer server(served.path(), "--user alice --password s3cret");
    MainDoc doc;
    doc.open(db.home());
    MainView tree(doc);
    tree.refill();
    tree.selectByNodePath(db.nodePath("\\Cab"));

    struct Case {
      const char* password;
      const char* suffix;
      int messages;
    };
    // The same location twice: with the right password the pass ends without a message, with the
    // wrong one it gives one message and a volume whose name ends in _error.
    for (const Case& c : {Case{"s3cret", "", 0}, Case{"wrong", "_error", 1}}) {
      const QString password = c.password;
      confirmNewRegister(q(server.url("/pub")));
      // Both answers are armed before the command starts. The account dialog opens over the
      // register dialog, and each wait picks out its own type.
      whenModal<FtpAccountDialog>([password](FtpAccountDialog* account) {
        account->findChild<QComboBox*>("userName_1270")->setEditText("alice");
        account->findChild<QLineEdit*>("password_1269")->setText(password);
        account->findChild<QPushButton*>("ok_1")->click();
      });
      MessageBoxAnswerer answer(QMessageBox::Ok);
      const std::string name = runNewRegisterCommand(tree, db.nodePath("\\Cab"));
      // For the right password the name need only contain an underscore; that the pass went well
      // is shown by error_type=none further down and by the absence of messages.
      QVERIFY2(c.suffix[0] ? name.ends_with(c.suffix) : name.find('_') != std::string::npos,
               name.c_str());
      QCOMPARE(answer.texts.size(), c.messages);
      const std::string volume = velmor::test::readFile(db.diskPath("Cab/" + name));
      // Holds for both cases: a failed login also leaves a volume file, and neither password may
      // appear in it.
      QVERIFY(contains(volume, "device_type=ftp"));
      QVERIFY(!contains(volume, "s3cret") && !contains(volume, "wrong"));
      if (c.messages == 0)
        QVERIFY(contains(volume, "readme.txt:") && contains(volume, "error_type=none"));
      if (c.messages != 0) QVERIFY(!answer.texts[0].contains(password));
      // A pass leaves its new volume selected, so the cabinet is selected again for the next
      // round.
      tree.selectByNodePath(db.nodePath("\\Cab"));
    }
    QVERIFY(!contains(sandbox.readProfile(), "s3cret"));
  }

  void cancelLeavesAVolumeNamedCancel() {
    UiSandbox sandbox;
    velmor::test::BrowserDatabase db;
    db.cabinet("Cab");
    velmor::test::TempDir source;
    velmor::test::writeFile(source.path() + "/a.txt", "a");
    MainDoc doc;
    doc.open(db.home());
    QWidget frame;
    MainView* tree = new MainView(doc, &frame);
    frame.show();
    tree->refill();
    tree->selectByNodePath(db.nodePath("\\Cab"));
    confirmNewRegister(q(source.path()));
    bool ownerDisabled = false;
    // Cancels as soon as the dialog is visible, since the source holds a single one-byte file and
    // the pass would soon be over. The owner's state is noted here, because after the command
    // returns the frame is enabled again.
    whenScanning([&ownerDisabled, &frame](ScanDialog* scan) {
      ownerDisabled = !frame.isEnabled();
      scan->findChild<QPushButton*>("cancel_2")->click();
    });
    const std::string name = runNewRegisterCommand(*tree, db.nodePath("\\Cab"));
    QVERIFY(ownerDisabled);
    QVERIFY(frame.isEnabled());
    // A cancelled pass keeps its volume: it is named for the cancel, records it as its error type
    // and is selected like a finished one.
    QVERIFY2(name.ends_with("_cancel"), name.c_str());
    QVERIFY(contains(velmor::test::readFile(db.diskPath("Cab/" + name)), "error_type=cancel"));
    QCOMPARE(tree->selectedNodePath(), db.nodePath("\\Cab\\" + name));
  }

  void droppedPathsOpenTheDialogOncePerPathAfterTheDrop() {
    UiSandbox sandbox;
    velmor::test::BrowserDatabase db;
    db.cabinet("Cab");
    velmor::test::TempDir source;
    const QStringList paths = {q(source.path()), q(source.path()) + "/a:b.zip",
                               q(source.path()) + "/c d"};
    MainDoc doc;
    doc.open(db.home());
    MainView tree(doc);
    tree.refill();

    QStringList shown;
    // whenModal acts once, so the answer arms itself again for the next dialog: after the first
    // and second path, but not after the third, which leaves no timer running. It refers to itself
    // and to `shown`, so both must live until the last dialog has been answered, which the
    // QTRY_COMPARE below waits for.
    std::function<void(NewRegisterDialog*)> answer = [&](NewRegisterDialog* dialog) {
      shown << dialog->findChild<HistoryCombo*>("devicePath_1167")->currentText();
      dialog->findChild<QPushButton*>("cancel_2")->click();
      if (shown.size() < paths.size()) whenModal<NewRegisterDialog>(answer);
    };
    whenModal<NewRegisterDialog>(answer);
    // Queues the request and returns. The dialogs open one after another once the event loop runs,
    // in the order of the calls.
    for (const QString& path : paths) requestRegistration(tree, db.nodePath("\\Cab"), path);
    QVERIFY(shown.isEmpty());  // nothing opens while the drop is being handled
    QTRY_COMPARE(shown, paths);
    // All three dialogs were cancelled, so nothing was written into the cabinet.
    QVERIFY(QDir(q(db.diskPath("Cab"))).entryList(QDir::Files).isEmpty());
  }

  void jobDiskRegistersIntoTheSelectedCabinetOrSaysWhy() {
    UiSandbox sandbox;
    velmor::test::BrowserDatabase db;
    db.cabinet("Cab");
    velmor::test::TempDir source;
    velmor::test::writeFile(source.path() + "/a.txt", "a");
    MainDoc doc;
    doc.open(db.home());
    MainView tree(doc);
    tree.refill();
    tree.selectByNodePath(db.nodePath("\\Cab"));

    JobDiskRequest job;
    // A path that does not exist is refused with the register dialog's own message, and `name`
    // stays empty.
    job.devicePath = source.path() + "/missing";
    std::string name;
    MessageBoxAnswerer refused(QMessageBox::Ok);
    QCOMPARE(registerJobDisk(tree, job, name).code(), velmor::StatusCode::Refused);
    QTRY_COMPARE(refused.texts.size(), 1);
    QCOMPARE(refused.texts[0], QString("The path does not exist."));
    QVERIFY(name.empty());

    job.devicePath = source.path();
    // The same request with a path that exists. No register dialog is answered here, so a job disk
    // has to be registered without asking.
    QVERIFY(registerJobDisk(tree, job, name).ok());
    QVERIFY(contains(velmor::test::readFile(db.diskPath("Cab/" + name)), "a.txt:"));
    QVERIFY(
        tree.findChildNode(name).isValid());  // the cabinet stays selected, the volume is its child
    // Unlike New One Register, a job disk does not move the selection to the new volume.
    QCOMPARE(tree.selectedNodePath(), db.nodePath("\\Cab"));
  }

  void theMainWindowOffersTheCommands() {
    UiSandbox sandbox;
    const QString home = velmor::test::makeCabinetDatabase(sandbox.path());
    velmor::test::TempDir source;
    velmor::test::writeFile(source.path() + "/a.txt", "a");
    auto app = sandbox.start({home});
    MainFrame& frame = *app->frame();
    MainView* tree = frame.treeView();
    QVERIFY(tree->selectByNodePath("\\DATABASE\\Cabinet B"));
    tree->setFocus();

    // New One Register from the menu: the window is disabled and refuses to close during the pass.
    confirmNewRegister(q(source.path()));
    bool disabled = false, busy = false;
    // Noted while the pass runs and checked after it, because the frame is enabled again and its
    // busy count is back to 0 by the time runCommand() returns.
    whenScanning([&](ScanDialog*) {
      disabled = !frame.isEnabled();
      busy = frame.busyCount() > 0;
    });
    frame.runCommand(kCmdNewOneRegister);
    QVERIFY(disabled && busy);
    QVERIFY(frame.isEnabled());
    QCOMPARE(frame.busyCount(), 0);
    // runCommand() does not hand back the volume's name, so it is read from disk. The size check
    // makes sure the one file found is the volume just registered.
    const QStringList volumes = QDir(home + "/Cabinet B").entryList(QDir::Files);
    QCOMPARE(volumes.size(), 1);
    QCOMPARE(tree->selectedNodePath(), "\\DATABASE\\Cabinet B\\" + volumes[0].toStdString());

    // The command blocks until the dialog is closed. Closing it also writes its section to the
    // profile, which is checked next.
    whenModal<ArchiverDllsDialog>(
        [](ArchiverDllsDialog* dialog) { dialog->findChild<QPushButton*>("close_2")->click(); });
    frame.runCommand(kCmdArchiverDlls);
    QVERIFY(contains(sandbox.readProfile(), "[ArchiverDllDialog]"));
  }

  void importCopiesVolumesAndReportsTheRest() {
    UiSandbox sandbox;
    velmor::test::BrowserDatabase db;
    db.cabinet("Cab");
    db.cabinet("Other");
    velmor::test::VolumeContents contents;
    contents.folders[""] = {velmor::test::fileEntry("a.txt", 1)};
    QVERIFY(db.volume("Other/vol.dat", contents));
    velmor::test::writeFile(db.diskPath("Other/plain.txt"), "not a volume\n");
    MainDoc doc;
    doc.open(db.home());
    QWidget frame;
    MainView* tree = new MainView(doc, &frame);
    tree->refill();

    const QString vol = q(db.diskPath("Other/vol.dat"));
    const QString plain = q(db.diskPath("Other/plain.txt"));
    MessageBoxAnswerer answer(QMessageBox::Ok);
    // One list covers three outcomes: the first copy keeps the name vol.dat, the plain text file
    // is reported and passed over, and the second copy of the same volume gets _2 instead of
    // replacing the first. The result is the name of the last volume imported.
    QCOMPARE(importFiles(*tree, db.nodePath("\\Cab"), {vol, plain, vol}), std::string("vol.dat_2"));
    QTRY_COMPARE(answer.texts.size(), 1);
    QCOMPARE(answer.texts[0], "This file is not a database. Skipped.\n\n" + plain);
    QCOMPARE(answer.icons[0], QMessageBox::Critical);
    QVERIFY(QFileInfo::exists(q(db.diskPath("Cab/vol.dat"))));
    QVERIFY(QFileInfo::exists(q(db.diskPath("Cab/vol.dat_2"))));
    QCOMPARE(tree->selectedNodePath(), db.nodePath("\\Cab\\vol.dat_2"));

    // The picker opens where the last import picked from.
    sandbox.writeProfile("[volumeImportDialog]\nfolder_path=\"" + db.diskPath("Other") + "\"\n");
    // Created before the import command, which blocks in the picker. The check refuses a picker
    // with the wrong title or starting folder, so the failure text says which of the two was
    // wrong.
    FilePickerDriver pick(vol, [vol](QFileDialog* picker) {
      if (picker->windowTitle() != "Import") return "picker titled " + picker->windowTitle();
      if (picker->directory().absolutePath() != QFileInfo(vol).absolutePath())
        return "picker opened in " + picker->directory().absolutePath();
      return QString();
    });
    const std::string imported = runImportCommand(*tree, db.nodePath("\\Cab"));
    QVERIFY2(pick.failure.isEmpty(), qPrintable(pick.failure));
    // vol.dat and vol.dat_2 are already in the cabinet from the first import, so this copy takes
    // the next free number.
    QCOMPARE(imported, std::string("vol.dat_3"));
    QVERIFY(contains(sandbox.readProfile(), "folder_path=\"" + db.diskPath("Other") + "\""));
  }

  void importOfWindowsFilesTellsTheConversion() {
    UiSandbox sandbox;
    velmor::test::BrowserDatabase db;
    db.cabinet("Cab");
    db.cabinet("Other");
    const std::string script =
        std::string(VELMOR_SOURCE_DIR) + "/tests/fixtures/make_cp932_volume.py";
    // The script writes two files: the Windows volume to import and the text expected after its
    // conversion, so the last check can compare the whole file byte for byte.
    QCOMPARE(velmor::test::runShell("python3 '" + script + "' '" + db.diskPath("Other/win.vol") +
                                    "' '" + db.diskPath("expected") + "'"),
             0);
    // A volume file whose texts are Latin-1: neither UTF-8 nor CP932.
    velmor::test::writeFile(
        db.diskPath("Other/latin.vol"),
        "#v1.1.0...........\r\n\r\n[VOLUME]\r\nlabel=caf\xe9 na\xefve \xe0 la\r\n"
        "[REGISTER]\r\ndevice=/x\r\n[dir:\\:1]\r\n 1=r\xe9sum\xe9.txt:1:0:0:0:20:0:0\r\n"
        " 2=d\xe9j\xe0 vu.txt:1:0:0:0:20:0:0\r\n");
    MainDoc doc;
    doc.open(db.home());
    QWidget frame;
    MainView* tree = new MainView(doc, &frame);
    tree->refill();
    const QString win = q(db.diskPath("Other/win.vol"));
    const QString latin = q(db.diskPath("Other/latin.vol"));
    MessageBoxAnswerer answer(QMessageBox::Ok, 2);
    // The Latin-1 file comes second in the list but its warning is message 0: it is raised while
    // the files are being copied, and the count of converted files follows as a summary at the
    // end.
    QCOMPARE(importFiles(*tree, db.nodePath("\\Cab"), {win, latin}), std::string("latin.vol"));
    QTRY_COMPARE(answer.texts.size(), 2);
    QCOMPARE(answer.icons[0], QMessageBox::Warning);
    QCOMPARE(answer.texts[0],
             "This file is neither UTF-8 nor in the Japanese Windows code page (CP932). "
             "Imported as it is.\n\n" +
                 latin);
    QCOMPARE(answer.icons[1], QMessageBox::Information);
    QCOMPARE(answer.texts[1],
             QString("1 volume files written on Windows were converted from the Japanese code page "
                     "(CP932) to UTF-8; 1 byte sequences that could not be converted are kept as "
                     "|xx escapes."));
    // Besides the right characters, this covers the sequence kept as an escape and all the text
    // that needed no conversion.
    QCOMPARE(velmor::test::readFile(db.diskPath("Cab/win.vol")),
             velmor::test::readFile(db.diskPath("expected")));
  }

  void archiverListShowsEveryRowOfTheTable() {
    UiSandbox sandbox;
    // A column hidden in the profile stays hidden and keeps its values.
    sandbox.writeProfile(
        "[ArchiverDllDialog]\ndll_list_column_module_time_show_yes=0\n"
        "dll_list_column_module_path_width=300\n");
    {
      ArchiverDllsDialog dialog;
      QCOMPARE(dialog.windowTitle(), QString("Archiver DLLs"));
      QVERIFY(dialog.findChild<QPushButton*>("close_2") &&
              dialog.findChild<QPushButton*>("help_57670"));
      QTableView* list = dialog.findChild<QTableView*>("archiverList_1030");
      auto* model = qobject_cast<ArchiverRowModel*>(list->model());
      // One row for each entry of the archiver table, with none left out, such as a type whose
      // library could not be found.
      QCOMPARE(model->rowCount(), int(archiverRows().size()));
      QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QString("module location"));
      // Column 4 is the module time hidden in the profile written above, and column 3 the location
      // given a width of 300.
      QVERIFY(list->isColumnHidden(4));
      QCOMPARE(list->columnWidth(3), 300);
      QStringList extensions;
      for (int r = 0; r < model->rowCount(); ++r) extensions << model->rowTexts(r)[0];
      QCOMPARE(extensions.mid(0, 5), QStringList({".zip", ".lzh", ".cab", ".rar", ".tar"}));
      const QStringList zip = model->rowTexts(0);
      QVERIFY2(zip[1].startsWith("libarchive.so"), qPrintable(zip[1]));
      QVERIFY2(QFileInfo::exists(zip[3]), qPrintable(zip[3]));
      // A version of three numbers such as 1.2.3 has two dots; columns 5 and 6 then both show it
      // with a fourth part added, 1.2.3.0.
      QVERIFY(zip[2].count('.') == 2 && zip[5] == zip[2] + ".0" && zip[6] == zip[5]);
      QVERIFY(!zip[4].isEmpty());  // set although its column is hidden
      // The rows for the tar family name the same library, each in a row of its own.
      for (int r = 5; r < 8; ++r) QCOMPARE(model->rowTexts(r)[3], model->rowTexts(4)[3]);
      dialog.show();
      // Changed while the dialog is open; the profile is read after the block ends, when the
      // destructor has run and the new width must have been saved.
      list->setColumnWidth(0, 55);
      saveShot(dialog, "archiver_dlls_dialog.png");
    }
    const std::string profile = sandbox.readProfile();
    QVERIFY(contains(profile, "dll_list_column_archiver_type_width=55"));
    // Saving must carry the hidden state over as well and not write the column back as shown.
    QVERIFY(contains(profile, "dll_list_column_module_time_show_yes=0"));
  }

  void japaneseTexts() {
    QTranslator shared, register_;
    QVERIFY(shared.load(":/i18n/velmor_ja.qm"));
    QVERIFY(register_.load(":/i18n/velmor_ja_register.qm"));
    // Translators apply to the whole application, so they are installed before the dialogs take
    // their texts and removed at the end, to leave the English texts other tests compare with.
    QCoreApplication::installTranslator(&shared);
    QCoreApplication::installTranslator(&register_);
    UiSandbox sandbox;
    RegistrationRequest request;
    NewRegisterDialog dialog(request);
    QCOMPARE(dialog.windowTitle(), QString("ディスク新規登録"));
    ArchiverDllsDialog list;
    QCOMPARE(list.windowTitle(), QString("アーカイバDLL"));
    list.show();
    saveShot(list, "archiver_dlls_dialog_ja.png");
    QTranslator formats;
    QVERIFY(formats.load(":/i18n/velmor_ja_formats.qm"));
    QCoreApplication::installTranslator(&formats);
    // The number is filled in after the lookup, so the key is the text with %1 in it, and the
    // Japanese sentence decides where the number goes.
    QCOMPARE(uiText("%1 encrypted archive members were listed by name.").arg(3),
             QString("暗号化されたアーカイブのメンバー 3 個を名前だけ登録しました。"));
    QVERIFY(uiText(velmor::kTextUnknownEncoding).startsWith(QString("このファイルは UTF-8 でも")));
    // Removed early, so the checks below show that the column title and the path message come from
    // the two translators still installed.
    QCoreApplication::removeTranslator(&formats);
    QCOMPARE(list.findChild<QTableView*>()->model()->headerData(1, Qt::Horizontal).toString(),
             QString("DLL名"));
    QCOMPARE(uiText("The path does not exist."), QString("そのパスは存在しません。"));
    QCoreApplication::removeTranslator(&register_);
    QCoreApplication::removeTranslator(&shared);
  }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(RegisterDialogsTest)
#include "register_dialogs_test.moc"
