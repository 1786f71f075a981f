// New One Register, the job's disk_new and Import as the window runs them.
#include "ui/register/register_command.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <deque>

#include "app/job_file.h"
#include "app/window_settings.h"
#include "platform/text.h"
#include "register/messages.h"
#include "register/source_hooks.h"
#include "store/import.h"
#include "store/main_doc.h"
#include "ui/browser/main_view.h"
#include "ui/common/help_book.h"
#include "ui/common/ui_text.h"
#include "ui/register/new_register_dialog.h"
#include "ui/register/scan_dialog.h"

namespace velmor {

namespace {

// A message of the core in the user's language; a text the translation does not know (a source's
// error text with a path after it) as it is. The system's reason of a failed write follows the
// message in brackets on a line of its own and stays as the system gives it.
QString messageText(const std::string& message) {
  // Only a text that ends in a closing bracket is split, at the first line break followed by an
  // opening one. From "Cannot write", a line break and "(disk full)", the first part is translated
  // and the rest is appended with its line break. back() is reached only after a match, so it is
  // not called on an empty text.
  const size_t reason = message.find("\n(");
  if (reason != std::string::npos && message.back() == ')')
    return QCoreApplication::translate("Velmor", message.substr(0, reason).c_str()) +
           QString::fromStdString(message.substr(reason));
  return QCoreApplication::translate("Velmor", message.c_str());
}

// Builds the setup of one run from the config file in the program folder and gives the source
// hooks a function that translates their texts. registerWithProgress calls it for each run, so the
// config is loaded anew each time.
RegistrationSetup windowSetup() {
  RegistrationSetup setup;
  VolumeNewConfig config;
  config.load(
      SettingsSource::file(storedNameOf(uiProgramFolder()) + "/" + VolumeNewConfig::kFileName));
  setup.stableMode = config.modeStable;
  attachSourceHooks(setup, [](const char* english) { return uiText(english).toStdString(); });
  return setup;
}

// Shows errors and warnings at once, while the import is still going on, but only gathers names
// and conversion counts; importFiles reads those after the import has returned.
class WindowImportReporter : public ImportReporter {
public:
  explicit WindowImportReporter(QWidget* owner) : owner_(owner) {}
  void showError(const std::string& text) override {
    // The core's English sentence, an empty line and the path.
    QString shown = QString::fromStdString(text);
    const QString english = QString::fromLatin1(kTextNotDatabase);
    // Only the leading sentence is replaced by its translation, and the path after it stays. A
    // text that starts otherwise is shown as it came.
    if (shown.startsWith(english)) shown.replace(0, english.size(), uiText(kTextNotDatabase));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Velmor"), shown, QMessageBox::Ok,
                    owner_);
    box.setObjectName("importMessage");
    box.exec();
  }
  void showWarning(const std::string& text) override {
    // The core's English sentence, an empty line and the path; the file was imported.
    QString shown = QString::fromStdString(text);
    const QString english = QString::fromLatin1(kTextUnknownEncoding);
    if (shown.startsWith(english)) shown.replace(0, english.size(), uiText(kTextUnknownEncoding));
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Velmor"), shown, QMessageBox::Ok, owner_);
    box.setObjectName("importWarning");
    box.exec();
  }
  void imported(const std::string&, const std::string& name) override { names.push_back(name); }
  void converted(const std::string&, const std::string&, uint64_t unmappable) override {
    // Files are counted and sequences added up: two files with 3 and 4 unmappable sequences give 2
    // and 7.
    ++convertedFiles;
    unmappableSequences += unmappable;
  }
  std::vector<std::string> names;
  uint64_t convertedFiles = 0;
  uint64_t unmappableSequences = 0;

private:
  QWidget* owner_;
};

}  // namespace

// Runs one registration under the scan dialog, shows what came of it and adds the new volume to
// the tree. tree and owner may be null: without a tree there is no busy signal and no new node,
// without an owner the message box has no parent.
std::string registerWithProgress(QWidget* owner, MainDoc& doc, MainView* tree,
                                 const std::string& cabinetNodePath, RegistrationRequest& request,
                                 Status& status) {
  // Set first, so that the return for an empty path reports done and not an old value of the
  // caller.
  status = Status::done();
  if (request.path.empty()) return std::string();
  const RegistrationSetup setup = windowSetup();
  std::string name;
  Status result;
  // The frame counts the pass as a long operation and refuses to close meanwhile (a job's "exit"
  // may arrive during one).
  if (tree) emit tree->busyChanged(1);
  std::vector<SkippedPath> skipped;
  size_t skippedCount = 0;
  {
    // The inner scope destroys the scan dialog before the messages below appear, so the skipped
    // paths are copied out of it first.
    ScanDialog progress(owner);
    result = registerIntoCabinet(doc, cabinetNodePath, request, progress, setup, name);
    skipped = progress.skippedPaths();
    skippedCount = progress.skippedCount();
  }
  // Balances the +1 above; a return placed between the two would leave the frame counting a
  // running operation.
  if (tree) emit tree->busyChanged(-1);
  showSkippedPaths(owner, skipped, skippedCount);
  if (!result.message().empty()) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Velmor"), messageText(result.message()),
                    QMessageBox::Ok, owner ? owner->window() : nullptr);
    box.setObjectName("registerMessage");
    box.exec();
  }
  // The message and the name are looked at separately, so a run that gives both shows its message
  // and still adds the volume.
  if (tree && !name.empty()) tree->addChild(cabinetNodePath, name);
  status = std::move(result);
  return name;
}

// Asks for the request, runs it, then selects the new volume and starts renaming it. An empty
// result stands both for a cancelled dialog and for a run that gave no name.
std::string runNewRegisterCommand(MainView& tree, const std::string& cabinetNodePath,
                                  const std::string& initialPath) {
  RegistrationRequest request;
  request.path = initialPath;
  {
    // The dialog keeps a reference to request, so request is declared outside this scope and
    // outlives it.
    NewRegisterDialog dialog(request, tree.window());
    if (dialog.exec() != QDialog::Accepted) return std::string();
  }
  Status status;  // the run has shown its own messages
  const std::string name =
      registerWithProgress(&tree, tree.document(), &tree, cabinetNodePath, request, status);
  // The count is read from the request after the run, which takes it by reference and can change
  // it.
  if (request.encryptedMembers != 0) {
    QMessageBox box(
        QMessageBox::Information, QStringLiteral("Velmor"),
        uiText("%1 encrypted archive members were listed by name.").arg(request.encryptedMembers),
        QMessageBox::Ok, tree.window());
    box.setObjectName("registerEncrypted");
    box.exec();
  }
  // Renaming starts only when the new node could be selected. Cabinet \Music and name Disc1 give
  // the node path \Music\Disc1.
  if (!name.empty() && tree.selectByNodePath(cabinetNodePath + "\\" + name)) tree.startRename();
  return name;
}

namespace {

// One waiting request. The texts are copies because the caller has returned by the time they are
// used, and the QPointer becomes null when the tree is destroyed, so such a request is dropped.
struct PendingRegistration {
  QPointer<MainView> tree;
  std::string cabinet;
  QString path;
};

// One queue serves all trees. It has no lock, so requests must come from the GUI thread.
std::deque<PendingRegistration>& pendingRegistrations() {
  static std::deque<PendingRegistration> queue;
  return queue;
}

// Stays true from the scheduling until the queue is empty, not just until the timer fires; a
// request made while a dialog is open therefore starts no second timer.
bool& flushScheduled() {
  static bool scheduled = false;
  return scheduled;
}

// Runs the waiting requests in order; the dialogs of one run their own event loops, so requests
// made meanwhile join the queue instead of opening a second dialog.
void flushRegistrations() {
  std::deque<PendingRegistration>& queue = pendingRegistrations();
  while (!queue.empty()) {
    PendingRegistration next = std::move(queue.front());
    // The entry leaves the queue before its dialogs run, so the queue holds only requests that
    // still wait, including those added meanwhile.
    queue.pop_front();
    if (next.tree) runNewRegisterCommand(*next.tree, next.cabinet, storedNameOf(next.path));
  }
  flushScheduled() = false;
}

}  // namespace

// Queues the request and returns at once. The zero timer opens the dialog from the event loop,
// after the caller's own event handling has ended.
void requestRegistration(MainView& tree, const std::string& cabinetNodePath,
                         const QString& diskPath) {
  pendingRegistrations().push_back({&tree, cabinetNodePath, diskPath});
  if (flushScheduled()) return;
  flushScheduled() = true;
  QTimer::singleShot(0, &flushRegistrations);
}

// Registers without the New One Register dialog: the options come from the job and the cabinet is
// the node selected in the tree, so a cabinet must be selected beforehand. nameOut is cleared
// first and stays empty on a refusal.
Status registerJobDisk(MainView& tree, const JobDiskRequest& job, std::string& nameOut) {
  nameOut.clear();
  // Read once at the start, so a selection that changes while dialogs are open does not send the
  // volume elsewhere.
  const std::string cabinet = tree.selectedNodePath();
  if (!tree.isCabinet()) {
    WindowRequestAsker(nullptr).showRefusal(kMsgPathMissing);
    return Status::refused(kMsgPathMissing);
  }
  RegistrationRequest request =
      requestOfJob(job, requestPathOf(QString::fromStdString(job.devicePath)));
  WindowRequestAsker asker(nullptr);
  // Whatever kind of failure the check gives, the job receives a refusal with the same message.
  if (Status checked = checkRequest(request, asker); !checked.ok())
    return Status::refused(checked.message());
  Status status;
  nameOut = registerWithProgress(&tree, tree.document(), &tree, cabinet, request, status);
  return status;
}

// Imports the files first and updates the tree afterwards, from the names the reporter gathered.
// The result is the name importVolumeFiles returns; when it is empty the selection stays as it
// was.
std::string importFiles(MainView& tree, const std::string& cabinetNodePath,
                        const QStringList& paths) {
  std::vector<std::string> sources;
  for (const QString& path : paths) sources.push_back(storedNameOf(path));
  WindowImportReporter reporter(tree.window());
  std::string last;
  {
    // Qt keeps override cursors on a stack, so this call needs its matching restore; a return in
    // between would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    last = importVolumeFiles(tree.document(), cabinetNodePath, sources, reporter);
    QApplication::restoreOverrideCursor();
  }
  if (reporter.convertedFiles != 0) {
    QMessageBox box(
        QMessageBox::Information, QStringLiteral("Velmor"),
        uiText("%1 volume files written on Windows were converted from the Japanese code page "
               "(CP932) to UTF-8; %2 byte sequences that could not be converted are kept as |xx "
               "escapes.")
            .arg(reporter.convertedFiles)
            .arg(reporter.unmappableSequences),
        QMessageBox::Ok, tree.window());
    box.setObjectName("importConverted");
    box.exec();
  }
  // The nodes must be in the tree before the last one can be selected by its path.
  for (const std::string& name : reporter.names) tree.addChild(cabinetNodePath, name);
  if (!last.empty()) tree.selectByNodePath(cabinetNodePath + "\\" + last);
  return last;
}

std::string runImportCommand(MainView& tree, const std::string& cabinetNodePath) {
  VolumeImportDialogSettings settings;
  settings.load();
  // The remembered folder, or the folder part of it when it names no folder any more.
  QString folder = realNameText(settings.folderPath);
  if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
    // /data/old becomes /data; /old has its slash at 0 and a name without a slash gives -1, and
    // both become the root. Only one level is removed, and the result is not tested again.
    const int slash = folder.lastIndexOf(QLatin1Char('/'));
    folder = slash <= 0 ? QStringLiteral("/") : folder.left(slash);
  }

  QFileDialog picker(tree.window(), uiText("Import"), folder);
  picker.setObjectName("importDialog");
  picker.setFileMode(QFileDialog::ExistingFiles);
  picker.setNameFilters({uiText("Velmor Volume Database(*.*)"), uiText("All (*.*)")});
  picker.selectNameFilter(uiText("Velmor Volume Database(*.*)"));
  if (picker.exec() != QDialog::Accepted || picker.selectedFiles().isEmpty()) return std::string();
  const QStringList files = picker.selectedFiles();
  // Saved before the import starts, so the folder is remembered even when the files turn out not
  // to be importable.
  settings.folderPath = storedNameOf(QFileInfo(files.front()).absolutePath());
  settings.save();
  return importFiles(tree, cabinetNodePath, files);
}

}  // namespace velmor
