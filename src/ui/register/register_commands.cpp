// The registration commands on the main window.
#include "ui/register/register_commands.h"

#include "app/job_file.h"
#include "app/engine_options.h"
#include "store/main_doc.h"
#include "ui/app/main_frame.h"
#include "ui/app/velmor_app.h"
#include "ui/browser/main_view.h"
#include "ui/common/command_ids.h"
#include "ui/common/ui_text.h"
#include "ui/register/archiver_dlls_dialog.h"
#include "ui/register/new_register_dialog.h"
#include "ui/register/register_command.h"
#include "ui/register/update_volume_dialog.h"

namespace velmor {

namespace {

// The volume the last job registration made, for its "node_name".
std::string& lastJobVolume() {
  // Built on the first call and kept until the program ends, so the name outlives one job step:
  // registerDisk writes through this reference and renameNewVolume reads and replaces it.
  static std::string name;
  return name;
}

}  // namespace

void installRegisterCommands(MainFrame& frame) {
  // The handlers copy this pointer and ask for treeView() when the command runs, not when it is
  // installed.
  MainFrame* f = &frame;
  frame.setToolHandler(kCmdNewOneRegister, [f](const std::string& cabinet) {
    runNewRegisterCommand(*f->treeView(), cabinet);
  });
  frame.setToolHandler(
      kCmdImport, [f](const std::string& cabinet) { runImportCommand(*f->treeView(), cabinet); });
  frame.setToolHandler(kCmdArchiverDlls, [f](const std::string&) {
    ArchiverDllsDialog dialog(f);
    dialog.exec();
  });

  VelmorApp::JobRegistration job;
  job.registerDisk = [](const JobDiskRequest& request, MainFrame& target) {
    return registerJobDisk(*target.treeView(), request, lastJobVolume());
  };
  job.renameNewVolume = [](const std::string& name, MainFrame& target) {
    // Empty when no job registration has left a name, so there is no node to rename.
    if (lastJobVolume().empty()) return;
    const std::string stored = storedNameOf(QString::fromStdString(name));
    // The remembered name changes only when the tree took the new one, so a later rename still
    // looks for the name the node really has.
    if (target.treeView()->renameChild(lastJobVolume(), stored)) lastJobVolume() = stored;
  };
  job.updateDisk = [](const std::string& volume, const std::string& device, bool rehash,
                      MainFrame& target) {
    // The same test guards the menu command in runUpdateVolumeCommand; updateWithProgress itself
    // does not repeat it and simply splits the path it gets.
    if (!target.document().locate(volume).isVolume()) {
      WindowRequestAsker(nullptr).showRefusal(kMsgUpdateNotVolume);
      return Status::refused(kMsgUpdateNotVolume);
    }
    UpdateRequest request;
    request.volumeNodePath = volume;
    // An empty device goes on as an empty path, without passing through requestPathOf.
    request.path = device.empty() ? std::string() : requestPathOf(QString::fromStdString(device));
    request.rehash = rehash;
    UpdateSummary summary;
    // A job has no rows to show, so the compare hook is empty, and the summary is dropped when the
    // handler returns.
    return updateWithProgress(*target.treeView(), request, {}, summary);
  };
  VelmorApp::setJobRegistration(std::move(job));
}

}  // namespace velmor
