// The Compare Options dialog (template 181): three radio groups for the judgement of time stamps
// and attributes and for the sole classes, two check boxes for what is listed.
#include "ui/tools/compare_options_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/settings_store.h"
#include "ui/common/dialog_buttons.h"
#include "ui/common/help_book.h"
#include "ui/common/ui_text.h"

namespace velmor {

namespace {

// One radio button as a radioGroup() call lists it. The id is what button() is asked for and
// objectName is what it searches by, so the pair must match an entry of kNames there.
struct Control {
  int id;
  const char* objectName;
  const char* text;
};

// Builds one box with its own QButtonGroup, so that checking one radio clears the others of that
// box. The box owns the layout, the group and the radios, and goes with its parent. A null title
// gives a box without a heading.
QGroupBox* radioGroup(QWidget* parent, const char* title, std::initializer_list<Control> controls) {
  auto* box = new QGroupBox(title ? uiText(title) : QString(), parent);
  auto* layout = new QVBoxLayout(box);
  auto* group = new QButtonGroup(box);
  for (const Control& c : controls) {
    auto* radio = new QRadioButton(uiText(c.text), box);
    radio->setObjectName(c.objectName);
    group->addButton(radio, c.id);
    layout->addWidget(radio);
  }
  return box;
}

}  // namespace

CompareOptionsDialog::CompareOptionsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("compareOptions_181");
  setWindowTitle(uiText(VELMOR_TEXT("Compare Options")));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(radioGroup(
      this, VELMOR_TEXT("Judgement based on time stamps"),
      {{1188, "examineTime_1188", VELMOR_TEXT("Examine time stamps")},
       {1189, "ignoreTime_1189", VELMOR_TEXT("Ignore time stamps")},
       {1190, "ignoreTimeIfEqual_1190", VELMOR_TEXT("Ignore time stamps if contents equal")}}));
  layout->addWidget(radioGroup(
      this, VELMOR_TEXT("Judgement based on attributes"),
      {{1191, "examineAttribute_1191", VELMOR_TEXT("Examine attributes")},
       {1192, "ignoreAttribute_1192", VELMOR_TEXT("Ignore attributes")},
       {1193, "ignoreAttributeIfEqual_1193", VELMOR_TEXT("Ignore attributes if contents equal")}}));
  // The two sole groups need no heading, since each button text already begins with the side it is
  // about.
  layout->addWidget(
      radioGroup(this, nullptr,
                 {{1194, "leftSoleExactly_1194", VELMOR_TEXT("Left sole : Left sole exactly")},
                  {1195, "leftSoleOrNewer_1195",
                   VELMOR_TEXT("Left sole : Left sole or left newer than right")}}));
  layout->addWidget(
      radioGroup(this, nullptr,
                 {{1196, "rightSoleExactly_1196", VELMOR_TEXT("Right sole : Right sole exactly")},
                  {1200, "rightSoleOrNewer_1200",
                   VELMOR_TEXT("Right sole : Right sole or right newer than left")}}));
  // These check boxes belong to no button group, so they are independent of each other and both
  // may be off.
  auto* filters = new QGroupBox(uiText(VELMOR_TEXT("Filters for list up")), this);
  auto* filterLayout = new QVBoxLayout(filters);
  auto* files = new QCheckBox(uiText(VELMOR_TEXT("List up files")), filters);
  files->setObjectName("listUpFiles_1197");
  auto* folders = new QCheckBox(uiText(VELMOR_TEXT("List up folders")), filters);
  folders->setObjectName("listUpFolders_1198");
  filterLayout->addWidget(files);
  filterLayout->addWidget(folders);
  layout->addWidget(filters);
  layout->addWidget(makeDialogButtons(this, help_page::kCompareOptions));
}

// Looks the id up in the table, then finds the control by its object name: 1195 leads to
// leftSoleOrNewer_1195. findChild searches at every depth, which is needed because the buttons are
// children of the group boxes. An id outside the table gives null, while load() and result() rely
// on a real button, so a new control needs its entry here as well as in the constructor.
QAbstractButton* CompareOptionsDialog::button(int id) const {
  static const std::pair<int, const char*> kNames[] = {
      {1188, "examineTime_1188"},       {1189, "ignoreTime_1189"},
      {1190, "ignoreTimeIfEqual_1190"}, {1191, "examineAttribute_1191"},
      {1192, "ignoreAttribute_1192"},   {1193, "ignoreAttributeIfEqual_1193"},
      {1194, "leftSoleExactly_1194"},   {1195, "leftSoleOrNewer_1195"},
      {1196, "rightSoleExactly_1196"},  {1200, "rightSoleOrNewer_1200"},
      {1197, "listUpFiles_1197"},       {1198, "listUpFolders_1198"}};
  for (const auto& [buttonId, name] : kNames)
    if (buttonId == id) return findChild<QAbstractButton*>(name);
  return nullptr;
}

void CompareOptionsDialog::load(const DiffDialogSettings& s) {
  // The ignore-if-contents-equal choice wins over examine when both keys are on.
  button(s.examineTimeIgnoreIfContentsEqual ? 1190 : s.examineTime ? 1188 : 1189)->setChecked(true);
  // The same precedence as for time stamps: with both attribute keys on, 1193 is checked, and with
  // both off, 1192.
  button(s.examineAttributeIgnoreIfContentsEqual ? 1193
         : s.examineAttribute                    ? 1191
                                                 : 1192)
      ->setChecked(true);
  button(s.listupLeftSoleIncludeNewer ? 1195 : 1194)->setChecked(true);
  button(s.listupRightSoleIncludeNewer ? 1200 : 1196)->setChecked(true);
  button(1197)->setChecked(s.listupFile);
  button(1198)->setChecked(s.listupFolder);
}

// The ignore radios 1189 and 1192 are not read, because they are the case where both flags of
// their group are false. With 1190 checked, examineTime becomes false and
// examineTimeIgnoreIfContentsEqual true, which load() shows as 1190 again.
DiffDialogSettings CompareOptionsDialog::result(DiffDialogSettings s) const {
  s.examineTime = button(1188)->isChecked();
  s.examineTimeIgnoreIfContentsEqual = button(1190)->isChecked();
  s.examineAttribute = button(1191)->isChecked();
  s.examineAttributeIgnoreIfContentsEqual = button(1193)->isChecked();
  s.listupLeftSoleIncludeNewer = button(1195)->isChecked();
  s.listupRightSoleIncludeNewer = button(1200)->isChecked();
  s.listupFile = button(1197)->isChecked();
  s.listupFolder = button(1198)->isChecked();
  return s;
}

// The section is read afresh here, so a caller that holds changed values must save them first and
// load them again afterwards, as CompareWindow::advanced does.
bool CompareOptionsDialog::edit(QWidget* parent) {
  DiffDialogSettings settings;
  settings.load();
  CompareOptionsDialog dialog(parent);
  dialog.load(settings);
  if (dialog.exec() != QDialog::Accepted) return false;
  // Starting from the settings loaded above carries the keys without a control here through the
  // save unchanged.
  dialog.result(settings).save();
  return true;
}

}  // namespace velmor
