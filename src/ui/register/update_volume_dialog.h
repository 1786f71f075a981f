// Update Volume in the window: the dialog that asks for the medium's location (by default the
// device the volume was registered from) and whether to read every file again, and the run in the
// Scanning dialog. The command of the menus and the job's "disk_update" both end here.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "tools/volume_update.h"

class QCheckBox;
class QLineEdit;

namespace velmor {

class MainView;

class UpdateVolumeDialog : public QDialog {
  Q_OBJECT
public:
  // devicePath: the location offered (real form).
  UpdateVolumeDialog(const QString& volumeName, const QString& devicePath,
                     QWidget* parent = nullptr);

  QString path() const;
  bool rehash() const;
  void setRehash(bool on);

private:
  void browse();

  QLineEdit* path_ = nullptr;
  QCheckBox* rehash_ = nullptr;
};

// Called with the node paths of the old and the new file just before the new one replaces the
// old: the place to show the rows of what changed.
using UpdateCompareHook =
    std::function<void(const std::string& oldNodePath, const std::string& newNodePath)>;

// Runs the update of request.volumeNodePath in the Scanning dialog over the window of `tree`; an
// FTP volume asks for its account. A failure shows its message. On success the volume's node is
// filled anew and the selection kept. Ok when the volume was replaced, else why it was left as
// it was; summary tells what changed.
Status updateWithProgress(MainView& tree, UpdateRequest& request, const UpdateCompareHook& compare,
                          UpdateSummary& summary);

// The menu command on a volume node: the dialog, then the run. Returns updateWithProgress's
// answer, or Cancelled when the dialog was cancelled.
Status runUpdateVolumeCommand(MainView& tree, const std::string& volumeNodePath,
                              const UpdateCompareHook& compare, UpdateSummary& summary);

// The summary line of an update in the user's language.
QString updateSummaryLine(const UpdateSummary& summary);

}  // namespace velmor
