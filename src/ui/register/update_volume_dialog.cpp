// The Update Volume dialog and the window's run of an update.
#include "ui/register/update_volume_dialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/text.h"
#include "register/registration.h"
#include "register/source_hooks.h"
#include "store/main_doc.h"
#include "store/volume_doc.h"
#include "ui/browser/main_view.h"
#include "ui/common/dialog_buttons.h"
#include "ui/common/help_book.h"
#include "ui/common/ui_text.h"
#include "ui/register/new_register_dialog.h"
#include "ui/register/scan_dialog.h"

namespace velmor {

namespace {

QString number(uint32_t n) { return QString::fromStdString(formatThousands(n)); }

void showUpdateMessage(QWidget* owner, QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, QStringLiteral("Velmor"), text, QMessageBox::Ok, owner);
  box.setObjectName("updateMessage");
  box.exec();
}

// Loads the settings anew for each run instead of keeping them between updates. Only the stable
// mode is taken from them; the rest of the setup comes from its defaults and attachSourceHooks.
RegistrationSetup windowSetup() {
  RegistrationSetup setup;
  VolumeNewConfig config;
  config.load(
      SettingsSource::file(storedNameOf(uiProgramFolder()) + "/" + VolumeNewConfig::kFileName));
  setup.stableMode = config.modeStable;
  // The hook receives English text and must hand back a std::string, so the translated QString is
  // converted to UTF-8 here.
  attachSourceHooks(setup, [](const char* english) { return uiText(english).toStdString(); });
  return setup;
}

}  // namespace

// The dialog only collects the answers: the caller reads path() and rehash() after exec() has
// returned Accepted, and nothing is checked or converted on the way.
UpdateVolumeDialog::UpdateVolumeDialog(const QString& volumeName, const QString& devicePath,
                                       QWidget* parent)
    : QDialog(parent) {
  setObjectName("updateVolumeDialog");
  setWindowTitle(uiText(VELMOR_TEXT("Update Volume")));
  auto* layout = new QVBoxLayout(this);
  auto* name = new QLabel(volumeName, this);
  name->setObjectName("volumeName");
  layout->addWidget(name);
  auto* prompt = new QLabel(uiText(VELMOR_TEXT("&Location of the medium")), this);
  layout->addWidget(prompt);
  auto* row = new QHBoxLayout;
  path_ = new QLineEdit(devicePath, this);
  path_->setObjectName("devicePath");
  path_->setMinimumWidth(360);
  // Ties the prompt's mnemonic to the field: a label cannot take the focus itself, so Alt+L moves
  // to its buddy.
  prompt->setBuddy(path_);
  row->addWidget(path_, 1);
  auto* browse = new QPushButton(uiText(VELMOR_TEXT("&browse...")), this);
  browse->setObjectName("browse");
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the path field
  // could then open the folder picker instead of accepting the dialog.
  browse->setAutoDefault(false);
  connect(browse, &QPushButton::clicked, this, &UpdateVolumeDialog::browse);
  row->addWidget(browse);
  layout->addLayout(row);
  rehash_ =
      new QCheckBox(uiText(VELMOR_TEXT("&Read every file again (do not reuse digests)")), this);
  rehash_->setObjectName("rehash");
  layout->addWidget(rehash_);
  layout->addWidget(
      new QLabel(uiText(VELMOR_TEXT("The volume keeps its name, label, description, storage "
                                    "location and comments.")),
                 this));
  layout->addWidget(makeDialogButtons(this, help_page::kUpdateVolume));
}

QString UpdateVolumeDialog::path() const { return path_->text(); }
bool UpdateVolumeDialog::rehash() const { return rehash_->isChecked(); }
void UpdateVolumeDialog::setRehash(bool on) { rehash_->setChecked(on); }

void UpdateVolumeDialog::browse() {
  // The picker starts from the path typed so far. It returns an empty string when it is cancelled,
  // and the typed path then stays.
  const QString chosen =
      QFileDialog::getExistingDirectory(this, uiText(VELMOR_TEXT("Update Volume")), path_->text());
  if (!chosen.isEmpty()) path_->setText(chosen);
}

// The four entry counts always appear, the other two parts only when they apply. With 3 added, 1
// removed, 0 changed and 12 unchanged, no digests and no comments, the English line is "3 added, 1
// removed, 0 changed, 12 unchanged".
QString updateSummaryLine(const UpdateSummary& s) {
  QString text =
      uiText(VELMOR_TEXT("%1 added, %2 removed, %3 changed, %4 unchanged"))
          .arg(number(s.added), number(s.removed), number(s.changed), number(s.unchanged));
  if (s.byDigest)
    text += uiText(VELMOR_TEXT("; digests: %1 read, %2 reused"))
                .arg(number(s.digestsRead), number(s.digestsReused));
  // Left out when all three counts are zero. With 2 kept and nothing moved or dropped it adds ";
  // comments: 2 kept, 0 moved, 0 dropped".
  if (s.commentsKept + s.commentsMoved + s.commentsDropped > 0)
    text += uiText(VELMOR_TEXT("; comments: %1 kept, %2 moved, %3 dropped"))
                .arg(number(s.commentsKept), number(s.commentsMoved), number(s.commentsDropped));
  return text;
}

Status updateWithProgress(MainView& tree, UpdateRequest& request, const UpdateCompareHook& compare,
                          UpdateSummary& summary) {
  MainDoc& doc = tree.document();
  QWidget* owner = tree.window();
  UpdateSetup setup;
  setup.registration = windowSetup();
  setup.beforeReplace = compare;
  WindowRequestAsker asker(owner);
  Status status;
  // Paired with the -1 after the pass. Both returns come after that second signal, so a failed
  // update also ends the busy state.
  emit tree.busyChanged(1);
  {
    // The block ends the dialog's life right after the pass: its destructor enables the main
    // window again, which has to happen before the message boxes and the work on the tree. The
    // dialog is also the progress sink through which updateVolume sees Cancel.
    ScanDialog progress(&tree);
    status = updateVolume(doc, request, asker, progress, setup, summary);
  }
  emit tree.busyChanged(-1);
  // On failure the tree is left untouched, since only a successful update calls for a new node. A
  // status without text returns silently, and a cancelled pass is shown as information rather than
  // as an error.
  if (!status.ok()) {
    if (!status.message().empty())
      showUpdateMessage(
          owner,
          status.code() == StatusCode::Cancelled ? QMessageBox::Information : QMessageBox::Critical,
          QCoreApplication::translate("Velmor", status.message().c_str()));
    return status;
  }
  // The nodes inside the volume were listed from the old file: the volume's node is put in anew,
  // and the selection goes back where it was.
  const std::string selected = tree.selectedNodePath();
  // The last backslash parts the volume from its cabinet: "A\B\Vol" gives cabinet "A\B" and name
  // "Vol". Without a backslash, npos + 1 wraps to 0 and both parts would be the whole path.
  const std::string& volume = request.volumeNodePath;
  const size_t slash = volume.rfind('\\');
  const std::string cabinet = volume.substr(0, slash), name = volume.substr(slash + 1);
  // findChildNode is given only a name, so the cabinet is selected first. This moves the
  // selection, which is why the old one was read before it.
  if (tree.selectByNodePath(cabinet)) {
    const QModelIndex child = tree.findChildNode(name);
    // The old node goes before the new one is added under the same name, so that the cabinet does
    // not list the volume twice.
    if (child.isValid()) tree.forgetNode(child);
    tree.addChild(cabinet, name);
  }
  tree.selectByNodePath(selected);
  // Told last, when the tree already shows the new volume; the update still counts as successful
  // and the status stays Ok.
  if (summary.imageDropped)
    showUpdateMessage(owner, QMessageBox::Information,
                      QCoreApplication::translate("Velmor", kMsgUpdateImageDropped));
  return status;
}

Status runUpdateVolumeCommand(MainView& tree, const std::string& volumeNodePath,
                              const UpdateCompareHook& compare, UpdateSummary& summary) {
  const NodeLocation where = tree.document().locate(volumeNodePath);
  // No message is shown here, unlike in the job's handler: the caller learns of the refusal only
  // from the Status.
  if (!where.isVolume()) return Status::refused(kMsgUpdateNotVolume);
  std::string device;
  {
    // Only the device string is needed, so the block releases the volume document before the
    // dialog opens and the update replaces the file.
    VolumeDoc header;
    header.readHeader(where.diskPath);
    device = header.device;
  }
  const size_t slash = volumeNodePath.rfind('\\');
  UpdateVolumeDialog dialog(realNameText(volumeNodePath.substr(slash + 1)), realNameText(device),
                            tree.window());
  // Leaves before a request exists, so the summary stays as the caller passed it.
  if (dialog.exec() != QDialog::Accepted) return Status::cancelled();
  UpdateRequest request;
  request.volumeNodePath = volumeNodePath;
  // The field holds the path as the user reads it; requestPathOf converts it for the request, as
  // it does for a job's device.
  request.path = requestPathOf(dialog.path());
  request.rehash = dialog.rehash();
  return updateWithProgress(tree, request, compare, summary);
}

}  // namespace velmor
