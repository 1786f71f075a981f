// The Volume Restore dialog and the "Restore FD..." command: asks where the archived floppy image
// of a volume goes (a removable device, the medium root of one, or a disk image file), then writes
// it there and verifies it with a progress window, showing the outcome in a message box.
#pragma once

#include <QDialog>
#include <string>

#include "store/volume_file.h"

namespace velmor {

class HistoryCombo;

class VolumeRestoreDialog : public QDialog {
  Q_OBJECT
public:
  // mediumType: the archived medium type, shown by its display text.
  explicit VolumeRestoreDialog(MediumType mediumType, QWidget* parent = nullptr);

  // The destination as entered, leading blanks removed (real name).
  QString devicePath() const;
  // Takes the path into the history, and closes only when the path names a removable medium or a
  // floppy-sized image; otherwise says so and puts the focus on the path.
  void accept() override;

private:
  void browse();

  HistoryCombo* path_ = nullptr;
};

// "&Restore FD..." for the volume file at volumePath (stored form): refuses a volume without an
// image, asks the destination, restores and verifies, and shows how it ended. Returns the Status
// of the last pass run, Cancelled when the user cancelled the dialog.
Status runRestoreCommand(QWidget* owner, const std::string& volumePath);

}  // namespace velmor
