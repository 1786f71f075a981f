/*
 * Brings the program up and switches it between databases. The start sets the language first, then
 * picks the database, builds the frame, lets the subsystems install their commands, opens the
 * document, shows the window and finally runs a job file if the command line names one. The
 * document is owned here and lent to the frame by reference, so one document object serves each
 * database opened in turn. Job steps reach the window through a small host that forwards disk work
 * to handlers registered for the whole process.
 */
#include "ui/app/velmor_app.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include "app/job_file.h"
#include "app/recent_list.h"
#include "app/startup.h"
#include "platform/text.h"
#include "store/main_doc.h"
#include "ui/app/frame_tools.h"
#include "ui/browser/transfer_commands.h"
#include "ui/print/print_commands.h"
#include "ui/app/main_frame.h"
#include "ui/app/recent_databases.h"
#include "ui/browser/folder_view.h"
#include "ui/browser/main_view.h"
#include "ui/common/help_book.h"
#include "ui/common/ui_text.h"
#include "ui/register/register_commands.h"
#include "ui/tools/search_commands.h"

namespace velmor {

namespace {

// A static inside a function is built on first use, so the handlers can be set before any
// VelmorApp exists and do not depend on the order of static initialization.
VelmorApp::JobRegistration& registration() {
  static VelmorApp::JobRegistration value;
  return value;
}

// What a job file asks of the window.
class WindowJobHost : public JobHost {
public:
  explicit WindowJobHost(MainFrame& frame) : frame_(frame) {}
  void selectNode(const std::string& nodePath) override {
    frame_.treeView()->selectByNodePath(nodePath);
  }
  Status registerDisk(const JobDiskRequest& request) override {
    // Calling an empty handler would fail, so a job step without one is reported as refused.
    if (!registration().registerDisk) return Status::refused();
    return registration().registerDisk(request, frame_);
  }
  Status updateDisk(const std::string& volume, const std::string& device, bool rehash) override {
    if (!registration().updateDisk) return Status::refused();
    return registration().updateDisk(volume, device, rehash, frame_);
  }
  void renameNewVolume(const std::string& name) override {
    // There is no status to return here, so without a handler the step does nothing.
    if (registration().renameNewVolume) registration().renameNewVolume(name, frame_);
  }
  void refreshList() override {
    MainView* tree = frame_.treeView();
    frame_.currentList()->fill(tree->selectedNodePath(), tree->isCabinet());
  }
  // The zero timer puts the close off until events are processed again, so the window is not
  // closed from within the job's own call.
  void requestExit() override { QTimer::singleShot(0, &frame_, &QWidget::close); }

private:
  MainFrame& frame_;
};

std::vector<std::string> toStdArguments(const QStringList& arguments) {
  std::vector<std::string> out;
  for (const QString& argument : arguments) out.push_back(argument.toStdString());
  return out;
}

}  // namespace

void VelmorApp::setJobRegistration(JobRegistration value) { registration() = std::move(value); }
const VelmorApp::JobRegistration& VelmorApp::jobRegistration() { return registration(); }

VelmorApp::VelmorApp() : doc_(std::make_unique<MainDoc>()) {}

VelmorApp::~VelmorApp() {
  // The frame goes first, because it was built on a reference to the document and its texts come
  // from the translators removed below.
  frame_.reset();
  for (QTranslator* translator : translators_) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
  // The language is a global setting that outlives this object, so it is put back to the default.
  setUiLanguage(UiLanguage::English);
}

bool VelmorApp::japanese() const { return uiLanguage() == UiLanguage::Japanese; }

// The program's Japanese texts (one file per subsystem, all embedded) and Qt's own (standard
// buttons, file dialogs).
void VelmorApp::installTranslations() {
  QStringList files;
  for (const QString& name :
       QDir(QStringLiteral(":/i18n")).entryList({QStringLiteral("velmor_ja*.qm")}, QDir::Files))
    files << QStringLiteral(":/i18n/") + name;
  // Qt searches the translator installed last first, so its own texts come before the program's.
  // The file may be absent; load then fails and the entry is skipped.
  files << QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm");
  for (const QString& file : files) {
    auto* translator = new QTranslator;
    if (translator->load(file)) {
      QCoreApplication::installTranslator(translator);
      // Installing does not pass ownership to Qt; the destructor removes and deletes what is kept
      // here.
      translators_.push_back(translator);
    } else {
      delete translator;
    }
  }
}

bool VelmorApp::start(const QStringList& arguments, const QString& programFolderOverride) {
  initTextLocale();
  const std::string folder = programFolderOverride.isEmpty()
                                 ? programFolder()
                                 : toStoredName(programFolderOverride.toStdString());
  setUiProgramFolder(realNameText(folder));
  setHelpFolder(QString());

  // A parameter "-e" gives the English texts; otherwise a Japanese locale gives the Japanese ones.
  const CommandLine commandLine = parseCommandLine(toStdArguments(arguments));
  const UiLanguage language = chooseLanguage(commandLine.english);
  // The language has to be set before the frame is built, because the menus take their texts
  // through uiText once, while they are being made.
  setUiLanguage(language);
  QLocale::setDefault(language == UiLanguage::Japanese
                          ? QLocale(QLocale::Japanese, QLocale::Japan)
                          : QLocale(QLocale::English, QLocale::UnitedStates));
  if (language == UiLanguage::Japanese) installTranslations();

  std::vector<std::string> recent;
  {
    // The block ends this session before rememberDatabase opens another one on the same profile.
    SettingsSession profile(SettingsSource::profile());
    recent = loadRecentDatabases(profile);
  }
  const std::string home = resolveDatabasePath(commandLine, folder, recent);
  chosenDatabase_ = realNameText(home);

  frame_ = std::make_unique<MainFrame>(*doc_);
  connect(frame_.get(), &MainFrame::databaseRequested, this, &VelmorApp::openDatabase);
  // Renaming the top node moved the home folder: the recent list follows it.
  connect(frame_->treeView(), &MainView::databaseReopened, this, [this](const std::string& home) {
    rememberDatabase(realNameText(home));
    frame_->setRecentDatabases(recentDatabases());
  });
  // The windows each subsystem opens from the frame, one line per subsystem.
  installFrameTools(*frame_);
  installRegisterCommands(*frame_);
  installSearchCommands(*frame_);
  installTransferCommands(*frame_);
  installPrintCommands(*frame_);
  // The document is opened only now, when the frame's signals are connected and the subsystems
  // have installed their commands.
  doc_->open(home);
  rememberDatabase(chosenDatabase_);
  frame_->setRecentDatabases(recentDatabases());

  frame_->restoreLayout();
  frame_->show();
  // Paints at once instead of waiting for the event loop, so the window is visible while the tree
  // is being filled.
  frame_->repaint();
  frame_->databaseOpened();
  frame_->treeView()->refill();

  // The job comes last because its steps select nodes in the tree and fill the list from the
  // selected node, which needs the open database and the filled tree.
  if (commandLine.hasJob && !commandLine.jobPath.empty()) {
    WindowJobHost host(*frame_);
    JobRunner runner(resolveJobPath(toStoredName(commandLine.jobPath), folder));
    runner.run(host);
  }
  return true;
}

// Switches to another database in the existing frame, repeating the last steps of start in the
// same order: open, remember, then refill the views.
void VelmorApp::openDatabase(const QString& path) {
  // A relative path is resolved against the current directory and its dot parts are removed, so
  // one folder is not remembered under several spellings: from /data, "a/../b" becomes /data/b.
  const QString home = QDir::cleanPath(QDir::current().absoluteFilePath(path));
  doc_->open(storedNameOf(home));
  rememberDatabase(home);
  frame_->setRecentDatabases(recentDatabases());
  frame_->databaseOpened();
  frame_->treeView()->refill();
}

}  // namespace velmor
