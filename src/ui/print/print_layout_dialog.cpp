// The Print Layout dialog and the stored print layout.
#include "ui/print/print_layout_dialog.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/common/dialog_buttons.h"
#include "ui/common/help_book.h"
#include "ui/common/ui_text.h"
#include "ui/tools/export_option_pane.h"

namespace velmor {
namespace {

// "Folders only" of print mode: off at start, kept while the program runs.
bool gFoldersOnly = false;

// The range is set before the value because a new QSpinBox ends at 99 and would cut a stored 150
// down to that. A stored value outside 0 to `maximum` is moved to the nearer end.
QSpinBox* spin(const char* name, int value, int maximum, QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(name);
  box->setRange(0, maximum);
  box->setValue(value);
  return box;
}

}  // namespace

PrintLayout PrintLayout::load() {
  PrintLayout layout;
  layout.settings.load();
  layout.foldersOnly = gFoldersOnly;
  return layout;
}

void PrintLayout::save() const {
  settings.save();
  gFoldersOnly = foldersOnly;
}

// Each stored part replaces its default only when it is set, so a layout without a stored font
// still yields a usable one.
QFont PrintLayout::font() const {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (!settings.fontStyleName.empty())
    font.setFamily(QString::fromStdString(settings.fontStyleName));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  // QFont needs a point size above zero; 0 or less in the settings means none is stored, and 7
  // points are used.
  font.setPointSize(settings.fontStyleSize > 0 ? settings.fontStyleSize : 7);
  // A weight of 0 keeps the font's own weight. Others are held within 1 to 1000, the range Qt
  // accepts, so 1200 becomes 1000.
  if (settings.fontStyleWeight > 0)
    font.setWeight(static_cast<QFont::Weight>(std::clamp(settings.fontStyleWeight, 1, 1000)));
  font.setItalic(settings.fontStyleItalic != 0);
  return font;
}

OutputOptions PrintLayout::options() const {
  OutputOptions options = settings.options;
  options.filterFolderOnly = foldersOnly;
  return options;
}

PrintLayoutDialog::PrintLayoutDialog(const PrintLayout& layout, QWidget* parent)
    : QDialog(parent), layout_(layout) {
  setObjectName("printLayoutDialog");
  setWindowTitle(uiText("Print Layout"));
  const PrintLayoutSettings& s = layout.settings;

  auto* spaces = new QFormLayout;
  topBottom_ = spin("spaceTopBottom_1111", s.spaceTopBottom, 9999, this);
  leftRight_ = spin("spaceLeftRight_1112", s.spaceLeftRight, 9999, this);
  betweenRows_ = spin("spaceBetweenLines_1113", s.spaceBetweenLines, 9999, this);
  spaces->addRow(uiText("&Top and bottom space (mm)"), topBottom_);
  spaces->addRow(uiText("&Left and right space (mm)"), leftRight_);
  spaces->addRow(uiText("Space between &rows (mm)"), betweenRows_);

  auto* fontRow = new QHBoxLayout;
  fontName_ = new QLabel(this);
  fontName_->setObjectName("fontName_1117");
  fontSize_ = new QLabel(this);
  fontSize_->setObjectName("fontSize_1118");
  auto* select = new QPushButton(uiText("Select (&F)..."), this);
  select->setObjectName("selectFont_1119");
  // Keeps Enter for the dialog's default button while the focus is on another control.
  select->setAutoDefault(false);
  connect(select, &QPushButton::clicked, this, &PrintLayoutDialog::selectFont);
  fontRow->addWidget(new QLabel(uiText("Font:"), this));
  fontRow->addWidget(fontName_, 1);
  fontRow->addWidget(fontSize_);
  fontRow->addWidget(select);

  // The field options: the option pane in print mode, where the placeholder 1074 stands.
  pane_ = new ExportOptionPane(ExportOptionPane::Mode::Print, this);
  // Taken from options() rather than settings.options, so that the pane shows the "Folders only"
  // choice of this run.
  pane_->setValues(layout.options());

  auto* layoutBox = new QVBoxLayout(this);
  layoutBox->addLayout(spaces);
  layoutBox->addLayout(fontRow);
  layoutBox->addWidget(pane_);
  layoutBox->addWidget(makeDialogButtons(this, help_page::kPrintLayout));
  showFont();
}

void PrintLayoutDialog::showFont() {
  QFont font = layout_.font();
  fontName_->setText(font.family());
  // Read from the settings, not from the font: with no stored size the font has its default of 7
  // points, but the label shows "?".
  int size = layout_.settings.fontStyleSize;
  fontSize_->setText(size > 0 ? QString::number(size) : QStringLiteral("?"));
}

// Changes only the dialog's own copy, layout_. The caller's layout gets the font when edit() is
// accepted, and Cancel there drops it.
void PrintLayoutDialog::selectFont() {
  bool ok = false;
  QFont chosen = QFontDialog::getFont(&ok, layout_.font(), this, uiText("Font:"));
  if (!ok) return;
  // pointSize() is -1 for a font sized in pixels; the former size is kept then.
  layout_.settings.fontStyleSize =
      chosen.pointSize() > 0 ? chosen.pointSize() : layout_.settings.fontStyleSize;
  layout_.settings.fontStyleName = chosen.family().toStdString();
  layout_.settings.fontStyleWeight = chosen.weight();
  layout_.settings.fontStyleItalic = chosen.italic() ? 1 : 0;
  showFont();
}

// Starts from layout_, which carries the font fields set by selectFont, and overlays what the spin
// boxes and the pane hold.
PrintLayout PrintLayoutDialog::layout() const {
  PrintLayout out = layout_;
  PrintLayoutSettings& s = out.settings;
  s.spaceTopBottom = topBottom_->value();
  s.spaceLeftRight = leftRight_->value();
  s.spaceBetweenLines = betweenRows_->value();
  const OutputOptions chosen = pane_->values();
  out.foldersOnly = chosen.filterFolderOnly;
  // The whole option set is copied first, then its folder filter is put back to the value the
  // dialog was opened with. With false stored and the box ticked, foldersOnly becomes true while
  // settings.options keeps false, so the tick stays out of the settings that save() writes.
  s.options = chosen;
  s.options.filterFolderOnly = layout_.settings.options.filterFolderOnly;  // no key in print mode
  return out;
}

bool PrintLayoutDialog::edit(PrintLayout& layout, QWidget* parent) {
  PrintLayoutDialog dialog(layout, parent);
  // On Cancel neither the caller's layout nor the stored one has been touched.
  if (dialog.exec() != QDialog::Accepted) return false;
  layout = dialog.layout();
  layout.save();
  return true;
}

}  // namespace velmor
