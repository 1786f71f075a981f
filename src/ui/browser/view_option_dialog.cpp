// View Option dialog.
#include "ui/browser/view_option_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/browser/folder_columns.h"
#include "ui/browser/folder_view.h"
#include "ui/browser/main_view.h"
#include "ui/common/dialog_buttons.h"
#include "ui/common/help_book.h"
#include "ui/common/ui_text.h"

namespace velmor {
namespace {

// Ties a check box to the volume list column it switches. The row index in the table is also the
// index into columns_, so loadFromViews and applyToViews pair box and column by position alone. A
// row added here needs kColumnCount raised with it.
struct ColumnBox {
  int subitem;
  const char* title;
  const char* objectName;
};

// In the order they are applied on OK.
constexpr ColumnBox kColumnBoxes[ViewOptionDialog::kColumnCount] = {
    {kColVolComputer, VELMOR_TEXT("Registration PC"), "columnComputer_1337"},
    {kColVolDevice, VELMOR_TEXT("Registration Device"), "columnDevice_1338"},
    {kColVolDescription, VELMOR_TEXT("Comment"), "columnComment_1347"},
    {kColVolStorage, VELMOR_TEXT("Storage Location"), "columnStorage_1339"},
    {kColVolUsed, VELMOR_TEXT("Used Space"), "columnUsed_1340"},
    {kColVolTotal, VELMOR_TEXT("Total Capacity"), "columnTotal_1341"},
    {kColVolFiles, VELMOR_TEXT("Number of Files"), "columnFiles_1342"},
    {kColVolFolders, VELMOR_TEXT("Number of Folders"), "columnFolders_1343"},
    {kColVolSerial, VELMOR_TEXT("Serial Number"), "columnSerial_1344"},
    {kColVolFileSystemType, VELMOR_TEXT("File Stsyem Type"), "columnFileSystemType_1345"},
    {kColVolFileSystemFlag, VELMOR_TEXT("File System Flags"), "columnFileSystemFlags_1346"},
};

QFrame* separatorLine(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

// A small drawing of an arrangement made of frames: tree, list, properties, and the bar below.
QWidget* arrangementDrawing(int arrangement, QWidget* parent) {
  // The frame has a fixed size, so the four drawings line up under their radio buttons whatever
  // the length of the titles.
  auto* box = new QFrame(parent);
  box->setFrameShape(QFrame::Box);
  box->setFixedSize(64, 44);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setSpacing(2);
  // A child widget normally lets its parent's background show through, so the palette colour
  // appears only because autoFillBackground is on.
  auto pane = [box](bool dark) {
    auto* f = new QFrame(box);
    f->setFrameShape(QFrame::StyledPanel);
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, dark ? QColor(200, 210, 235) : QColor(245, 245, 245));
    f->setPalette(p);
    return f;
  };
  // Arrangements 0 and 1 give three panes and no bar, 2 gives two panes over a bar, and 3 gives
  // three panes over a bar.
  const int columns = arrangement == 2 ? 2 : 3;
  const bool bar = arrangement >= 2;
  // Only the third pane is dark. With two columns both panes stay light, and the bar below is the
  // dark part.
  for (int c = 0; c < columns; ++c) grid->addWidget(pane(c == columns - 1 && columns == 3), 0, c);
  // This stretch is the only difference between the drawings of arrangements 0 and 1: the third
  // column takes the spare width.
  if (arrangement == 0) grid->setColumnStretch(2, 2);  // Type 1: the tall property column
  if (bar) grid->addWidget(pane(true), 1, 0, 1, columns);
  return box;
}

}  // namespace

// Builds the widgets but reads no setting from the views. No button or box is checked until run
// calls loadFromViews.
ViewOptionDialog::ViewOptionDialog(MainView& tree, FolderView& fileList, FolderView& volumeList,
                                   QWidget* parent)
    : QDialog(parent), tree_(tree), fileList_(fileList), volumeList_(volumeList) {
  setObjectName("viewOptionDialog_191");
  setWindowTitle(uiText("View Option"));
  auto* layout = new QVBoxLayout(this);

  layout->addWidget(new QLabel(
      uiText("Window arrangement. The effect appeares at the next time Velmor runs."), this));
  auto* arrangements = new QHBoxLayout();
  // All the radio buttons have the dialog as parent, and Qt makes siblings exclusive by default.
  // Each question therefore needs its own group, or choosing a highlight would clear the
  // arrangement.
  auto* arrangementGroup = new QButtonGroup(this);
  // The position in these arrays is the arrangement number that run takes and returns: 0 is Type
  // 1, 1 is Type 1B, 2 is Type 2 and 3 is Type 3. The numbers in the object names follow another
  // order.
  const char* titles[4] = {VELMOR_TEXT("Type 1"), VELMOR_TEXT("Type 1B"), VELMOR_TEXT("Type 2"),
                           VELMOR_TEXT("Type 3")};
  const char* names[4] = {"type1_1210", "type1B_1213", "type2_1211", "type3_1212"};
  for (int i = 0; i < 4; ++i) {
    auto* column = new QVBoxLayout();
    arrangement_[i] = new QRadioButton(uiText(titles[i]), this);
    arrangement_[i]->setObjectName(names[i]);
    arrangementGroup->addButton(arrangement_[i], i);
    column->addWidget(arrangement_[i]);
    column->addWidget(arrangementDrawing(i, this));
    arrangements->addLayout(column);
  }
  layout->addLayout(arrangements);

  layout->addWidget(separatorLine(this));
  layout->addWidget(new QLabel(uiText("File list's selected line : hilite mode"), this));
  auto* hilite = new QHBoxLayout();
  auto* hiliteGroup = new QButtonGroup(this);
  hiliteName_ = new QRadioButton(uiText("Hilite name only"), this);
  hiliteName_->setObjectName("hiliteName_1271");
  hiliteRow_ = new QRadioButton(uiText("Hilite whole the row"), this);
  hiliteRow_->setObjectName("hiliteRow_1276");
  hiliteGroup->addButton(hiliteName_);
  hiliteGroup->addButton(hiliteRow_);
  hilite->addWidget(hiliteName_);
  hilite->addWidget(hiliteRow_);
  hilite->addStretch(1);
  layout->addLayout(hilite);

  layout->addWidget(separatorLine(this));
  layout->addWidget(new QLabel(uiText("Sort order of file list"), this));
  auto* order = new QHBoxLayout();
  auto* orderGroup = new QButtonGroup(this);
  foldersFirst_ = new QRadioButton(uiText("Folders first then files"), this);
  foldersFirst_->setObjectName("foldersFirst_1275");
  nameOrder_ = new QRadioButton(uiText("Purely name order"), this);
  nameOrder_->setObjectName("nameOrder_1274");
  orderGroup->addButton(foldersFirst_);
  orderGroup->addButton(nameOrder_);
  order->addWidget(foldersFirst_);
  order->addWidget(nameOrder_);
  order->addStretch(1);
  layout->addLayout(order);

  layout->addWidget(separatorLine(this));
  layout->addWidget(
      new QLabel(uiText("Shown information columns on the device list pane (center pane)"), this));
  auto* boxes = new QGridLayout();
  for (int i = 0; i < kColumnCount; ++i) {
    columns_[i] = new QCheckBox(uiText(kColumnBoxes[i].title), this);
    columns_[i]->setObjectName(kColumnBoxes[i].objectName);
    // Fills downwards, four boxes to a column, so the eleven boxes stand as 4, 4 and 3. Box 6, for
    // example, goes to row 2, column 1.
    boxes->addWidget(columns_[i], i % 4, i / 4);
  }
  layout->addLayout(boxes);

  // The row connects OK and Cancel to accept and reject, which is what run reads from exec.
  QDialogButtonBox* buttons = makeDialogButtons(this, help_page::kViewOption);
  layout->addWidget(buttons);
}

void ViewOptionDialog::loadFromViews(int arrangement) {
  // A number outside 0 to 3 becomes 1 (Type 1B), which also keeps the array index in range. Only
  // the buttons see the replacement: on Cancel, run still returns the number it was given.
  if (arrangement < 0 || arrangement > 3) arrangement = 1;
  arrangement_[arrangement]->setChecked(true);
  // Both lists always hold the same two settings; the volume list's are taken.
  (volumeList_.foldersFirst() ? foldersFirst_ : nameOrder_)->setChecked(true);
  (volumeList_.wholeRowHighlight() ? hiliteRow_ : hiliteName_)->setChecked(true);
  for (int i = 0; i < kColumnCount; ++i)
    columns_[i]->setChecked(volumeList_.isColumnShown(kColumnBoxes[i].subitem));
}

// Writes the choices to the views and returns the arrangement without applying it. The order
// matters: the old visibility is read before it is overwritten, and the list is refilled only
// after all columns are set.
int ViewOptionDialog::applyToViews() {
  // Only buttons 0 to 2 are tested, so Type 3 is the answer when none of them is checked.
  int arrangement = 3;
  for (int i = 0; i < 3; ++i) {
    if (arrangement_[i]->isChecked()) {
      arrangement = i;
      break;
    }
  }
  // One button of each pair is enough, since the group makes the other its opposite.
  const bool foldersFirst = foldersFirst_->isChecked();
  const bool wholeRow = hiliteRow_->isChecked();
  bool newlyShown = false;
  for (int i = 0; i < kColumnCount; ++i) {
    bool shown = columns_[i]->isChecked();
    // Has to run before setColumnShown, which replaces the state compared here. Hiding a column
    // never sets the flag, so a change that only hides columns causes no refill.
    if (shown && !volumeList_.isColumnShown(kColumnBoxes[i].subitem)) newlyShown = true;
    volumeList_.setColumnShown(kColumnBoxes[i].subitem, shown);
  }
  volumeList_.saveColumns();
  if (newlyShown) {
    // New columns get their texts from a fill of the current list.
    const bool cabinet = tree_.isCabinet();
    (cabinet ? volumeList_ : fileList_).fill(tree_.selectedNodePath(), cabinet);
  }
  // Both lists get the same pair of values. loadFromViews depends on this, because it reads the
  // volume list alone.
  fileList_.setFoldersFirstAndHighlight(foldersFirst, wholeRow);
  volumeList_.setFoldersFirstAndHighlight(foldersFirst, wholeRow);
  return arrangement;
}

// Settings are loaded again on every call, so choices left from a cancelled run do not come back.
int ViewOptionDialog::run(int currentArrangement) {
  loadFromViews(currentArrangement);
  if (exec() != QDialog::Accepted) return currentArrangement;
  return applyToViews();
}

}  // namespace velmor
