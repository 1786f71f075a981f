// Node transfer: the cut, copy and paste commands of the tree and the lists, the paste and drop
// steps around MainDoc::transfer, and the drag source and drop target of the tree and the volume
// list.
#include "ui/browser/node_transfer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDragMoveEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include "platform/text.h"
#include "store/main_doc.h"
#include "store/write_outcome.h"
#include "ui/browser/folder_model.h"
#include "ui/browser/folder_view.h"
#include "ui/browser/main_view.h"
#include "ui/browser/tree_model.h"
#include "ui/browser/name_clash_dialog.h"
#include "ui/common/command_ids.h"
#include "ui/common/command_target.h"
#include "ui/common/ui_text.h"

namespace velmor {
namespace {

// How close to the top or bottom edge a drag scrolls the view, and how often.
constexpr int kScrollMargin = 16;
constexpr int kScrollIntervalMs = 120;

const QMimeData* clipboardData() { return QGuiApplication::clipboard()->mimeData(); }

// The field of a label being edited in the view, or null. Editors live on the viewport.
QLineEdit* labelEditor(QAbstractItemView* view) {
  for (QLineEdit* editor : view->viewport()->findChildren<QLineEdit*>())
    if (editor->isVisible()) return editor;
  return nullptr;
}

}  // namespace

// Cut, copy and paste of one view; offered to the view before its own commands.
class NodeTransfer::Commands : public CommandTarget {
public:
  Commands(NodeTransfer& owner, QAbstractItemView* view, FolderView* list)
      : owner_(owner), view_(view), list_(list) {}

  bool updateCommand(int id, CommandState& state) override {
    if (id != kCmdCopy && id != kCmdCut && id != kCmdPaste) return false;
    if (QLineEdit* editor = labelEditor(view_)) {
      // While a label is edited the commands are the edit field's own.
      if (id == kCmdPaste) {
        const QMimeData* data = clipboardData();
        state.enabled = data != nullptr && data->hasText();
      } else {
        state.enabled = editor->hasSelectedText();
      }
      return true;
    }
    MainView& tree = owner_.tree_;
    if (id == kCmdPaste) {
      bool cabinet = list_ ? list_->targetIsCabinet() : tree.isCabinet();
      state.enabled = cabinet && offersTransfer(clipboardData());
      return true;
    }
    if (list_ == nullptr || list_->selectedRowCount() == 0) {
      state.enabled = !tree.isTopNode() && tree.isCabinetOrVolume();
    } else {
      int row = list_->firstSelectedRow();
      state.enabled = list_->isCabinetRow(row) || list_->isVolumeRow(row);
    }
    return true;
  }

  bool runCommand(int id) override {
    if (id != kCmdCopy && id != kCmdCut && id != kCmdPaste) return false;
    if (QLineEdit* editor = labelEditor(view_)) {
      if (id == kCmdCopy) editor->copy();
      if (id == kCmdCut) editor->cut();
      if (id == kCmdPaste) editor->paste();
      return true;
    }
    CommandState state;
    if (!updateCommand(id, state) || !state.enabled) return true;
    if (id == kCmdPaste)
      owner_.runPaste(view_);
    else
      owner_.copyToClipboard(view_, id == kCmdCut);
    return true;
  }

private:
  NodeTransfer& owner_;
  QAbstractItemView* view_;
  FolderView* list_;
};

// What a drag over one of the views has found so far.
struct NodeTransfer::Drag {
  Qt::MouseButton pressButton = Qt::NoButton;
  QPoint pressPos;
  QAbstractItemView* pressView = nullptr;
  Qt::MouseButtons enterButtons;
  QAbstractItemView* highlightView = nullptr;
  QPersistentModelIndex highlight;
  bool listBackground = false;  // the volume list's background is the target
  QAbstractItemView* scrollView = nullptr;
  int scrollDirection = 0;
  bool painting = false;
};

NodeTransfer::NodeTransfer(MainDoc& doc, MainView& tree, FolderView& volumeList,
                           FolderView& fileList, QObject* parent)
    : QObject(parent),
      doc_(doc),
      tree_(tree),
      volumeList_(volumeList),
      fileList_(fileList),
      asker_(std::make_unique<WindowTransferAsker>(&tree)),
      treeCommands_(std::make_unique<Commands>(*this, &tree, nullptr)),
      volumeCommands_(std::make_unique<Commands>(*this, &volumeList, &volumeList)),
      fileCommands_(std::make_unique<Commands>(*this, &fileList, &fileList)),
      drag_(std::make_unique<Drag>()),
      scrollTimer_(new QTimer(this)),
      treeAlive_(&tree),
      volumeListAlive_(&volumeList),
      fileListAlive_(&fileList),
      treeViewport_(tree.viewport()),
      volumeViewport_(volumeList.viewport()) {
  tree.setTransferCommands(treeCommands_.get());
  volumeList.setTransferCommands(volumeCommands_.get());
  if (auto* model = qobject_cast<DatabaseTreeModel*>(tree.model())) model->setDropTarget(this);
  if (auto* model = qobject_cast<FolderListModel*>(volumeList.model())) model->setDropTarget(this);
  fileList.setTransferCommands(fileCommands_.get());
  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(&tree), static_cast<QAbstractItemView*>(&volumeList)}) {
    view->setAcceptDrops(true);
    view->viewport()->setAcceptDrops(true);
    view->viewport()->installEventFilter(this);
  }
  scrollTimer_->setInterval(kScrollIntervalMs);
  connect(scrollTimer_, &QTimer::timeout, this, [this] {
    if (drag_->scrollView != nullptr && drag_->scrollDirection != 0)
      scrollOneLine(drag_->scrollView, drag_->scrollDirection);
  });
}

NodeTransfer::~NodeTransfer() {
  if (treeAlive_) {
    if (auto* model = qobject_cast<DatabaseTreeModel*>(treeAlive_->model()))
      model->setDropTarget(nullptr);
    treeAlive_->setTransferCommands(nullptr);
    treeAlive_->viewport()->removeEventFilter(this);
  }
  if (volumeListAlive_) {
    if (auto* model = qobject_cast<FolderListModel*>(volumeListAlive_->model()))
      model->setDropTarget(nullptr);
    volumeListAlive_->setTransferCommands(nullptr);
    volumeListAlive_->viewport()->removeEventFilter(this);
  }
  if (fileListAlive_) fileListAlive_->setTransferCommands(nullptr);
}

FolderView* NodeTransfer::currentList() const {
  return tree_.isCabinet() ? &volumeList_ : &fileList_;
}

// --- copy, cut and paste

std::vector<std::string> NodeTransfer::selectedPaths(QAbstractItemView* view) const {
  std::vector<std::string> paths;
  auto* list = dynamic_cast<FolderView*>(view);
  if (list == nullptr || list->selectedRowCount() == 0) {
    std::string path = tree_.selectedNodePath();
    if (!path.empty()) paths.push_back(path);
    return paths;
  }
  const std::string base = tree_.selectedNodePath();
  for (int row : list->selectedRows()) paths.push_back(base + "\\" + list->rowName(row));
  return paths;
}

void NodeTransfer::copyToClipboard(QAbstractItemView* view, bool cut) {
  std::vector<std::string> paths = selectedPaths(view);
  if (paths.empty()) return;
  QGuiApplication::clipboard()->setMimeData(makeNodeMimeData(paths, cut));
}

bool NodeTransfer::runPaste(QAbstractItemView* view) {
  // The data is read at once: a dialog of the paste may let the clipboard change under it.
  TransferPaths paths = readTransferPaths(clipboardData());
  if (paths.paths.empty()) return false;
  bool move = !paths.shellFiles && paths.cut;
  bool done =
      view == &tree_ ? dropOnTree(paths, move, tree_.selectedIndex()) : dropOnList(paths, move, -2);
  if (move)
    for (const std::string& path : paths.paths) removeNodeIfGone(path);
  return done;
}

bool NodeTransfer::pasteOnTree() { return runPaste(&tree_); }
bool NodeTransfer::pasteOnList() { return runPaste(currentList()); }

bool NodeTransfer::dropOnTree(const TransferPaths& paths, bool move, const QModelIndex& target) {
  QModelIndex cabinet = target.isValid() ? target : tree_.selectedIndex();
  if (!cabinet.isValid() || !tree_.isCabinet(cabinet)) return false;
  return runItems(tree_.nodePath(cabinet), paths, move, false);
}

bool NodeTransfer::dropOnList(const TransferPaths& paths, bool move, int targetRow) {
  // -2: the first selected row, else the background.
  FolderView* list = currentList();
  if (targetRow == -2) targetRow = list->firstSelectedRow();
  std::string name = targetRow >= 0 ? list->rowName(targetRow) : std::string();
  QModelIndex selected = tree_.selectedIndex();
  QModelIndex cabinet = name.empty() ? selected : tree_.findChildNode(name);
  if (!cabinet.isValid() || !tree_.isCabinet(cabinet)) return false;
  return runItems(tree_.nodePath(cabinet), paths, move, true);
}

bool NodeTransfer::dropOnCabinet(const std::string& cabinetPath, const TransferPaths& paths,
                                 bool move, bool fromList) {
  return runItems(cabinetPath, paths, move, fromList);
}

bool NodeTransfer::runItems(const std::string& cabinetPath, const TransferPaths& paths, bool move,
                            bool repaintTree) {
  TransferDecision decision = TransferDecision::Overwrite;
  int last = 1;
  for (const std::string& path : paths.paths) {
    if (paths.shellFiles) {
      emit registrationRequested(cabinetPath, QString::fromStdString(path));
      last = 0;
      continue;
    }
    last = transferOne(cabinetPath, path, move, decision);
    if (repaintTree) tree_.viewport()->update();
  }
  return last == 0;
}

// --- one item and the tree around it

QModelIndex NodeTransfer::findNode(const std::string& nodePath) const {
  QAbstractItemModel* model = tree_.model();
  QModelIndex node;
  size_t pos = 0;
  bool top = true;
  while (pos < nodePath.size()) {
    while (pos < nodePath.size() && nodePath[pos] == '\\') ++pos;
    if (pos >= nodePath.size()) break;
    size_t end = nodePath.find('\\', pos);
    if (end == std::string::npos) end = nodePath.size();
    std::string component = nodePath.substr(pos, end - pos);
    pos = end;
    if (top) {
      top = false;
      for (int row = 0; row < model->rowCount() && !node.isValid(); ++row) {
        QModelIndex candidate = model->index(row, 0);
        if (equalsNoCase(tree_.nodePath(candidate), "\\" + component)) node = candidate;
      }
    } else {
      node = tree_.findChildNode(component, node);
    }
    if (!node.isValid()) return QModelIndex();
  }
  return node;
}

void NodeTransfer::removeNodeIfGone(const std::string& nodePath) {
  if (doc_.pathExists(nodePath)) return;
  QModelIndex node = findNode(nodePath);
  if (!node.isValid()) return;
  const bool parentSelected = node.parent() == tree_.selectedIndex();
  tree_.forgetNode(node);
  if (parentSelected) currentList()->removeRowNamed(lastNodeName(nodePath));
}

int NodeTransfer::transferOne(const std::string& targetCabinetPath, const std::string& sourcePath,
                              bool move, TransferDecision& decision) {
  if (isPlainNodePath(sourcePath) && !doc_.pathExists(sourcePath)) {
    // The source went away after it was cut or copied (an earlier paste moved it): say so in the
    // words of a failed file operation, rather than asking about a clash with nothing.
    std::string source = doc_.fullPath(sourcePath);
    std::string destination = doc_.fullPath(targetCabinetPath) + "/" + lastNodeName(sourcePath);
    asker_->showDebug(fileOperationError(move ? "MoveFile" : "CopyFile", 2 /* no such file */) +
                      "\n " + toRealName(source) + "\n " + toRealName(destination));
    removeNodeIfGone(sourcePath);
    return 1;
  }
  std::string name;
  const int result =
      doc_.transfer(sourcePath, targetCabinetPath, name, move, decision, *asker_).ok() ? 0 : 1;
  // A copy that failed part of the way still leaves what was copied: the tree shows it.
  if (name.empty()) return 1;
  if (move) removeNodeIfGone(sourcePath);

  QPersistentModelIndex target(findNode(targetCabinetPath));
  if (!target.isValid()) return result;
  tree_.fillChildren(target);
  bool childWasSelected = false;
  QModelIndex existing = tree_.findChildNode(name, target);
  if (existing.isValid() && existing != QModelIndex(target)) {
    // An overwritten item: its node goes and is listed again.
    childWasSelected = existing == tree_.selectedIndex();
    tree_.forgetNode(existing);
  }
  QModelIndex added = tree_.addChild(targetCabinetPath, name);
  if (childWasSelected && added.isValid())
    tree_.selectionModel()->setCurrentIndex(added, QItemSelectionModel::ClearAndSelect);
  if (QModelIndex(target) == tree_.selectedIndex()) {
    // Select nothing and the target again, so that the list shows the new contents.
    tree_.selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    tree_.selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
  }
  return result;
}

// --- the drop menu

Qt::DropAction NodeTransfer::askDropMenu(Qt::DropAction proposed, const QPoint& globalPos) {
  QMenu menu(&tree_);
  menu.setObjectName("dropMenu_203");
  QAction* copy = menu.addAction(uiText("&Copy to here"));
  copy->setObjectName("copyToHere_32805");
  QAction* move = menu.addAction(uiText("&Move to here"));
  move->setObjectName("moveToHere_32806");
  QAction* cancel = menu.addAction(uiText("cancel"));
  cancel->setObjectName("cancel_32807");
  menu.setDefaultAction(proposed == Qt::CopyAction ? copy : move);
  QAction* chosen = menu.exec(globalPos);
  if (chosen == copy) return Qt::CopyAction;
  if (chosen == move) return Qt::MoveAction;
  return Qt::IgnoreAction;
}

// --- dragging

void NodeTransfer::startDrag(QAbstractItemView* view) {
  // The model makes the dragged data of the node pressed, or of the list's selected rows when
  // the first of them can be dragged.
  QAbstractItemModel* model = view->model();
  QModelIndexList dragged;
  if (view == &tree_) {
    QModelIndex index = tree_.indexAt(drag_->pressPos);
    if (index.isValid()) dragged.push_back(index.siblingAtColumn(0));
  } else if (int row = volumeList_.firstSelectedRow(); row >= 0) {
    dragged = view->selectionModel()->selectedRows(0);
    if (!(model->flags(model->index(row, 0)) & Qt::ItemIsDragEnabled)) dragged.clear();
  }
  if (dragged.isEmpty() || !(model->flags(dragged.front()) & Qt::ItemIsDragEnabled)) return;
  QMimeData* data = model->mimeData(dragged);
  if (data == nullptr) return;
  const std::vector<std::string> paths = readNodeListBlock(data->data(kNodeFormat));
  QGuiApplication::clipboard()->clear();  // a cut block does not survive a drag
  auto* drag = new QDrag(view);
  drag->setMimeData(data);
  Qt::DropAction result = drag->exec(model->supportedDragActions(), Qt::MoveAction);
  if (view == &volumeList_ && result == Qt::MoveAction) {
    // The drop target normally took the rows out already; what still exists keeps its row.
    for (const std::string& path : paths)
      if (!doc_.pathExists(path)) volumeList_.removeRowNamed(lastNodeName(path));
  }
}

void NodeTransfer::setHighlight(QAbstractItemView* view, const QModelIndex& index) {
  if (drag_->highlightView != nullptr) drag_->highlightView->viewport()->update();
  drag_->highlightView = index.isValid() ? view : nullptr;
  drag_->highlight = index;
  if (view != nullptr) view->viewport()->update();
}

void NodeTransfer::scrollOneLine(QAbstractItemView* view, int direction) {
  // One step of the scroll bar is one row (or a row's height when the view scrolls by pixels).
  QScrollBar* bar = view->verticalScrollBar();
  bar->setValue(bar->value() + (direction < 0 ? -bar->singleStep() : bar->singleStep()));
}

bool NodeTransfer::dragEvent(QAbstractItemView* view, QEvent* event) {
  if (event->type() == QEvent::DragLeave) {
    setHighlight(nullptr, QModelIndex());
    drag_->listBackground = false;
    scrollTimer_->stop();
    return true;
  }
  auto* drop = static_cast<QDropEvent*>(event);
  const QMimeData* data = drop->mimeData();
  QAbstractItemModel* model = view->model();
  // Only shell files and dragged nodes; a cut block never travels by dragging.
  const bool accepted = offersDrop(data);
  if (event->type() == QEvent::DragEnter) drag_->enterButtons = drop->buttons();
  const QPoint pos = drop->position().toPoint();

  if (event->type() == QEvent::Drop) {
    scrollTimer_->stop();
    QPersistentModelIndex target = drag_->highlight;
    bool background = drag_->listBackground;
    setHighlight(nullptr, QModelIndex());
    drag_->listBackground = false;
    if (!accepted || (!target.isValid() && !background)) {
      drop->ignore();
      return true;
    }
    TransferPaths paths = readTransferPaths(data);
    Qt::DropAction effect = drop->dropAction();
    if ((drag_->enterButtons & Qt::RightButton) && !paths.shellFiles) {
      effect = askDropMenu(effect, view->viewport()->mapToGlobal(pos));
      if (effect == Qt::IgnoreAction) {
        drop->setDropAction(Qt::IgnoreAction);
        drop->accept();
        return true;
      }
    }
    // The model carries the drop out (through dropOnCabinet).
    const Qt::DropAction action = effect == Qt::MoveAction ? Qt::MoveAction : Qt::CopyAction;
    bool done =
        model->dropMimeData(data, action, -1, -1, background ? QModelIndex() : QModelIndex(target));
    drop->setDropAction(done ? effect : Qt::IgnoreAction);
    drop->accept();
    return true;
  }

  // Enter and move: find the target, highlight it, propose the effect, scroll near the edges.
  auto* move = static_cast<QDragMoveEvent*>(event);
  int edge = pos.y() < kScrollMargin                                ? -1
             : pos.y() > view->viewport()->height() - kScrollMargin ? 1
                                                                    : 0;
  drag_->scrollView = view;
  drag_->scrollDirection = edge;
  if (edge != 0 && !scrollTimer_->isActive()) scrollTimer_->start();
  if (edge == 0) scrollTimer_->stop();
  if (!accepted) {
    move->ignore();
    return true;
  }
  Qt::DropAction effect = data->hasUrls()                             ? Qt::CopyAction
                          : (move->modifiers() & Qt::ControlModifier) ? Qt::CopyAction
                                                                      : Qt::MoveAction;
  // The target is what the model takes drops on: a cabinet node or row, or the volume list's
  // background.
  QModelIndex index = view->indexAt(pos);
  QModelIndex target;
  bool background = false;
  if (!index.isValid()) {
    background = view != &tree_ && model->canDropMimeData(data, effect, -1, -1, QModelIndex());
  } else if (model->canDropMimeData(data, effect, -1, -1, index.siblingAtColumn(0))) {
    target = index.siblingAtColumn(0);
  }
  setHighlight(view, target);
  drag_->listBackground = background;
  if (!target.isValid() && !background) {
    move->ignore();
    return true;
  }
  move->setDropAction(effect);
  move->accept();
  return true;
}

bool NodeTransfer::paintHighlight(QWidget* viewport, QEvent* event) {
  if (drag_->painting || drag_->highlightView == nullptr ||
      drag_->highlightView->viewport() != viewport || !drag_->highlight.isValid())
    return false;
  // The view paints itself first; the drop target's frame goes over it.
  drag_->painting = true;
  QCoreApplication::sendEvent(viewport, event);
  drag_->painting = false;
  QAbstractItemView* view = drag_->highlightView;
  QRect rect = view->visualRect(drag_->highlight);
  QPainter painter(viewport);
  QColor fill = view->palette().color(QPalette::Highlight);
  fill.setAlpha(90);
  painter.fillRect(rect, fill);
  painter.setPen(view->palette().color(QPalette::Highlight));
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
  return true;
}

bool NodeTransfer::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Paint:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::ContextMenu:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
      break;
    default:
      return false;  // among them the events of a view being destroyed
  }
  QAbstractItemView* view = nullptr;
  if (watched == treeViewport_) view = &tree_;
  if (watched == volumeViewport_) view = &volumeList_;
  if (view == nullptr) return false;
  switch (event->type()) {
    case QEvent::Paint:
      return paintHighlight(view->viewport(), event);
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
      return dragEvent(view, event);
    case QEvent::ContextMenu:
      // A right press may start a drag: the menu waits for the release.
      return static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Mouse;
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton && mouse->button() != Qt::RightButton) return false;
      drag_->pressButton = mouse->button();
      drag_->pressPos = mouse->position().toPoint();
      drag_->pressView = view;
      if (mouse->button() == Qt::LeftButton) return false;
      QModelIndex index = view->indexAt(drag_->pressPos);
      if (view == &tree_) {
        if (index.isValid())
          tree_.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
      } else if (index.isValid() &&
                 !view->selectionModel()->isRowSelected(index.row(), QModelIndex())) {
        view->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      }
      view->setFocus(Qt::MouseFocusReason);
      return true;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (drag_->pressView != view || drag_->pressButton == Qt::NoButton ||
          !(mouse->buttons() & drag_->pressButton))
        return false;
      if ((mouse->position().toPoint() - drag_->pressPos).manhattanLength() <
          QApplication::startDragDistance())
        return drag_->pressButton == Qt::RightButton;
      Qt::MouseButton button = drag_->pressButton;
      drag_->pressButton = Qt::NoButton;
      // Only a press on a node or a row drags; on the background the view keeps its own gestures.
      if (!view->indexAt(drag_->pressPos).isValid()) return button == Qt::RightButton;
      startDrag(view);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const bool rightClick =
          mouse->button() == Qt::RightButton && drag_->pressButton == Qt::RightButton;
      drag_->pressButton = Qt::NoButton;
      if (!rightClick) return false;
      QPoint global = mouse->globalPosition().toPoint();
      if (view == &tree_)
        emit tree_.contextMenuRequested(global);
      else
        emit volumeList_.contextMenuRequested(global);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace velmor
