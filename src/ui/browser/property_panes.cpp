// The volume pane, the narrow volume pane and the file pane.
#include "ui/browser/property_panes.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

#include "register/raw_disk.h"
#include "store/main_doc.h"
#include "store/write_outcome.h"
#include "ui/browser/busy_helpers.h"
#include "ui/browser/list_text.h"
#include "ui/common/ui_text.h"

namespace velmor {
namespace {

// The text of a write that failed: another program's lock, or the message with the system's
// reason ("No space left on device") below it.
QString writeFailureMessage(const char* english) {
  // The lock and the reason both belong to the last write, so this function has to run before
  // another write replaces them. The callers ask for it straight after their write has failed.
  if (lastWriteBusy()) return uiText(kTextVolumeBusy);
  QString text = uiText(english);
  const std::string reason = lastWriteReason();
  // With the reason "No space left on device" the result is the translated message, a line break
  // and "(No space left on device)". Without a reason the message stands alone, with no empty
  // brackets.
  if (!reason.empty())
    text += QStringLiteral("\n(") + QString::fromStdString(reason) + QStringLiteral(")");
  return text;
}

// Decodes UTF-8, the encoding that toStdString() produces on the way back. The length is passed
// along, so a zero byte inside the text doesn't cut it short.
QString qs(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The description is kept as lines each ending in CR LF; the edit field works with LF.
QString descriptionForEdit(const std::string& description) {
  // "a\r\nb\r\n" becomes "a\nb\n" and then "a\nb". Only one line end is removed: it closes the
  // last line and would otherwise show as an empty line below the text. Blank lines typed at the
  // end therefore survive.
  QString text = qs(description);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  if (text.endsWith('\n')) text.chop(1);
  return text;
}

// Reverse of descriptionForEdit(): "a\nb" is split into two lines and stored as "a\r\nb\r\n".
std::string descriptionFromEdit(const QString& text) {
  // Splitting an empty text still yields one empty line, which would be stored as "\r\n". An empty
  // note has to stay empty.
  if (text.isEmpty()) return std::string();
  std::string out;
  for (const QString& line : text.split('\n')) {
    out += line.toStdString();
    out += "\r\n";
  }
  return out;
}

QLineEdit* readOnlyField(QWidget* parent, const char* objectName) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(objectName);
  field->setReadOnly(true);
  // Tab passes over these fields, while a click still lets the user select and copy the value. The
  // policy stays the same in edit mode, which is why the panes' onEdit() puts the focus into the
  // storage field itself.
  field->setFocusPolicy(Qt::ClickFocus);
  return field;
}

// The longest values the fields show: a byte count up to hundreds of terabytes, and a date with
// its time. A field is never narrower than these, in the language's own font.
const QString kLongNumber = QStringLiteral("888,888,888,888,888");
const QString kLongTime = QStringLiteral("8888-88-88 88:88:88");

// Only ever raises the minimum width, so a minimum set earlier (120 in the wide volume pane, 150
// in the file pane) remains the lower bound. `longest` is measured, not shown.
void fitValue(QLineEdit* field, const QString& longest) {
  // The frame takes room on both sides, hence 2 * frame in the sum; a field drawn without a frame
  // adds nothing.
  const int frame = field->hasFrame()
                        ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field)
                        : 0;
  const QMargins margins = field->textMargins();
  // QLineEdit keeps two pixels each side of its text; one more keeps the cursor off the last digit.
  field->setMinimumWidth(
      std::max(field->minimumWidth(), field->fontMetrics().horizontalAdvance(longest) + 2 * frame +
                                          margins.left() + margins.right() + 6));
}

QCheckBox* displayBox(const char* title, const char* objectName, QWidget* parent) {
  auto* box = new QCheckBox(uiText(title), parent);
  box->setObjectName(objectName);
  box->setEnabled(false);  // they only display
  return box;
}

QPlainTextEdit* noteEdit(const char* objectName, QWidget* parent) {
  auto* edit = new QPlainTextEdit(parent);
  edit->setObjectName(objectName);
  edit->setReadOnly(true);
  // Tab moves on to the next control; otherwise it would type a tab character into the note.
  edit->setTabChangesFocus(true);
  edit->setMinimumHeight(60);
  return edit;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

NotePaneBase::NotePaneBase(QWidget* parent) : QWidget(parent) {}

// Has to run in the derived pane's constructor before anything touches edit_, save_ or cancel_,
// which are null until then. The caller places the returned row in its own layout.
QWidget* NotePaneBase::makeButtons() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  edit_ = new QPushButton(uiText("Edit"), row);
  edit_->setObjectName("edit_1");
  save_ = new QPushButton(uiText("Save"), row);
  save_->setObjectName("save_6");
  cancel_ = new QPushButton(uiText("Cancel"), row);
  cancel_->setObjectName("cancel_2");
  for (QPushButton* b : {edit_, save_, cancel_}) {
    // In a dialog, push buttons are auto-default, and Enter in a line edit such as the storage
    // location could then press one of them.
    b->setAutoDefault(false);
    layout->addWidget(b);
  }
  layout->addStretch(1);
  // Matches editing_, which starts false. Edit is left enabled here; the two volume panes disable
  // it themselves until they have a volume.
  save_->setEnabled(false);
  cancel_->setEnabled(false);
  // The handlers are virtual and are looked up at the click, so connecting them while the derived
  // pane is still under construction is fine.
  connect(edit_, &QPushButton::clicked, this, [this] { onEdit(); });
  connect(save_, &QPushButton::clicked, this, [this] { onSave(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { onCancel(); });
  return row;
}

// Switches buttons and note fields together, so the mode and what the user can do stay in step. It
// calls setNotesWritable(), so the note widgets must exist. Leaving the mode enables Edit whether
// or not there is something to edit; a pane that needs it disabled must do that afterwards.
void NotePaneBase::setEditMode(bool on) {
  editing_ = on;
  save_->setEnabled(on);
  cancel_->setEnabled(on);
  edit_->setEnabled(!on);
  setNotesWritable(on);
}

// ---------------------------------------------------------------------------------------------

QLineEdit* VolumePane::addField(const char* title, const char* objectName) {
  // The casts below rely on the constructor having given fieldsBox_ the layout that matches
  // layout_. Another arrangement needs a change in both places.
  QLineEdit* field = readOnlyField(fieldsBox_, objectName);
  auto* label = new QLabel(uiText(title), fieldsBox_);
  label->setBuddy(field);
  if (layout_ == VolumePaneLayout::Compact) {
    static_cast<QFormLayout*>(fieldsBox_->layout())->addRow(label, field);
  } else if (layout_ == VolumePaneLayout::Tall) {
    auto* box = static_cast<QVBoxLayout*>(fieldsBox_->layout());
    box->addWidget(label);
    box->addWidget(field);
  } else {
    // The wide form puts three label-field pairs on each line.
    auto* grid = static_cast<QGridLayout*>(fieldsBox_->layout());
    int n = grid->property("fields").toInt();
    grid->setProperty("fields", n + 1);
    field->setMinimumWidth(120);
    grid->addWidget(label, n / 3, (n % 3) * 2);
    grid->addWidget(field, n / 3, (n % 3) * 2 + 1);
    // Only the field columns 1, 3 and 5 stretch, so extra width goes to the values and not to the
    // labels.
    grid->setColumnStretch((n % 3) * 2 + 1, 1);
  }
  return field;
}

VolumePane::VolumePane(VolumePaneLayout layout, bool showEditPart, QWidget* parent)
    : NotePaneBase(parent), layout_(layout) {
  setObjectName("volumePane");
  // Both branches are cast to QBoxLayout because the conditional needs one common type, and the
  // code below uses only what the two layouts share.
  auto* outer = layout == VolumePaneLayout::Wide ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                                                 : static_cast<QBoxLayout*>(new QVBoxLayout(this));
  outer->setContentsMargins(6, 6, 6, 6);
  fieldsBox_ = new QWidget(this);
  if (layout == VolumePaneLayout::Compact) {
    auto* form = new QFormLayout(fieldsBox_);
    form->setContentsMargins(0, 0, 0, 0);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
  } else if (layout == VolumePaneLayout::Tall) {
    auto* box = new QVBoxLayout(fieldsBox_);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(1);
  } else {
    auto* grid = new QGridLayout(fieldsBox_);
    grid->setContentsMargins(0, 0, 0, 0);
  }
  // The order of these calls is the order on screen. In the wide form it also decides the lines:
  // label, serial and type; total, used and files; folders, free and registered; computer and
  // device.
  label_ = addField("Volume Label", "label_1007");
  serial_ = addField("Serial No.", "serial_1010");
  type_ = addField("Type", "type_1008");
  total_ = addField("Total Capacity (bytes)", "total_1014");
  used_ = addField("Used Space (bytes)", "used_1019");
  files_ = addField("Files", "files_1038");
  folders_ = addField("Folders", "folders_1039");
  free_ = addField("Free Space (bytes)", "free_1016");
  registered_ = addField("Registration Date Time", "registered_1011");
  computer_ = addField("Registration PC", "computer_1012");
  device_ = addField("Registration Device", "device_1021");
  for (QLineEdit* right : {total_, used_, files_, folders_, free_}) {
    right->setAlignment(Qt::AlignRight);
    fitValue(right, kLongNumber);
  }
  fitValue(registered_, kLongTime);

  auto* boxes = new QWidget(this);
  auto* boxLayout = new QGridLayout(boxes);
  boxLayout->setContentsMargins(0, 0, 0, 0);
  archived_ = displayBox("Archived FD image", "archivedImage_1278", boxes);
  // Made without addField(), as it sits beside the archive box in the grid below and must not take
  // a place among the numbered fields.
  medium_ = readOnlyField(boxes, "archivedMedium_1022");
  subfolders_ = displayBox("Subfolders included", "subfolders_1136", boxes);
  checksum_ = displayBox("Check sum, for better Compare accuracy", "checksum_1137", boxes);
  error_ = displayBox("Registration Error", "registrationError_1138", boxes);
  if (layout == VolumePaneLayout::Wide) {
    boxLayout->addWidget(archived_, 0, 0);
    boxLayout->addWidget(medium_, 0, 1);
    boxLayout->addWidget(subfolders_, 0, 2);
    boxLayout->addWidget(checksum_, 1, 0, 1, 2);
    boxLayout->addWidget(error_, 1, 2);
  } else {
    boxLayout->addWidget(archived_, 0, 0);
    boxLayout->addWidget(medium_, 0, 1);
    boxLayout->addWidget(subfolders_, 1, 0, 1, 2);
    boxLayout->addWidget(checksum_, 2, 0, 1, 2);
    boxLayout->addWidget(error_, 3, 0, 1, 2);
  }

  auto* separator = new QFrame(this);
  separator->setObjectName("separator_1219");
  // The line stands upright when the notes are beside the fields and lies flat when they are below
  // them.
  separator->setFrameShape(layout == VolumePaneLayout::Wide ? QFrame::VLine : QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);

  auto* editPart = new QWidget(this);
  editPart->setObjectName("editPart");
  auto* editLayout = new QVBoxLayout(editPart);
  editLayout->setContentsMargins(0, 0, 0, 0);
  auto* storageLabel = new QLabel(uiText("Storage Location"), editPart);
  storage_ = readOnlyField(editPart, "storageLocation_1015");
  storageLabel->setBuddy(storage_);
  auto* commentLabel = new QLabel(uiText("Comment"), editPart);
  comment_ = noteEdit("comment_1020", editPart);
  commentLabel->setBuddy(comment_);
  editLayout->addWidget(storageLabel);
  editLayout->addWidget(storage_);
  editLayout->addWidget(commentLabel);
  editLayout->addWidget(comment_, 1);
  editLayout->addWidget(makeButtons());

  if (layout == VolumePaneLayout::Wide) {
    // The stretch at the end keeps fields and boxes at the top when the pane is taller than they
    // are. Fields and notes share the width 3 to 2.
    auto* left = new QVBoxLayout();
    left->addWidget(fieldsBox_);
    left->addWidget(boxes);
    left->addStretch(1);
    outer->addLayout(left, 3);
    outer->addWidget(separator);
    outer->addWidget(editPart, 2);
  } else {
    outer->addWidget(fieldsBox_);
    outer->addWidget(boxes);
    outer->addWidget(separator);
    outer->addWidget(editPart, 1);
  }
  // Cut at the separator line: the notes are edited in the property bar instead.
  if (!showEditPart) {
    // The edit part is hidden, not left out: showDocument() and setEditMode() write to its widgets
    // in every arrangement. The stretch takes up the height the notes would have filled.
    separator->hide();
    editPart->hide();
    outer->addStretch(1);
  }
  // Possible only after makeButtons() has created the button. Edit stays disabled until fill()
  // gets a path.
  edit_->setEnabled(false);
  // Shows the empty doc_. All the widgets must exist by now, since showDocument() writes to each
  // of them.
  showDocument();
}

void VolumePane::fill(const std::string& fullPath) {
  // Starts from an empty document, so that no value of the previous volume remains when the new
  // header is read or the path is empty.
  doc_ = VolumeDoc();
  doc_.readHeader(fullPath);
  // Set whatever the read returned, because hasVolume() goes by this path alone.
  doc_.path = fullPath;
  if (!fullPath.empty() && !hasRegistrationHeader(doc_))
    doc_.registered.clear();  // no date to show
  // While the notes are being edited, Edit has to stay disabled even though a path is there;
  // setEditMode(false) enables it again.
  edit_->setEnabled(!fullPath.empty() && !editing_);
  showDocument();
  // The pointer is to the member doc_ and so is the same for each volume. A receiver must take the
  // signal itself as the news and not compare addresses.
  emit documentChanged(fullPath.empty() ? nullptr : &doc_);
}

void VolumePane::showDocument() {
  label_->setText(qs(doc_.label));
  serial_->setText(qs(doc_.serial));
  type_->setText(qs(doc_.fileSystem));
  total_->setText(qs(doc_.totalText));
  used_->setText(qs(doc_.usedText));
  files_->setText(qs(doc_.filesText));
  folders_->setText(qs(doc_.foldersText));
  free_->setText(qs(doc_.freeText));
  registered_->setText(qs(doc_.registered));
  computer_->setText(qs(doc_.computer));
  device_->setText(qs(doc_.device));
  // The medium has a meaning only for an archived image. The text also decides the tick in the
  // archive box, so box and field can't disagree: no text, no tick.
  QString medium = doc_.archiveType != ArchiveType::None
                       ? QString::fromLatin1(mediumDisplayText(doc_.mediumType))
                       : QString();
  medium_->setText(medium);
  archived_->setChecked(!medium.isEmpty());
  subfolders_->setChecked(doc_.subFolders != 0);
  checksum_->setChecked(doc_.digestType != 0);
  // Every status other than Complete counts as an error here.
  error_->setChecked(doc_.errorType != RegistrationStatus::Complete);
  storage_->setText(qs(doc_.storageLocation));
  comment_->setPlainText(descriptionForEdit(doc_.description));
  // setText() leaves the cursor at the end, so a value longer than its field would show its tail.
  // Going back to position 0 shows the beginning. The number fields have their width from
  // fitValue() instead.
  for (QLineEdit* field : {label_, serial_, type_, registered_, computer_, device_, storage_})
    field->setCursorPosition(0);
}

void VolumePane::setNotesWritable(bool writable) {
  storage_->setReadOnly(!writable);
  comment_->setReadOnly(!writable);
}

void VolumePane::onEdit() {
  setEditMode(true);
  storage_->setFocus();
}

// Redraws from doc_ in memory; the volume file is not read again.
void VolumePane::onCancel() {
  setEditMode(false);
  showDocument();
}

// The notes go from the widgets into doc_ and from there to the file. Edit mode ends first, so the
// fields are read-only during the write; the widgets keep their text, which is why a failure only
// has to switch the mode back on. notesSaved follows a successful write only.
void VolumePane::onSave() {
  WaitCursor wait;
  setEditMode(false);
  doc_.storageLocation = storage_->text().toStdString();
  doc_.description = descriptionFromEdit(comment_->toPlainText());
  if (!doc_.writeDescription().ok()) {
    // Nothing reached the file: say so and keep the typed notes in edit mode.
    setEditMode(true);
    QMessageBox::critical(
        this, uiText("Velmor"),
        writeFailureMessage("Cannot write to the database file. Cannot store data."));
    return;
  }
  emit notesSaved();
}

// ---------------------------------------------------------------------------------------------

NarrowVolumePane::NarrowVolumePane(QWidget* parent) : NotePaneBase(parent) {
  setObjectName("narrowVolumePane");
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  auto* storageLabel = new QLabel(uiText("Storage Location"), this);
  storage_ = readOnlyField(this, "storageLocation_1015");
  storageLabel->setBuddy(storage_);
  auto* commentLabel = new QLabel(uiText("Comment"), this);
  comment_ = noteEdit("comment_1020", this);
  commentLabel->setBuddy(comment_);
  layout->addWidget(storageLabel, 0, 0);
  layout->addWidget(storage_, 0, 1);
  layout->addWidget(commentLabel, 1, 0, Qt::AlignTop);
  layout->addWidget(comment_, 1, 1);
  layout->addWidget(makeButtons(), 2, 1);
  layout->setColumnStretch(1, 1);
  // There is no document before the first set().
  edit_->setEnabled(false);
}

void NarrowVolumePane::set(VolumeDoc* document) {
  doc_ = document;
  // Must come before the next line: leaving edit mode enables Edit, and with a null document it
  // has to end up disabled.
  setEditMode(false);
  edit_->setEnabled(doc_ != nullptr);
  storage_->setText(doc_ ? qs(doc_->storageLocation) : QString());
  comment_->setPlainText(doc_ ? descriptionForEdit(doc_->description) : QString());
}

void NarrowVolumePane::setNotesWritable(bool writable) {
  storage_->setReadOnly(!writable);
  comment_->setReadOnly(!writable);
}

void NarrowVolumePane::onEdit() {
  setEditMode(true);
  storage_->setFocus();
}

// Setting the same document again leaves edit mode and reloads both notes from it; with null it
// leaves the fields empty.
void NarrowVolumePane::onCancel() { set(doc_); }

void NarrowVolumePane::onSave() {
  // Edit is disabled without a document, so the button normally can't lead here; the check guards
  // the pointer used below.
  if (doc_ == nullptr) return;
  WaitCursor wait;
  setEditMode(false);
  // The document belongs to whoever called set(), so its owner sees the new notes in the same
  // object without reading the file.
  doc_->storageLocation = storage_->text().toStdString();
  doc_->description = descriptionFromEdit(comment_->toPlainText());
  if (!doc_->writeDescription().ok()) {
    setEditMode(true);
    QMessageBox::critical(
        this, uiText("Velmor"),
        writeFailureMessage("Cannot write to the database file. Cannot store data."));
    return;
  }
  emit notesSaved();
}

// ---------------------------------------------------------------------------------------------

FilePane::FilePane(MainDoc& doc, bool narrow, bool wide, bool showEditPart, QWidget* parent)
    : NotePaneBase(parent), mainDoc_(doc), narrow_(narrow) {
  setObjectName(narrow ? "narrowFilePane" : "filePane");
  auto* outer = wide ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                     : static_cast<QBoxLayout*>(new QVBoxLayout(this));
  outer->setContentsMargins(6, 6, 6, 6);
  // A narrow pane has none of these fields and their pointers stay null; fill() checks narrow_
  // before using them.
  if (!narrow) {
    auto* fields = new QWidget(this);
    auto* form = new QFormLayout(fields);
    form->setContentsMargins(0, 0, 0, 0);
    auto add = [&](const char* title, const char* name) {
      QLineEdit* field = readOnlyField(fields, name);
      // A floor for all five fields; fitValue() below may widen the size and the times, while the
      // attributes keep 150.
      field->setMinimumWidth(150);
      form->addRow(uiText(title), field);
      return field;
    };
    size_ = add("Size(bytes)", "size_1202");
    size_->setAlignment(Qt::AlignRight);
    fitValue(size_, kLongNumber);
    attributes_ = add("Attributes", "attributes_1206");
    updated_ = add("Updated time", "updated_1203");
    created_ = add("Created time", "created_1204");
    accessed_ = add("Accessed time", "accessed_1205");
    for (QLineEdit* time : {updated_, created_, accessed_}) fitValue(time, kLongTime);
    outer->addWidget(fields);
    auto* separator = new QFrame(this);
    separator->setObjectName("separator_1219");
    separator->setFrameShape(wide ? QFrame::VLine : QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    outer->addWidget(separator);
    if (!showEditPart) separator->hide();
  }
  auto* editPart = new QWidget(this);
  editPart->setObjectName("editPart");
  auto* editLayout = new QVBoxLayout(editPart);
  editLayout->setContentsMargins(0, 0, 0, 0);
  commentLabel_ = new QLabel(uiText("Comment"), editPart);
  commentLabel_->setObjectName("commentLabel_1299");
  comment_ = noteEdit("comment_1298", editPart);
  commentLabel_->setBuddy(comment_);
  editLayout->addWidget(commentLabel_);
  editLayout->addWidget(comment_, 1);
  // The row is remembered as a whole so that fill() can hide the three buttons together for a
  // cabinet.
  buttons_ = makeButtons();
  editLayout->addWidget(buttons_);
  outer->addWidget(editPart, 1);
  if (!showEditPart) {
    editPart->hide();
    outer->addStretch(1);
  }
}

void FilePane::fill(const EntryRecord& entry, bool isCabinet, const std::string& nodePath) {
  // May be empty; onSave() then asks fallbackTarget_ for the path.
  target_ = nodePath;
  if (!narrow_) {
    size_->setText(QString::fromStdString(formatThousands(entry.size)));
    attributes_->setText(QString::fromStdString(formatAttributes(entry.attributes)));
    updated_->setText(QString::fromStdString(formatEntryTime(entry.timeWrite)));
    created_->setText(QString::fromStdString(formatEntryTime(entry.timeCreate)));
    accessed_->setText(QString::fromStdString(formatEntryTime(entry.timeAccess)));
    for (QLineEdit* field : {size_, attributes_, updated_, created_, accessed_})
      field->setCursorPosition(0);
  }
  // Unlike a volume's description, the comment has no line end closing its last line, so nothing
  // is cut off: "a\r\nb" is shown as "a\nb", and onSave() turns it back into "a\r\nb".
  QString comment = qs(entry.comment);
  comment.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  comment_->setPlainText(comment);
  // A cabinet is a folder on disk: it has no comment.
  commentLabel_->setVisible(!isCabinet);
  comment_->setVisible(!isCabinet);
  buttons_->setVisible(!isCabinet);
}

// Returns what the field holds at the moment, including typing not yet saved, with LF line ends.
QString FilePane::commentText() const { return comment_->toPlainText(); }

void FilePane::setNotesWritable(bool writable) { comment_->setReadOnly(!writable); }

void FilePane::onEdit() {
  setEditMode(true);
  // The pane keeps no copy of the entry, so the text is put aside here for onCancel() to restore.
  remembered_ = comment_->toPlainText();
  comment_->setFocus();
}

void FilePane::onCancel() {
  setEditMode(false);
  comment_->setPlainText(remembered_);
}

// Settles the target path, stores through MainDoc and reports the result. As in the volume panes,
// edit mode ends first and comes back if storing fails, with the typed text still in the field.
void FilePane::onSave() {
  setEditMode(false);
  QString text = comment_->toPlainText();
  text.replace(QLatin1String("\n"),
               QLatin1String("\r\n"));  // lines end as the catalogue keeps them
  std::string target = target_;
  // Asked at the moment of saving, so it gives the selection as it is then. The test for a set
  // function matters: calling an empty std::function throws.
  if (target.empty() && fallbackTarget_) target = fallbackTarget_();
  // Starts as refused, so that without any target setComment() is not called and the failure
  // branch below runs.
  Status stored = Status::refused();
  {
    // The inner block ends the wait cursor's lifetime before a message box opens and waits for the
    // user.
    WaitCursor wait;
    if (!target.empty()) stored = mainDoc_.setComment(target, text.toStdString());
  }
  if (!stored.ok()) {
    // Calls setEditMode() and not onEdit(), which would replace remembered_ with the typed text;
    // Cancel would then have nothing earlier to return to.
    setEditMode(true);
    // The volume could not be written (another program's lock, a full disk), or it refused.
    const bool unwritten =
        stored.code() == StatusCode::Busy || stored.code() == StatusCode::WriteFailed;
    // The write's own reason is used only when the status says that writing failed. After a
    // refusal it could describe some other write.
    QMessageBox box(
        QMessageBox::Critical, uiText("Velmor"),
        unwritten ? writeFailureMessage("Cannot write to the database file. Cannot store data.")
                  : uiText(kTextCommentTooLong),
        QMessageBox::Ok, this);
    box.exec();
    return;
  }
  // Passes the path actually used, which may have come from the fallback and so differ from
  // target_.
  emit commentSaved(target);
}

}  // namespace velmor
