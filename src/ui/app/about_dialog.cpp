/*
 * Builds the About box once in its constructor: an icon beside the name, version and purpose,
 * above a button row that is tied to the manual's About page.
 */
#include "ui/app/about_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/dialog_buttons.h"
#include "ui/common/help_book.h"
#include "ui/common/ui_text.h"

namespace velmor {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutDialog_100");
  setWindowTitle(uiText("About Velmor"));
  auto* picture = new QLabel(this);
  picture->setPixmap(QIcon(":/icons/velmor.xpm").pixmap(32, 32));
  picture->setAlignment(Qt::AlignTop);
  // Both markers are filled by one arg call, so a percent marker inside a translated text is not
  // taken for a place to fill.
  auto* name = new QLabel(QStringLiteral("<b>%1</b> %2")
                              .arg(uiText("Velmor"), uiText("Version %1").arg(VELMOR_VERSION)),
                          this);
  name->setObjectName("version");
  auto* purpose =
      new QLabel(uiText("A catalogue of storage media: register a disk once, find its files "
                        "again with the disk in the drawer."),
                 this);
  purpose->setWordWrap(true);
  auto* text = new QVBoxLayout;
  text->addWidget(name);
  text->addWidget(purpose);
  // The stretch takes up spare height below the text, keeping it level with the top-aligned
  // picture.
  text->addStretch(1);
  auto* top = new QHBoxLayout;
  top->addWidget(picture);
  top->addLayout(text, 1);

  auto* buttons = makeDialogButtons(this, help_page::kAbout);
  // The button is found by its object name, so this line depends on the name makeDialogButtons
  // gives it.
  buttons->findChild<QPushButton*>("cancel_2")->hide();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(buttons);
  setMinimumWidth(360);
}

}  // namespace velmor
