// The name clash dialog and the window's answers to a transfer.
#include "ui/browser/name_clash_dialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/text.h"
#include "ui/browser/node_pictures.h"
#include "ui/common/help_book.h"
#include "ui/common/ui_text.h"
#include "ui/common/window_frames.h"

namespace velmor {
namespace {

// Asks what to do when a copied or moved entry meets one of the same name, and shows a transfer's
// messages. WindowTransferAsker turns the stored paths into real names and builds a new dialog for
// every question. Each answer button closes the dialog with its TransferDecision as the result
// code, which ask turns back into a decision. The dialog remembers nothing between questions, so
// acting on the "All" answers is left to the caller.
QLabel* picture(uint32_t attributes, const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setPixmap(
      pictureIcon(attributes & kAttrFolder ? Picture::Cabinet : Picture::Volume).pixmap(16, 16));
  // The kind is also kept as a property, because it cannot be read back from the pixmap.
  label->setProperty("cabinet", (attributes & kAttrFolder) != 0);
  return label;
}

QLabel* sunken(const QString& text, const char* name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setFrameShape(QFrame::Panel);
  label->setFrameShadow(QFrame::Sunken);
  // The paths can be marked with the mouse and copied, though they cannot be edited.
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setMinimumWidth(360);
  return label;
}

}  // namespace

// Only the folder bit of the two attribute values matters here: it picks each side's picture and
// decides which answers stay available.
NameClashDialog::NameClashDialog(const QString& sourcePath, uint32_t sourceAttributes,
                                 const QString& destinationPath, uint32_t destinationAttributes,
                                 QWidget* parent)
    : QDialog(parent) {
  setObjectName("nameClashDialog");
  setDialogFrame(this);
  setWindowTitle(QString());
  auto* icon = new QLabel(this);
  icon->setObjectName("icon_1031");
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
  auto* text = new QLabel(uiText("The same name of data already eists on destination."), this);

  QPushButton* quit =
      answerButton(VELMOR_TEXT("Quit Copying (or MOving)"), "quit_2", TransferDecision::Quit);
  quit->setMinimumHeight(quit->sizeHint().height() * 2);
  // Enter quits unless the user chooses otherwise. The other buttons have autoDefault off, so
  // moving the focus to one of them does not make it the default button, and a stray Enter cannot
  // overwrite anything.
  quit->setDefault(true);
  quit->setAutoDefault(true);
  QPushButton* overwrite =
      answerButton(VELMOR_TEXT("Overwrite"), "overwrite_1", TransferDecision::Overwrite);
  QPushButton* overwriteAll = answerButton(VELMOR_TEXT("Overwrite All"), "overwriteAll_1001",
                                           TransferDecision::OverwriteAll);
  QPushButton* skip = answerButton(VELMOR_TEXT("Skip"), "skip_1002", TransferDecision::Skip);
  QPushButton* skipAll =
      answerButton(VELMOR_TEXT("Skip All"), "skipAll_1003", TransferDecision::SkipAll);
  // Not made by answerButton, because Help is no answer: it opens its page and leaves the dialog
  // waiting.
  auto* help = new QPushButton(uiText("&Help"), this);
  help->setObjectName("help_9");
  help->setAutoDefault(false);
  connect(help, &QPushButton::clicked, this, [] { openHelpPage(help_page::kNameClash); });

  // A folder cannot replace a file or be replaced by one: only quitting remains.
  if (((sourceAttributes ^ destinationAttributes) & kAttrFolder) != 0)
    for (QPushButton* b : {overwrite, overwriteAll, skip, skipAll}) b->setEnabled(false);

  // The inner layouts start without a parent; adding them to the dialog's own layout at the end
  // hands over their ownership.
  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addWidget(text, 1);
  top->addWidget(quit);
  auto* answers = new QHBoxLayout;
  for (QPushButton* b : {overwrite, overwriteAll, skip, skipAll, help}) answers->addWidget(b);
  auto* paths = new QGridLayout;
  paths->addWidget(picture(sourceAttributes, "sourcePicture_1033", this), 0, 0);
  paths->addWidget(sunken(sourcePath, "source_1028", this), 0, 1);
  // Row 1 holds just the arrow, between the source in row 0 and the destination in row 2.
  paths->addWidget(new QLabel(QStringLiteral("-->"), this), 1, 1);
  paths->addWidget(picture(destinationAttributes, "destinationPicture_1034", this), 2, 0);
  paths->addWidget(sunken(destinationPath, "destination_1030", this), 2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(answers);
  layout->addLayout(paths);
  quit->setFocus();
}

// The enum value doubles as the dialog's result code. QDialog::Rejected is 0, so an answer with
// the value 0 could not be told from a cancelled dialog, and ask would report it as Quit.
QPushButton* NameClashDialog::answerButton(const char* text, const char* name,
                                           TransferDecision answer) {
  auto* button = new QPushButton(uiText(text), this);
  button->setObjectName(name);
  // Inside a QDialog push buttons are autoDefault from the start, so this has to be switched off
  // explicitly.
  button->setAutoDefault(false);
  connect(button, &QPushButton::clicked, this, [this, answer] { done(static_cast<int>(answer)); });
  return button;
}

TransferDecision NameClashDialog::ask() {
  const int answer = exec();
  // Escape and the close button reject with 0: that is quitting as well.
  return answer == QDialog::Rejected ? TransferDecision::Quit
                                     : static_cast<TransferDecision>(answer);
}

// Blocks until the user has answered, since the dialog runs its own event loop, so the transfer
// waits at this entry. Both paths arrive in stored form and are converted for display only.
TransferDecision WindowTransferAsker::askOverwrite(const std::string& sourcePath,
                                                   const EntryRecord& source,
                                                   const std::string& destinationPath,
                                                   const EntryRecord& destination) {
  NameClashDialog dialog(QString::fromStdString(toRealName(sourcePath)), source.attributes,
                         QString::fromStdString(toRealName(destinationPath)),
                         destination.attributes, parent_);
  return dialog.ask();
}

void WindowTransferAsker::showError(const std::string& text) {
  // The message passes through uiText like the window's fixed texts, while showDebug puts its text
  // into the box unchanged. Both return only after the box is closed.
  QMessageBox box(QMessageBox::Critical, uiText("Velmor"), uiText(text.c_str()), QMessageBox::Ok,
                  parent_);
  box.exec();
}

void WindowTransferAsker::showDebug(const std::string& text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("dubug"), QString::fromStdString(text),
                  QMessageBox::Ok, parent_);
  box.exec();
}

}  // namespace velmor
