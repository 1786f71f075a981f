// The keyword pane: the keyword with its history and the five switches of where to look.
#include "ui/tools/search_criteria_pane.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

#include "app/engine_options.h"
#include "ui/common/history_combo.h"
#include "ui/common/ui_text.h"

namespace velmor {

// criteria_ is given the pane before the widgets exist, so nothing may reach them through it until
// this body is done.
KeywordPane::KeywordPane(const MainDoc& doc, QWidget* parent)
    : SearchCriteriaPane(parent), criteria_(doc, *this) {
  setObjectName("keywordPane_218");
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(uiText(VELMOR_TEXT("&Keyword:")), this);
  keyword_ = new HistoryCombo(this);
  keyword_->setObjectName("keyword_1166");
  keyword_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  keyword_->setMinimumWidth(240);
  // The buddy lets the label's mnemonic, the K after the ampersand, move the focus to the combo
  // box.
  label->setBuddy(keyword_);
  grid->addWidget(label, 0, 0);
  grid->addWidget(keyword_, 0, 1, 1, 3);
  grid->addWidget(new QLabel(uiText(VELMOR_TEXT("on")), this), 1, 0);
  // Each box is a child of the pane, which deletes it along with itself.
  auto box = [this](const char* name, const char* text) {
    auto* b = new QCheckBox(uiText(text), this);
    b->setObjectName(name);
    return b;
  };
  fileName_ = box("fileName_1067", VELMOR_TEXT("File name"));
  folderName_ = box("folderName_1068", VELMOR_TEXT("Folder name"));
  fileComment_ = box("fileComment_1348", VELMOR_TEXT("File comment"));
  volumeLabel_ = box("volumeLabel_1187", VELMOR_TEXT("Volume label"));
  description_ = box("description_1069", VELMOR_TEXT("Disk comment or storage location"));
  grid->addWidget(fileName_, 1, 1);
  grid->addWidget(folderName_, 1, 2);
  grid->addWidget(fileComment_, 1, 3);
  grid->addWidget(volumeLabel_, 2, 1);
  grid->addWidget(description_, 2, 2, 1, 2);
  grid->setColumnStretch(3, 1);
}

QWidget* KeywordPane::focusControl() const { return keyword_; }

// The values go by position, so their order here must stay that of the KeywordFields members.
KeywordFields KeywordPane::fields() const {
  return KeywordFields{fileName_->isChecked(), folderName_->isChecked(), fileComment_->isChecked(),
                       volumeLabel_->isChecked(), description_->isChecked()};
}

void KeywordPane::setFields(const KeywordFields& fields) {
  fileName_->setChecked(fields.fileName);
  folderName_->setChecked(fields.folderName);
  fileComment_->setChecked(fields.fileComment);
  volumeLabel_->setChecked(fields.volumeLabel);
  description_->setChecked(fields.description);
}

void KeywordPane::loadValues() {
  SearchDialogSettings settings;
  settings.load();
  setFields(KeywordFields::fromSettings(settings));
  keyword_->loadHistory(SearchDialogSettings::kSection, SearchDialogSettings::kKeywordHistory);
}

void KeywordPane::storeValues() {
  // this-> is needed because the new local variable already hides the method of the same name in
  // its own initializer.
  KeywordFields fields = this->fields();
  SearchDialogSettings settings;
  // Loading before saving keeps the settings that toSettings() does not touch.
  settings.load();
  fields.toSettings(settings);
  settings.save();
  // The keyword as typed: blanks are ordinary characters.
  std::string keyword = keyword_->currentText().toStdString();
  // An empty keyword stays out of the history but still goes to criteria_, so the one from an
  // earlier run does not linger there.
  if (!keyword.empty()) keyword_->saveHistory();
  criteria_.setKeyword(keyword);
  criteria_.setFields(fields);
}

// The list names its element type because the combo box and check box pointers differ and none
// could be deduced. A new input of the pane must be added here too, or it stays usable while the
// others are disabled.
void KeywordPane::setControlsEnabled(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{keyword_, fileName_, folderName_, fileComment_,
                                                    volumeLabel_, description_})
    w->setEnabled(enabled);
}

}  // namespace velmor
