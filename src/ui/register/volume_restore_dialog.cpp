// The Volume Restore dialog, its progress window and the restore command.
#include "ui/register/volume_restore_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <memory>

#include "platform/mount_table.h"
#include "platform/text.h"
#include "register/check_request.h"
#include "register/floppy_image.h"
#include "register/raw_disk.h"
#include "register/source_messages.h"
#include "store/volume_doc.h"
#include "ui/common/dialog_buttons.h"
#include "ui/common/help_book.h"
#include "ui/common/history_combo.h"
#include "ui/common/ui_text.h"
#include "ui/register/scan_dialog.h"

namespace velmor {

namespace {

// The section and key under which loadHistory finds the remembered paths. Changing either would
// leave the paths saved so far unread.
constexpr char kSection[] = "volumeRestoreDialog";
constexpr char kHistory[] = "keyword_mru_";

QString fromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// Translates the text itself, so callers pass the untranslated message constants or a Status
// message as it is.
void showMessage(QWidget* owner, QMessageBox::Icon icon, const std::string& text) {
  QMessageBox box(icon, QStringLiteral("Velmor"), uiText(text.c_str()), QMessageBox::Ok, owner);
  box.setObjectName("restoreMessage");
  box.exec();
}

}  // namespace

VolumeRestoreDialog::VolumeRestoreDialog(MediumType mediumType, QWidget* parent) : QDialog(parent) {
  setObjectName("volumeRestoreDialog_168");
  setWindowTitle(uiText("Volume Restore"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(uiText("Mount a new media formatted."), this));
  auto* medium = new QLabel(uiText(mediumDisplayText(mediumType)), this);
  medium->setObjectName("mediaType_1168");
  layout->addWidget(medium);

  auto* prompt = new QLabel(uiText("Restore destination FD drive"), this);
  layout->addWidget(prompt);
  auto* row = new QHBoxLayout;
  path_ = new HistoryCombo(this);
  path_->setObjectName("devicePath_1167");
  path_->setMinimumContentsLength(40);
  prompt->setBuddy(path_);
  row->addWidget(path_, 1);
  auto* browse = new QPushButton(uiText("&browse..."), this);
  browse->setObjectName("browse_1125");
  connect(browse, &QPushButton::clicked, this, &VolumeRestoreDialog::browse);
  row->addWidget(browse);
  layout->addLayout(row);

  auto* warning = new QHBoxLayout;
  auto* stop = new QLabel(this);
  stop->setObjectName("stopIcon_1169");
  stop->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
  warning->addWidget(stop);
  warning->addWidget(
      new QLabel(uiText("All contents on this media will be overwritten and deleted."), this), 1);
  layout->addLayout(warning);

  QDialogButtonBox* buttons = makeDialogButtons(this, help_page::kVolumeRestore);
  // The shared button row is searched by object name, and the button found gets this dialog's own
  // name. The test covers a row without such a button.
  if (auto* help = buttons->findChild<QPushButton*>("help_9")) help->setObjectName("help_57670");
  layout->addWidget(buttons);

  // Has to run before the test for an empty field: a remembered path fills the field and so keeps
  // the default drive from replacing it.
  path_->loadHistory(kSection, kHistory);
  // Nothing remembered: offer the first removable medium that is mounted.
  if (path_->currentText().isEmpty()) path_->setEditText(fromUtf8(toRealName(defaultDrivePath())));
}

// Only leading blanks go; trailing ones stay, as they can belong to a file name: "  /dev/fd0"
// gives "/dev/fd0". For a text of blanks alone, first reaches the size and the result is empty.
QString VolumeRestoreDialog::devicePath() const {
  QString text = path_->currentText();
  int first = 0;
  while (first < text.size() && text[first].isSpace()) ++first;
  return text.mid(first);
}

void VolumeRestoreDialog::browse() {
  // Disk image files and device files both: a folder picker could not choose either.
  QFileDialog picker(this);
  picker.setFileMode(QFileDialog::ExistingFile);
  // QDir::System is what makes device files appear in the list; without it the picker would open
  // in /dev and not offer them.
  picker.setFilter(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
  const QString current = devicePath();
  // Starts beside the path already entered: "/mnt/images/a.img" opens "/mnt/images". A relative
  // path is resolved against the working directory.
  picker.setDirectory(current.isEmpty() ? QStringLiteral("/dev")
                                        : QFileInfo(current).absolutePath());
  if (picker.exec() == QDialog::Accepted && !picker.selectedFiles().isEmpty())
    path_->setEditText(picker.selectedFiles().first());
}

void VolumeRestoreDialog::accept() {
  // Saved before the check, so a path that is refused is remembered too and can be picked again
  // and corrected.
  path_->saveHistory();
  // The check works on the stored form, while the field holds the real name.
  const std::string path = toStoredName(devicePath().toStdString());
  if (!isRemovableRoot(path)) {
    showMessage(this, QMessageBox::Critical, kMsgRestorePath);
    path_->setFocus();
    // Returning without QDialog::accept() keeps the dialog open, so exec() gives Accepted only for
    // a path that passed the check.
    return;
  }
  QDialog::accept();
}

Status runRestoreCommand(QWidget* owner, const std::string& volumePath) {
  std::unique_ptr<VolumeDoc> doc = loadVolume(volumePath);
  // The null test must come first, because hasRestorableImage takes the document by reference. A
  // volume that did not load and one without an image get the same message.
  if (!doc || !hasRestorableImage(*doc)) {
    showMessage(owner, QMessageBox::Critical, kMsgNotArchived);
    return Status::failed(kMsgNotArchived);
  }
  VolumeRestoreDialog dialog(doc->mediumType, owner);
  if (dialog.exec() != QDialog::Accepted) return Status::cancelled();
  // The same conversion as in accept(), so the device written to is the path that was checked
  // there.
  const std::string device = toStoredName(dialog.devicePath().toStdString());

  Status status;
  {
    // One dialog serves both passes. The block destroys it before the outcome is shown, which
    // enables the owner's window again for the message box.
    ScanDialog progress(owner);
    // The two calls differ only in the flag: true for the pass that writes, false for the one that
    // verifies. The second runs only after the first succeeded, so a failed or cancelled write
    // keeps its own status for the message and the return value.
    status = restoreImage(volumePath, doc->mediumType, doc->archiveSize, device, true, progress);
    if (status.ok())
      status = restoreImage(volumePath, doc->mediumType, doc->archiveSize, device, false, progress);
  }
  if (status.ok())
    showMessage(owner, QMessageBox::Information, kMsgRestoreDone);
  else
    showMessage(owner, QMessageBox::Critical, status.message());
  return status;
}

}  // namespace velmor
