// The export option pane: its controls and the way the delimiter radios map to the stored string.
#include "ui/tools/export_option_pane.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include "tools/export_fields.h"
#include "ui/common/ui_text.h"

namespace velmor {

namespace {

// The labels of the field list, for the translation files (the list itself lives in the core).
[[maybe_unused]] constexpr const char* kFieldLabels[] = {
    VELMOR_TEXT("cabinet"),           VELMOR_TEXT("folder + file name"),
    VELMOR_TEXT("folder name"),       VELMOR_TEXT("file name"),
    VELMOR_TEXT("file size"),         VELMOR_TEXT("attributes"),
    VELMOR_TEXT("date updated"),      VELMOR_TEXT("date created"),
    VELMOR_TEXT("date access"),       VELMOR_TEXT("volume label"),
    VELMOR_TEXT("volume serial"),     VELMOR_TEXT("hold bytes"),
    VELMOR_TEXT("total capacity"),    VELMOR_TEXT("number of files"),
    VELMOR_TEXT("number of folders"), VELMOR_TEXT("registration date"),
    VELMOR_TEXT("reg. PC + device"),  VELMOR_TEXT("storage location"),
    VELMOR_TEXT("comments")};

}  // namespace

// Shows an OutputOptions in check boxes, radios and width boxes, and reads it back from them.
// setValues keeps the whole struct in shown_ and values() starts from that copy, so options
// without a control here pass through unchanged. The width boxes are built in the order of
// exportFieldList but read and written through OutputOptions::widthFields by the same index, so
// the two lists must keep one order. The constructor ends with the defaults of its mode, so
// values() is usable before a host sets its own.
ExportOptionPane::ExportOptionPane(Mode mode, QWidget* parent) : QWidget(parent), mode_(mode) {
  setObjectName("exportOptionPane_175");
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* switches = new QHBoxLayout;
  subfolders_ = new QCheckBox(uiText(VELMOR_TEXT("Subfolders include")), this);
  subfolders_->setObjectName("subfolders_1218");
  folderHeading_ = new QCheckBox(uiText(VELMOR_TEXT("Folder heading")), this);
  folderHeading_->setObjectName("folderHeading_1248");
  foldersOnly_ = new QCheckBox(uiText(VELMOR_TEXT("Folders only")), this);
  foldersOnly_->setObjectName("foldersOnly_1349");
  // The box is hidden but still created in export mode, so setValues can write to it without
  // asking for the mode.
  folderHeading_->setVisible(mode == Mode::Print);
  switches->addWidget(subfolders_);
  switches->addWidget(folderHeading_);
  switches->addWidget(foldersOnly_);
  switches->addStretch(1);
  layout->addLayout(switches, 0, 0, 1, 2);

  auto* delimiterRow = new QHBoxLayout;
  // The group makes the three radios exclusive among themselves, whatever other radios may come to
  // share the parent.
  auto* group = new QButtonGroup(this);
  space_ = new QRadioButton(uiText(VELMOR_TEXT("field separator is one space")), this);
  space_->setObjectName("delimiterSpace_1244");
  comma_ = new QRadioButton(uiText(VELMOR_TEXT("comma")), this);
  comma_->setObjectName("delimiterComma_1245");
  specific_ = new QRadioButton(uiText(VELMOR_TEXT("specific :")), this);
  specific_->setObjectName("delimiterSpecific_1246");
  delimiter_ = new QLineEdit(this);
  delimiter_->setObjectName("delimiter_1147");
  delimiter_->setMaximumWidth(80);
  for (QRadioButton* r : {space_, comma_, specific_}) {
    group->addButton(r);
    delimiterRow->addWidget(r);
  }
  delimiterRow->addWidget(delimiter_);
  delimiterRow->addStretch(1);
  layout->addLayout(delimiterRow, 1, 0, 1, 2);
  quote_ = new QCheckBox(uiText(VELMOR_TEXT("quote fields with \"\"")), this);
  quote_->setObjectName("quote_1247");
  layout->addWidget(quote_, 2, 0, 1, 2);

  // The field list in two columns of labels and widths.
  auto* fields = new QGroupBox(uiText(VELMOR_TEXT("width")), this);
  auto* grid = new QGridLayout(fields);
  const auto& list = exportFieldList();
  // Rounded up, so that with an odd count the left column takes the extra field: 19 fields give 10
  // on the left and 9 on the right.
  int half = (kFieldCount + 1) / 2;
  for (int f = 0; f < kFieldCount; ++f) {
    const ExportFieldInfo& info = list[static_cast<size_t>(f)];
    auto* label = new QLabel(uiText(info.label), fields);
    label->setObjectName(QStringLiteral("label_%1").arg(info.controlId));
    auto* box = new QSpinBox(fields);
    box->setObjectName(info.widthKey);
    // Must precede setValues: a new spin box stops at 99 and would cut larger widths.
    box->setRange(0, kMaxFieldWidth);
    box->setAlignment(Qt::AlignRight);
    label->setBuddy(box);
    widths_[static_cast<size_t>(f)] = box;
    // Each half takes two grid columns, label and box. With half at 10, field 12 lands in row 2,
    // column 2, and its box in column 3.
    int row = f % half, column = (f / half) * 2;
    grid->addWidget(label, row, column);
    grid->addWidget(box, row, column + 1);
  }
  layout->addWidget(fields, 3, 0, 1, 2);
  setValues(mode == Mode::Export ? OutputOptions::exportDefaults()
                                 : OutputOptions::printDefaults());
}

// Overwrites every control. Checking one delimiter radio clears the other two through their group.
void ExportOptionPane::setValues(const OutputOptions& options) {
  // Kept whole, because values() takes from here what the controls cannot give.
  shown_ = options;
  subfolders_->setChecked(options.subfolders);
  folderHeading_->setChecked(options.folderHeading);
  foldersOnly_->setChecked(options.filterFolderOnly);
  if (options.fieldDelimiter == " ")
    space_->setChecked(true);
  else if (options.fieldDelimiter == ",")
    comma_->setChecked(true);
  else
    specific_->setChecked(true);
  delimiter_->setText(QString::fromUtf8(options.fieldDelimiter));
  quote_->setChecked(options.fieldQuote);
  const auto& members = OutputOptions::widthFields();
  for (int f = 0; f < kFieldCount; ++f) {
    int32_t width = options.*members[static_cast<size_t>(f)];
    // A stored width outside the range is shown at the nearest limit, so -5 becomes 0, and
    // values() then returns the limit and not the stored number.
    widths_[static_cast<size_t>(f)]->setValue(std::clamp<int32_t>(width, 0, kMaxFieldWidth));
  }
}

// Builds a fresh struct on each call and changes nothing in the pane; shown_ keeps what setValues
// last received.
OutputOptions ExportOptionPane::values() const {
  OutputOptions options = shown_;
  options.subfolders = subfolders_->isChecked();
  if (mode_ == Mode::Print) options.folderHeading = folderHeading_->isChecked();
  options.filterFolderOnly = foldersOnly_->isChecked();
  // The result holds the delimiter string and not which radio gave it: a "," typed under "specific
  // :" comes back as ",", and the next setValues selects "comma".
  if (space_->isChecked())
    options.fieldDelimiter = " ";
  else if (comma_->isChecked())
    options.fieldDelimiter = ",";
  else
    options.fieldDelimiter = delimiter_->text().toStdString();
  options.fieldQuote = quote_->isChecked();
  // These are pointers to members, so one loop fills all the widths without naming them.
  const auto& members = OutputOptions::widthFields();
  for (int f = 0; f < kFieldCount; ++f)
    options.*members[static_cast<size_t>(f)] = widths_[static_cast<size_t>(f)]->value();
  return options;
}

}  // namespace velmor
