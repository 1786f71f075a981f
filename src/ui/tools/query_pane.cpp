// The Query pane: the query with its history and the switches of the plain words.
#include "ui/tools/query_pane.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>

#include "app/engine_options.h"
#include "ui/common/history_combo.h"
#include "ui/common/ui_text.h"

namespace velmor {

namespace {

// The query history: query_mru_1 to query_mru_20 in section searchDialog.
constexpr const char* kQueryHistory = "query_mru_";

// Gives the raw text, which refusalText() passes through uiText(). Each phrase has to read well
// between "expected " and a full stop. Only the Regex text holds a %1, which refusalText() fills
// with the error's detail.
const char* expectedText(QueryExpected expected) {
  switch (expected) {
    case QueryExpected::Operand:
      return VELMOR_TEXT("a word, a phrase, a filter, ! or (");
    case QueryExpected::CloseParen:
      return VELMOR_TEXT(")");
    case QueryExpected::End:
      return VELMOR_TEXT("the end of the query (a ) without its ()");
    case QueryExpected::CloseQuote:
      return VELMOR_TEXT("a closing \"");
    case QueryExpected::FilterName:
      return VELMOR_TEXT(
          "a filter: size:, date:, ext:, type:, crc:, comment:, label:, in: or re: (a name with a "
          "colon goes between quotes)");
    case QueryExpected::Value:
      return VELMOR_TEXT("a value after the colon");
    case QueryExpected::Size:
      return VELMOR_TEXT("a size such as 100M, >1G, <1K or 1K..2G");
    case QueryExpected::SizeRange:
      return VELMOR_TEXT("a size below 16 EiB");
    case QueryExpected::Date:
      return VELMOR_TEXT("a date such as 2020, 2020-03 or 2020-03-15, or a range 2020..2021-06-30");
    case QueryExpected::DateRange:
      return VELMOR_TEXT("a date that exists, from 1970 to 2106");
    case QueryExpected::Bounds:
      return VELMOR_TEXT("an upper bound not below the lower bound");
    case QueryExpected::Extension:
      return VELMOR_TEXT("extensions such as jpg,png");
    case QueryExpected::Type:
      return VELMOR_TEXT("file, folder or archive");
    case QueryExpected::Crc:
      return VELMOR_TEXT("a CRC-32 of one to eight hexadecimal digits");
    case QueryExpected::NodePath:
      return VELMOR_TEXT("a node path that begins with a backslash");
    case QueryExpected::Regex:
      return VELMOR_TEXT("a regular expression RE2 accepts (%1)");
  }
  // With no default above, a compiler that checks enum switches can point out an enumerator that
  // has no text.
  return "";
}

}  // namespace

// criteria_ gets a reference to the pane before the widgets exist. PaneCriteria's constructor only
// stores it; begin() and end() use the widgets through setControlsEnabled(), so they may run only
// once this body is done.
QueryPane::QueryPane(const MainDoc& doc, QWidget* parent)
    : SearchCriteriaPane(parent), criteria_(doc, *this) {
  setObjectName("queryPane");
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(uiText(VELMOR_TEXT("&Query:")), this);
  query_ = new HistoryCombo(this);
  query_->setObjectName("query");
  query_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  query_->setMinimumWidth(240);
  query_->setToolTip(uiText(
      VELMOR_TEXT("Words (all must match), A | B, !A, ( ), \"a phrase\", *.jpg, re:PATTERN, "
                  "size:>100M, date:2020, ext:jpg,png, type:file, crc:, comment:, label:, in:")));
  label->setBuddy(query_);
  grid->addWidget(label, 0, 0);
  grid->addWidget(query_, 0, 1, 1, 3);
  grid->addWidget(new QLabel(uiText(VELMOR_TEXT("Words on")), this), 1, 0);
  // names, texts and boxes_ share one order, which fields() and setFields() repeat by index; a
  // change of order here must be made there too.
  const char* names[] = {"queryFileName", "queryFolderName", "queryFileComment", "queryVolumeLabel",
                         "queryDescription"};
  const char* texts[] = {VELMOR_TEXT("File name"), VELMOR_TEXT("Folder name"),
                         VELMOR_TEXT("File comment"), VELMOR_TEXT("Volume label"),
                         VELMOR_TEXT("Disk comment or storage location")};
  for (int i = 0; i < 5; ++i) {
    boxes_[i] = new QCheckBox(uiText(texts[i]), this);
    boxes_[i]->setObjectName(names[i]);
  }
  grid->addWidget(boxes_[0], 1, 1);
  grid->addWidget(boxes_[1], 1, 2);
  grid->addWidget(boxes_[2], 1, 3);
  grid->addWidget(boxes_[3], 2, 1);
  grid->addWidget(boxes_[4], 2, 2, 1, 2);
  grid->setColumnStretch(3, 1);
}

QWidget* QueryPane::focusControl() const { return query_; }

KeywordFields QueryPane::fields() const {
  return KeywordFields{boxes_[0]->isChecked(), boxes_[1]->isChecked(), boxes_[2]->isChecked(),
                       boxes_[3]->isChecked(), boxes_[4]->isChecked()};
}

// on[] follows the order of boxes_: with only f.fileComment set, on[2] is true and just boxes_[2],
// "File comment", ends up checked.
void QueryPane::setFields(const KeywordFields& f) {
  const bool on[] = {f.fileName, f.folderName, f.fileComment, f.volumeLabel, f.description};
  for (int i = 0; i < 5; ++i) boxes_[i]->setChecked(on[i]);
}

// The switches come from the settings the keyword pane also uses, the history from this pane's own
// keys.
void QueryPane::loadValues() {
  SearchDialogSettings settings;
  settings.load();
  setFields(KeywordFields::fromSettings(settings));
  query_->loadHistory(SearchDialogSettings::kSection, kQueryHistory);
}

QString QueryPane::refusalText(const QueryError& error) {
  QString expected = uiText(expectedText(error.expected));
  // The detail goes in here and the finished phrase goes in last below, so a %1 or %2 inside the
  // detail is not taken for a placeholder. Position 5 with CloseParen ends in "at character 5:
  // expected )."
  if (error.expected == QueryExpected::Regex)
    expected = expected.arg(QString::fromStdString(error.detail));
  return uiText(VELMOR_TEXT("The query cannot be read at character %1: expected %2."))
      .arg(static_cast<qulonglong>(error.position))
      .arg(expected);
}

// A refusal leaves the settings, the history and criteria_ as they were; only parsed_ takes the
// failed result.
bool QueryPane::checkValues() {
  parsed_ = parseQuery(query_->currentText().toStdString());
  if (parsed_.ok) return true;
  QMessageBox::warning(this, uiText(VELMOR_TEXT("Find")), refusalText(parsed_.error));
  query_->setFocus();
  return false;
}

// Parses the text again instead of using the result of checkValues(), so it does not depend on
// that call having come first.
void QueryPane::storeValues() {
  const KeywordFields f = fields();
  SearchDialogSettings settings;
  // Loaded first so that save() writes back unchanged whatever toSettings() does not set.
  settings.load();
  f.toSettings(settings);
  settings.save();
  query_->saveHistory();
  parsed_ = parseQuery(query_->currentText().toStdString());
  // Only a query that parsed replaces the one criteria_ holds; the switches are handed over either
  // way.
  if (parsed_.ok) criteria_.setQuery(parsed_.root);
  criteria_.setFields(f);
}

// PaneCriteria passes false in begin() and true in end(), so the inputs stay locked between the
// two and each begin() needs its end().
void QueryPane::setControlsEnabled(bool enabled) {
  query_->setEnabled(enabled);
  for (QCheckBox* box : boxes_) box->setEnabled(enabled);
}

}  // namespace velmor
