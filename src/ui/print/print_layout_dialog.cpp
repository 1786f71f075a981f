// The Print Layout dialog and the stored print layout.
#include "ui/print/print_layout_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "tools/export_fields.h"
#include "ui/common/dialog_buttons.h"
#include "ui/common/help_book.h"
#include "ui/common/ui_text.h"

namespace velmor {
namespace {

// "Folders only" of print mode: off at start, kept while the program runs.
bool gFoldersOnly = false;

QSpinBox* spin(const char* name, int value, int maximum, QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(name);
  box->setRange(0, maximum);
  box->setValue(value);
  return box;
}

const char* const kFieldTexts[] = {
    VELMOR_TEXT("cabinet"),         VELMOR_TEXT("folder + file name"), VELMOR_TEXT("folder name"),
    VELMOR_TEXT("file name"),       VELMOR_TEXT("file size"),          VELMOR_TEXT("attributes"),
    VELMOR_TEXT("date updated"),    VELMOR_TEXT("date created"),       VELMOR_TEXT("date access"),
    VELMOR_TEXT("volume label"),    VELMOR_TEXT("volume serial"),      VELMOR_TEXT("hold bytes"),
    VELMOR_TEXT("total capacity"),  VELMOR_TEXT("number of files"),    VELMOR_TEXT("number of folders"),
    VELMOR_TEXT("registration date"), VELMOR_TEXT("reg. PC + device"), VELMOR_TEXT("storage location"),
    VELMOR_TEXT("comments")};
static_assert(std::size(kFieldTexts) == OutputOptions::kFieldCount);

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

QFont PrintLayout::font() const {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (!settings.fontStyleName.empty()) font.setFamily(QString::fromStdString(settings.fontStyleName));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPointSize(settings.fontStyleSize > 0 ? settings.fontStyleSize : 7);
  if (settings.fontStyleWeight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp(settings.fontStyleWeight, 1, 1000)));
  font.setItalic(settings.fontStyleItalic != 0);
  return font;
}

OutputOptions PrintLayout::options() const {
  OutputOptions options = settings.options;
  options.filterFolderOnly = foldersOnly;
  return options;
}

PrintLayoutDialog::PrintLayoutDialog(const PrintLayout& layout, QWidget* parent) : QDialog(parent), layout_(layout) {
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
  select->setAutoDefault(false);
  connect(select, &QPushButton::clicked, this, &PrintLayoutDialog::selectFont);
  fontRow->addWidget(new QLabel(uiText("Font:"), this));
  fontRow->addWidget(fontName_, 1);
  fontRow->addWidget(fontSize_);
  fontRow->addWidget(select);

  // The field options in print mode (where the placeholder 1074 stands).
  auto* pane = new QGroupBox(this);
  pane->setObjectName("optionPane_1074");
  const OutputOptions& o = s.options;
  subfolders_ = new QCheckBox(uiText("Subfolders include"), pane);
  subfolders_->setObjectName("subfolders_1218");
  subfolders_->setChecked(o.subfolders);
  heading_ = new QCheckBox(uiText("Folder heading"), pane);
  heading_->setObjectName("folderHeading_1248");
  heading_->setChecked(o.folderHeading);
  foldersOnly_ = new QCheckBox(uiText("Folders only"), pane);
  foldersOnly_->setObjectName("foldersOnly_1349");
  foldersOnly_->setChecked(layout.foldersOnly);
  blank_ = new QRadioButton(uiText("field separator is one space"), pane);
  blank_->setObjectName("delimiterBlank_1244");
  comma_ = new QRadioButton(uiText("comma"), pane);
  comma_->setObjectName("delimiterComma_1245");
  specific_ = new QRadioButton(uiText("specific :"), pane);
  specific_->setObjectName("delimiterSpecific_1246");
  delimiter_ = new QLineEdit(QString::fromStdString(o.fieldDelimiter), pane);
  delimiter_->setObjectName("delimiter_1147");
  (o.fieldDelimiter == " " ? blank_ : o.fieldDelimiter == "," ? comma_ : specific_)->setChecked(true);
  quote_ = new QCheckBox(uiText("quote fields with") + QStringLiteral(" \"\""), pane);
  quote_->setObjectName("quote_1247");
  quote_->setChecked(o.fieldQuote);

  auto* grid = new QGridLayout;
  const auto& list = exportFieldList();
  for (int f = 0; f < OutputOptions::kFieldCount; ++f) {
    auto* label = new QLabel(uiText(kFieldTexts[f]), pane);
    label->setObjectName(QStringLiteral("field_%1").arg(list[static_cast<size_t>(f)].controlId));
    QString name = QString::fromLatin1(list[static_cast<size_t>(f)].widthKey);
    widths_[static_cast<size_t>(f)] = spin(name.toLatin1().constData(), o.*(OutputOptions::widthFields()[static_cast<size_t>(f)]), kMaxFieldWidth, pane);
    int row = f % 10, column = (f / 10) * 2;
    grid->addWidget(label, row, column);
    grid->addWidget(widths_[static_cast<size_t>(f)], row, column + 1);
  }
  auto* paneLayout = new QVBoxLayout(pane);
  auto* checks = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(subfolders_), static_cast<QWidget*>(heading_), static_cast<QWidget*>(foldersOnly_)})
    checks->addWidget(w);
  auto* delimiters = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(blank_), static_cast<QWidget*>(comma_), static_cast<QWidget*>(specific_),
                     static_cast<QWidget*>(delimiter_), static_cast<QWidget*>(quote_)})
    delimiters->addWidget(w);
  paneLayout->addLayout(checks);
  paneLayout->addLayout(delimiters);
  paneLayout->addWidget(new QLabel(uiText("width"), pane));
  paneLayout->addLayout(grid);

  auto* layoutBox = new QVBoxLayout(this);
  layoutBox->addLayout(spaces);
  layoutBox->addLayout(fontRow);
  layoutBox->addWidget(pane);
  layoutBox->addWidget(makeDialogButtons(this, help_page::kPrintLayout));
  showFont();
}

void PrintLayoutDialog::showFont() {
  QFont font = layout_.font();
  fontName_->setText(font.family());
  int size = layout_.settings.fontStyleSize;
  fontSize_->setText(size > 0 ? QString::number(size) : QStringLiteral("?"));
}

void PrintLayoutDialog::selectFont() {
  bool ok = false;
  QFont chosen = QFontDialog::getFont(&ok, layout_.font(), this, uiText("Font:"));
  if (!ok) return;
  layout_.settings.fontStyleSize = chosen.pointSize() > 0 ? chosen.pointSize() : layout_.settings.fontStyleSize;
  layout_.settings.fontStyleName = chosen.family().toStdString();
  layout_.settings.fontStyleWeight = chosen.weight();
  layout_.settings.fontStyleItalic = chosen.italic() ? 1 : 0;
  showFont();
}

PrintLayout PrintLayoutDialog::layout() const {
  PrintLayout out = layout_;
  PrintLayoutSettings& s = out.settings;
  s.spaceTopBottom = topBottom_->value();
  s.spaceLeftRight = leftRight_->value();
  s.spaceBetweenLines = betweenRows_->value();
  OutputOptions& o = s.options;
  o.subfolders = subfolders_->isChecked();
  o.folderHeading = heading_->isChecked();
  o.fieldDelimiter = blank_->isChecked() ? std::string(" ")
                     : comma_->isChecked() ? std::string(",")
                                           : delimiter_->text().toStdString();
  o.fieldQuote = quote_->isChecked();
  for (int f = 0; f < OutputOptions::kFieldCount; ++f)
    o.*(OutputOptions::widthFields()[static_cast<size_t>(f)]) = widths_[static_cast<size_t>(f)]->value();
  out.foldersOnly = foldersOnly_->isChecked();
  return out;
}

bool PrintLayoutDialog::edit(PrintLayout& layout, QWidget* parent) {
  PrintLayoutDialog dialog(layout, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  layout = dialog.layout();
  layout.save();
  return true;
}

}  // namespace velmor
