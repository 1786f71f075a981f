/*
 * Builds the shared OK, Cancel and Help row and wires it to the dialog it is given, so a caller
 * only has to place the returned box in its layout.
 */
#include "ui/common/dialog_buttons.h"

#include <QDialog>
#include <QPushButton>

#include "ui/common/help_book.h"
#include "ui/common/ui_text.h"
#include "ui/common/window_frames.h"

namespace velmor {

QDialogButtonBox* makeDialogButtons(QDialog* dialog, const char* helpPage) {
  setDialogFrame(dialog);
  auto* box = new QDialogButtonBox(dialog);
  QPushButton* ok = box->addButton(uiText("&OK"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel = box->addButton(uiText("&Cancel"), QDialogButtonBox::RejectRole);
  QPushButton* help = box->addButton(uiText("&Help"), QDialogButtonBox::HelpRole);
  ok->setObjectName("ok_1");
  cancel->setObjectName("cancel_2");
  help->setObjectName("help_9");
  ok->setDefault(true);
  QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  // The lambda keeps its own copy of the page name, so helpPage need not outlive this call.
  const QString page = QString::fromLatin1(helpPage);
  // With the dialog as context object, the connection ends when the dialog is destroyed.
  QObject::connect(box, &QDialogButtonBox::helpRequested, dialog, [page] { openHelpPage(page); });
  return box;
}

}  // namespace velmor
