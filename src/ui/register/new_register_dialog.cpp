// The New One Register dialog, the FTP Account dialog and the window's side of the request check.
#include "ui/register/new_register_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/engine_options.h"
#include "platform/mount_table.h"
#include "platform/text.h"
#include "ui/common/dialog_buttons.h"
#include "ui/common/help_book.h"
#include "ui/common/history_combo.h"
#include "ui/common/ui_text.h"
#include "ui/common/window_frames.h"

namespace velmor {

namespace {

// Collects the location and options of a new volume and turns them into a checked request. The
// dialog's constructor fills the fields from the caller's request, the path history and the saved
// settings; accept() builds a copy of the request, runs the check on it, and only after success
// saves the settings and hands the copy back to the caller. WindowRequestAsker is the window side
// of that check, with message boxes for refusals and FtpAccountDialog for the account.
// requestPathOf turns the typed text into the path the check receives, and is also used for job
// requests.
QCheckBox* addCheck(QWidget* parent, QVBoxLayout* layout, const char* text, const char* name) {
  auto* box = new QCheckBox(uiText(text), parent);
  box->setObjectName(name);
  layout->addWidget(box);
  return box;
}

// findChild gives null when no button is called help_9; the names then stay as they are.
void renameHelpButton(QDialogButtonBox* buttons) {
  if (auto* help = buttons->findChild<QPushButton*>("help_9")) help->setObjectName("help_57670");
}

}  // namespace

FtpAccountDialog::FtpAccountDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("ftpAccountDialog_207");
  setDialogFrame(this);
  setWindowTitle(uiText("FTP Account"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  user_ = new QComboBox(this);
  user_->setObjectName("userName_1270");
  user_->setEditable(true);
  // With Qt's default policy, pressing Enter would add the typed name to the drop-down list.
  user_->setInsertPolicy(QComboBox::NoInsert);
  user_->setMinimumContentsLength(24);
  form->addRow(uiText("FTP user name"), user_);
  password_ = new QLineEdit(this);
  password_->setObjectName("password_1269");
  password_->setEchoMode(QLineEdit::Password);
  form->addRow(uiText("Password"), password_);
  layout->addLayout(form);
  layout->addWidget(new QLabel(
      uiText("Leave empty if user name and password not required by the FTP host."), this));
  QDialogButtonBox* buttons = makeDialogButtons(this, help_page::kFtpAccount);
  renameHelpButton(buttons);
  layout->addWidget(buttons);
}

QString FtpAccountDialog::user() const { return user_->currentText(); }
QString FtpAccountDialog::password() const { return password_->text(); }

void WindowRequestAsker::showRefusal(const std::string& message) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Velmor"), uiText(message.c_str()),
                  QMessageBox::Ok, owner_);
  box.setObjectName("registerRefusal");
  box.exec();
}

bool WindowRequestAsker::askFtpAccount(std::string& user, std::string& password) {
  FtpAccountDialog dialog(owner_);
  // After a cancel both strings keep what the caller had in them, so the caller must go by the
  // return value.
  if (dialog.exec() != QDialog::Accepted) return false;
  user = dialog.user().toStdString();
  password = dialog.password().toStdString();
  return true;
}

std::string requestPathOf(const QString& typed) {
  const std::string path = normaliseTypedPath(typed.toStdString());
  // An empty path is returned as it is; made absolute further down, it would turn into the current
  // folder.
  if (path.empty() || isFtpLocation(path)) return path;
  if (path.front() == '\\') return toStoredName(path);
  // Example: with the current folder /home/data, typing photos gives /home/data/photos, while
  // /mnt/cd is kept. absoluteFilePath does not remove "." or ".." parts from the result.
  const QString real = QString::fromStdString(path);
  return toStoredName(
      (QDir::isAbsolutePath(real) ? real : QDir::current().absoluteFilePath(real)).toStdString());
}

NewRegisterDialog::NewRegisterDialog(RegistrationRequest& request, QWidget* parent)
    : QDialog(parent), request_(request) {
  setObjectName("newRegisterDialog_163");
  setWindowTitle(uiText("Disk New One Register"));
  auto* layout = new QVBoxLayout(this);
  auto* prompt = new QLabel(uiText("Path to the disk or folder you want to register."), this);
  layout->addWidget(prompt);
  auto* row = new QHBoxLayout;
  path_ = new HistoryCombo(this);
  path_->setObjectName("devicePath_1167");
  path_->setMinimumContentsLength(48);
  prompt->setBuddy(path_);
  row->addWidget(path_, 1);
  auto* browse = new QPushButton(uiText("browse..."), this);
  browse->setObjectName("browse_1125");
  connect(browse, &QPushButton::clicked, this, &NewRegisterDialog::browse);
  row->addWidget(browse);
  layout->addLayout(row);
  layout->addWidget(
      new QLabel(uiText("Accepts archive files like zip. Accepts drag & drop."), this));

  // The kind of location follows from the path; these two stay hidden and are never read.
  auto* local = new QRadioButton(uiText("&Local drive or local network drive"), this);
  local->setObjectName("local_1133");
  local->hide();
  auto* ftp = new QRadioButton(uiText("&FTP"), this);
  ftp->setObjectName("ftp_1134");
  ftp->hide();

  subfolders_ = addCheck(this, layout, "&Subfolders include", "subfolders_1136");
  stepInto_ = addCheck(this, layout, "Arch&ive files step into", "stepInto_1138");
  selfExtracting_ = addCheck(this, layout, "Self &extracting archives also", "selfExtracting_1335");
  selfExtracting_->setContentsMargins(20, 0, 0, 0);
  digest_ =
      addCheck(this, layout, "&Check sum include. For better Compare accuracy", "digest_1137");
  image_ = addCheck(this, layout, "&Archive whole FD image. Can restore it keeping boot capability",
                    "image_1278");
  // Disabling the box leaves its tick alone, so accept() still reads and saves the self-extracting
  // choice while the box is grey.
  connect(stepInto_, &QCheckBox::clicked, this,
          [this](bool on) { selfExtracting_->setEnabled(on); });

  QDialogButtonBox* buttons = makeDialogButtons(this, help_page::kNewOneRegister);
  renameHelpButton(buttons);
  layout->addWidget(buttons);

  // The history must be loaded before the path is chosen: the default drive is offered only when
  // the box is still empty after loading.
  path_->loadHistory(VolumeNewDialogSettings::kSection,
                     VolumeNewDialogSettings::kDevicePathHistory);
  if (!request_.path.empty()) {
    // An FTP location is not in stored form, so it is shown unchanged; a disk path is turned back
    // into its real name.
    path_->setEditText(isFtpLocation(request_.path) ? QString::fromStdString(request_.path)
                                                    : realNameText(request_.path));
  } else if (path_->currentText().isEmpty()) {
    path_->setEditText(realNameText(defaultDrivePath()));
  }

  VolumeNewDialogSettings settings;
  settings.load();
  subfolders_->setChecked(settings.subfolders);
  stepInto_->setChecked(settings.archiveStepInto);
  selfExtracting_->setChecked(settings.archiveSelfExtracting);
  digest_->setChecked(settings.digest);
  image_->setChecked(settings.archive);
  // setChecked does not emit clicked, so the tie between the two boxes has to be applied here once
  // by hand.
  selfExtracting_->setEnabled(settings.archiveStepInto);
  path_->setFocus();
  path_->lineEdit()->selectAll();
}

void NewRegisterDialog::browse() {
  // Cancel keeps the path as it was.
  const QString initial = path_->currentText();
  // Only the starting folder is trimmed; after a cancel the text goes back with the blanks it had.
  const QString chosen = QFileDialog::getExistingDirectory(this, QString(), initial.trimmed());
  path_->setEditText(chosen.isEmpty() ? initial : chosen);
}

void NewRegisterDialog::accept() {
  // The work is done on a copy, so a refused check followed by a cancel leaves the caller's
  // request untouched.
  RegistrationRequest request = request_;
  request.path = requestPathOf(path_->currentText());
  request.includeSubfolders = subfolders_->isChecked();
  request.stepIntoArchives = stepInto_->isChecked();
  request.selfExtracting = selfExtracting_->isChecked();
  request.digestChecked = digest_->isChecked();
  request.imageChecked = image_->isChecked();

  WindowRequestAsker asker(this);
  if (!checkRequest(request, asker).ok()) {
    path_->setFocus();
    path_->lineEdit()->selectAll();
    return;
  }

  // The history keeps the path as it will be registered, without the blanks typed before it.
  QString typed = path_->currentText();
  // The difference in length is the number of blanks to cut from the front: two blanks and /data
  // are 7 characters, the normalised path has 5, so 2 are removed.
  typed.remove(
      0, typed.size() - QString::fromStdString(normaliseTypedPath(typed.toStdString())).size());
  path_->setEditText(typed);
  path_->saveHistory();
  VolumeNewDialogSettings settings;
  // The options are taken from the request that passed the check, and nothing is saved for a
  // refused one.
  settings.subfolders = request.includeSubfolders;
  settings.archiveStepInto = request.stepIntoArchives;
  settings.archiveSelfExtracting = request.selfExtracting;
  settings.digest = request.digestChecked;
  settings.archive = request.imageChecked;
  settings.save();
  // The caller's request is filled before the dialog closes, so it is complete when exec() returns
  // Accepted.
  request_ = std::move(request);
  QDialog::accept();
}

}  // namespace velmor
