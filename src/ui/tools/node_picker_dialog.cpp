/*
 * Lets the user choose a catalogue node in a tree and hands back its path. The constructor fills
 * the tree and selects the starting node; the choice lives only in the tree's selection, which
 * nodePath() reads on demand. pick() runs all this as one modal call.
 */
#include "ui/tools/node_picker_dialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/browser/main_view.h"
#include "ui/common/dialog_buttons.h"
#include "ui/common/help_book.h"
#include "ui/common/ui_text.h"

namespace velmor {

NodePickerDialog::NodePickerDialog(MainDoc& doc, const std::string& startPath, QWidget* parent)
    : QDialog(parent) {
  setObjectName("nodePicker");
  setWindowTitle(uiText(VELMOR_TEXT("Choose a cabinet, volume or folder")));
  auto* layout = new QVBoxLayout(this);
  tree_ = new MainView(doc, this);
  tree_->setObjectName("pickerTree");
  // Only for choosing: nothing is renamed here.
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree_->setContextMenuPolicy(Qt::NoContextMenu);
  layout->addWidget(tree_, 1);
  QDialogButtonBox* buttons = makeDialogButtons(this, help_page::kCompare);
  layout->addWidget(buttons);
  // Filled before the selection below, which needs nodes to find.
  tree_->refill();
  if (!startPath.empty()) tree_->selectByNodePath(startPath);
  connect(tree_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    // A node without children is chosen by a double click; others open and close.
    if (!tree_->model()->hasChildren(index)) accept();
  });
  resize(420, 480);
}

std::string NodePickerDialog::nodePath() const { return tree_->selectedNodePath(); }

bool NodePickerDialog::pick(MainDoc& doc, std::string& path, QWidget* parent) {
  NodePickerDialog dialog(doc, path, parent);
  // OK with nothing selected counts as a cancel: the result is false and path keeps its starting
  // value.
  if (dialog.exec() != QDialog::Accepted || dialog.nodePath().empty()) return false;
  path = dialog.nodePath();
  return true;
}

}  // namespace velmor
