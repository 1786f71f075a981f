// The registration commands of the window: New One Register (from the menu, the tree, the volume
// list and files dropped from the desktop), a job file's "disk_new", and Import. Each runs the core
// operation and then brings the tree up to date: the new volume is inserted under its cabinet and,
// for New One Register, selected with its label open for renaming.
#pragma once

#include <QStringList>
#include <string>

#include "register/registration.h"

class QWidget;

namespace velmor {

class MainDoc;
class MainView;
struct JobDiskRequest;

// Runs a checked request into the cabinet at cabinetNodePath with the Scanning dialog over the
// window of `owner` (disabled meanwhile), then shows the run's message when it failed. Returns the
// volume's final name ("..._cancel", "..._error" when it did not complete; empty when request.path
// is empty) and its status in `status`. The tree, when given, announces the pass as a long
// operation (busyChanged) and gets the new node.
std::string registerWithProgress(QWidget* owner, MainDoc& doc, MainView* tree,
                                 const std::string& cabinetNodePath, RegistrationRequest& request,
                                 Status& status);

// New One Register into the cabinet: the dialog (offering initialPath, stored form, when not
// empty), the run, then the new volume selected with its label being edited. Returns the name,
// empty when the dialog was cancelled.
std::string runNewRegisterCommand(MainView& tree, const std::string& cabinetNodePath,
                                  const std::string& initialPath = std::string());

// A file or folder dropped or pasted from the desktop on a cabinet (a real path): New One Register
// offering that path, run once the drop has returned. Requests made meanwhile wait their turn, so
// that three dropped paths open the dialog three times, one after the other. The tree must outlive
// the requests (a request for a tree that is gone is dropped).
void requestRegistration(MainView& tree, const std::string& cabinetNodePath,
                         const QString& diskPath);

// A job's "disk_new" into the tree's selected cabinet: the request check without a dialog (its
// refusals are owned by no window), then the run. Returns how the registration ended, Refused when
// the request was refused; the name of the new volume goes to nameOut.
Status registerJobDisk(MainView& tree, const JobDiskRequest& job, std::string& nameOut);

// Import into the cabinet: the file picker (opening in the folder of the last import), then every
// chosen file in order. Returns the name of the last volume imported, empty when none was.
std::string runImportCommand(MainView& tree, const std::string& cabinetNodePath);
// The same for files already chosen (real paths): volume files are copied under free names and
// inserted in the tree, the last one selected; every other file is reported and skipped.
std::string importFiles(MainView& tree, const std::string& cabinetNodePath,
                        const QStringList& paths);

}  // namespace velmor
