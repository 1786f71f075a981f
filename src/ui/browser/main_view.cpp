// The database tree: selecting and opening nodes, node paths, and the structural commands of the
// tree.
#include "ui/browser/main_view.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

#include "platform/text.h"
#include "store/main_doc.h"
#include "ui/browser/busy_helpers.h"
#include "ui/browser/expand_all_dialog.h"
#include "ui/common/command_ids.h"
#include "ui/common/ui_text.h"

namespace velmor {
namespace {

// Shows the database as a tree and turns what the user does there into signals for the rest of the
// window. The view's current index is the shared state: methods given an invalid index fall back
// to it, and a change of it runs onCurrentChanged, which announces the node's properties and then
// the node itself. Expanding a node makes the model load ahead. Nodes that are about to go first
// pass the selection to a neighbour, and commands are offered to the transfer target before the
// view handles them.
bool isVolumeKind(NodeKind kind) {
  return kind == NodeKind::Volume || kind == NodeKind::UnfinishedVolume;
}

}  // namespace

MainView::MainView(MainDoc& doc, QWidget* parent) : QTreeView(parent), doc_(doc) {
  setObjectName("mainView");
  model_ = new DatabaseTreeModel(doc, this);
  setModel(model_);
  header()->hide();
  setRootIsDecorated(true);
  // Lets QTreeView take one row's height for all rows instead of measuring each, which matters in
  // large trees.
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  setExpandsOnDoubleClick(true);
  // A negative delay switches off the opening of nodes that a drag hovers over.
  setAutoExpandDelay(-1);
  connect(this, &QTreeView::expanded, this, &MainView::onExpanded);
  // setModel gives the view a new selection model, so this connection has to come after it.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { onCurrentChanged(current); });
  // Override cursors form a stack, so each loadingStarted needs its loadingFinished or the wait
  // cursor stays.
  connect(model_, &DatabaseTreeModel::loadingStarted, this,
          [] { QApplication::setOverrideCursor(Qt::WaitCursor); });
  connect(model_, &DatabaseTreeModel::loadingFinished, this,
          [] { QApplication::restoreOverrideCursor(); });
  connect(model_, &DatabaseTreeModel::nodeAboutToGo, this, &MainView::moveSelectionOutOf);
  // The document must be open at its new home before refill reads the tree from it, and listeners
  // hear of the move only once the tree is filled again.
  connect(model_, &DatabaseTreeModel::databaseMoved, this, [this](const std::string& home) {
    doc_.open(home);
    refill();
    emit databaseReopened(home);
  });
}

MainView::~MainView() = default;

// The result is still invalid when no node is current, so callers that need a node test it again.
QModelIndex MainView::nodeAt(const QModelIndex& index) const {
  return index.isValid() ? index : currentIndex();
}

QModelIndex MainView::selectedIndex() const { return currentIndex(); }

std::string MainView::nodePath(const QModelIndex& index) const {
  return model_->nodePath(nodeAt(index));
}

std::string MainView::volumePath(const QModelIndex& index) const {
  return model_->nodePath(model_->volumeOf(nodeAt(index)));
}

std::string MainView::folderPath(const QModelIndex& index) const {
  const QModelIndex node = nodeAt(index);
  const QModelIndex volume = model_->volumeOf(node);
  std::string full = model_->nodePath(node);
  if (!volume.isValid()) return full;
  // The volume's node path is a prefix of the node's own path, so cutting off its length leaves
  // the inner part: with volume path "DB\V1" and node path "DB\V1\docs" that is "\docs", and for
  // the volume itself nothing is left.
  std::string inside = full.substr(model_->nodePath(volume).size());
  return inside.empty() ? std::string("\\") : inside;
}

bool MainView::isTopNode(const QModelIndex& index) const {
  const QModelIndex node = nodeAt(index);
  // The kind is tested as well as the missing parent, so a root row that is no cabinet, such as an
  // error node, does not count as the top node.
  return node.isValid() && !node.parent().isValid() && model_->kind(node) == NodeKind::Cabinet;
}

NodeKind MainView::kindOf(const QModelIndex& index) const { return model_->kind(nodeAt(index)); }

bool MainView::isCabinet(const QModelIndex& index) const {
  return kindOf(index) == NodeKind::Cabinet;
}

bool MainView::isVolume(const QModelIndex& index) const { return isVolumeKind(kindOf(index)); }

QModelIndex MainView::findChildNode(const std::string& name, const QModelIndex& parent) const {
  const QModelIndex node = nodeAt(parent);
  if (!node.isValid()) return QModelIndex();
  return model_->findChild(node, name);
}

bool MainView::selectChild(const std::string& name) {
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return false;
  const QModelIndex child = model_->findChild(current, name);
  // An empty name makes findChild return the parent itself; without the second test that would
  // pass for a child that was found.
  if (!child.isValid() || child == current) return false;
  selectNode(child);
  return true;
}

void MainView::selectNode(const QModelIndex& node) {
  // Selecting opens the parents; opening loads the next level.
  std::vector<QModelIndex> ancestors;
  // Collected from the node upwards, then opened in reverse, so that each level has been loaded by
  // the time the one below it is opened.
  for (QModelIndex n = node.parent(); n.isValid(); n = n.parent()) ancestors.push_back(n);
  for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) expand(*it);
  // Changing the current index triggers onCurrentChanged and with it the signals; selecting the
  // node that is already current only scrolls to it.
  selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
  scrollTo(node);
}

// For "A\B\x" where x is no node, A is found and opened, then B; x is missing, so B is selected,
// rowRequested carries "x" and the result is false. Runs of backslashes count as one separator. A
// path without components selects nothing and gives false.
bool MainView::selectByNodePath(const std::string& path) {
  QModelIndex node;  // the root
  QModelIndex found;
  size_t pos = 0;
  while (true) {
    while (pos < path.size() && path[pos] == '\\') ++pos;
    if (pos >= path.size()) break;
    size_t end = path.find('\\', pos);
    if (end == std::string::npos) end = path.size();
    std::string component = path.substr(pos, end - pos);
    pos = end;
    if (node.isValid()) expand(node);  // loads the children's children
    QModelIndex child = model_->findChild(node, component);
    if (!child.isValid()) {
      // The node is selected before the row is requested, because nodeSelected has the list filled
      // with that node's content and the row can only be found there. When even the first
      // component is missing, the selection stays and the request is still sent.
      if (found.isValid()) selectNode(found);
      emit rowRequested(component);
      return false;
    }
    found = child;
    node = child;
  }
  if (found.isValid()) selectNode(found);
  return found.isValid();
}

void MainView::moveUp() {
  const QModelIndex current = currentIndex();
  if (current.isValid() && current.parent().isValid()) selectNode(current.parent());
}

void MainView::refill() {
  WaitCursor wait;
  // Indexes taken before the reload must not be used after it, so the first row is fetched anew.
  model_->reload();
  QModelIndex first = model_->index(0, 0);
  selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
  expand(first);
}

void MainView::fillChildren(const QModelIndex& index) {
  if (index.isValid() && model_->canFetchMore(index)) model_->fetchMore(index);
}

// Walks down from the root by name like selectByNodePath, but neither expands nor selects on the
// way. A missing component, or a path made of backslashes only, gives an invalid index and nothing
// is loaded.
QModelIndex MainView::addChild(const std::string& parentPath, const std::string& name) {
  QModelIndex parent;
  size_t pos = 0;
  while (pos < parentPath.size()) {
    while (pos < parentPath.size() && parentPath[pos] == '\\') ++pos;
    if (pos >= parentPath.size()) break;
    size_t end = parentPath.find('\\', pos);
    if (end == std::string::npos) end = parentPath.size();
    parent = model_->findChild(parent, parentPath.substr(pos, end - pos));
    if (!parent.isValid()) return QModelIndex();
    pos = end;
  }
  if (!parent.isValid()) return QModelIndex();
  return model_->loadChild(parent, name);
}

bool MainView::refreshFromDisk() {
  if (state() == QAbstractItemView::EditingState) return false;
  // Kept as text, since the refresh may remove the selected node and put an equal one in its
  // place, which an index would not survive.
  const std::string selected = selectedNodePath();
  // A volume read again opens as far as it was open, and the selection finds its node again.
  std::vector<QPersistentModelIndex> reopen;
  // The lambda holds a reference to the local vector, so the connection has to be cut before this
  // function returns.
  QMetaObject::Connection watch = connect(model_, &DatabaseTreeModel::volumeAboutToBeReread, this,
                                          [this, &reopen](const QModelIndex& volume) {
                                            // The expanded state is asked while the volume still
                                            // has its old rows; afterwards it could be lost.
                                            if (isExpanded(volume)) reopen.emplace_back(volume);
                                          });
  model_->refresh();
  disconnect(watch);
  // A volume that vanished meanwhile leaves an invalid persistent index and is passed over.
  for (const QPersistentModelIndex& node : reopen)
    if (node.isValid()) expand(node);
  // The path differs when the selection had to move to a neighbour during the refresh. If the old
  // node is gone for good, the deepest part of its path that still exists is selected.
  if (!selected.empty() && selectedNodePath() != selected) selectByNodePath(selected);
  return true;
}

QStringList MainView::watchedPaths() const {
  QStringList paths;
  const QModelIndex current = currentIndex();
  // A std::function rather than plain auto, because the lambda calls itself for nested cabinets.
  std::function<void(const QModelIndex&)> visit = [&](const QModelIndex& node) {
    // A cabinet whose children were not listed yet ends the descent, so collecting paths does not
    // load more of the tree.
    if (model_->kind(node) != NodeKind::Cabinet || !model_->childrenListed(node)) return;
    const std::string path = model_->nodePath(node);
    paths << realNameText(doc_.fullPath(path));
    // The volume files of an open or selected cabinet: writing a volume changes no folder.
    const bool open = isExpanded(node) || node == current;
    // The limit holds back only volume files, but the cabinets already collected count towards it:
    // with 1990 paths present, an open cabinet of 30 volumes adds 10. Cabinets, and the
    // selection's volume below, are added even beyond the limit.
    for (int row = 0; row < model_->rowCount(node); ++row) {
      const QModelIndex child = model_->index(row, 0, node);
      if (model_->kind(child) == NodeKind::Cabinet)
        visit(child);
      else if (open && isVolumeKind(model_->kind(child)) && paths.size() < kMaxWatchedPaths)
        paths << realNameText(doc_.fullPath(path + "\\" + model_->storedName(child)));
    }
  };
  for (int row = 0; row < model_->rowCount(); ++row) visit(model_->index(row, 0));
  // The volume the selection lies in, open or not.
  if (const QModelIndex volume = model_->volumeOf(current); volume.isValid())
    paths << realNameText(doc_.fullPath(model_->nodePath(volume)));
  // The selection's volume may already have been added with its open cabinet.
  paths.removeDuplicates();
  return paths;
}

void MainView::onExpanded(const QModelIndex& index) {
  // The first opening loads the grandchildren, so that every shown node knows its expand button.
  model_->loadAhead(index);
}

void MainView::onCurrentChanged(const QModelIndex& current) {
  WaitCursor wait;
  const NodeKind kind = model_->kind(current);
  // An empty path goes out through both signals, so the panes and the lists let go of the node
  // shown before.
  if (!current.isValid() || kind == NodeKind::Error) {
    emit propertiesRequested(std::string(), false, false);
    emit nodeSelected(std::string(), false);
    return;
  }
  std::string path = model_->nodePath(current);
  emit propertiesRequested(path, isVolumeKind(kind), kind == NodeKind::Cabinet);
  emit nodeSelected(path, kind == NodeKind::Cabinet);
}

// Sends the same properties as onCurrentChanged but no nodeSelected, so taking the focus does not
// fill the lists again.
void MainView::showSelectedProperties() {
  const QModelIndex current = currentIndex();
  const NodeKind kind = model_->kind(current);
  if (!current.isValid() || kind == NodeKind::Error) {
    emit propertiesRequested(std::string(), false, false);
    return;
  }
  emit propertiesRequested(model_->nodePath(current), isVolumeKind(kind),
                           kind == NodeKind::Cabinet);
}

bool MainView::renameChild(const std::string& oldName, const std::string& newName) {
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return false;
  const QModelIndex child = model_->findChild(current, oldName);
  if (!child.isValid() || child == current) return false;
  // The name travels as bytes under Qt::UserRole, so its stored form reaches the model without a
  // detour through QString.
  return model_->setData(child, QByteArray::fromStdString(newName), Qt::UserRole);
}

void MainView::childRenamed(const std::string& oldName, const std::string& newName) {
  const QModelIndex current = currentIndex();
  if (current.isValid()) model_->childRenamed(current, oldName, newName);
}

void MainView::deleteNode(const QModelIndex& index) {
  const QModelIndex node = nodeAt(index);
  // A node without a parent is the top one; deleting it would remove the whole database.
  if (!node.isValid() || !node.parent().isValid()) return;
  const NodeKind kind = model_->kind(node);
  if (kind != NodeKind::Cabinet && !isVolumeKind(kind)) return;
  WaitCursor wait;
  // Taken before anything is removed, because the path is derived from the node's place in the
  // tree.
  std::string path = model_->nodePath(node);
  // Not shown: whatever could not be removed is listed again when its cabinet is read next.
  const Status removed = isVolumeKind(kind) ? doc_.deleteVolume(path) : doc_.deleteCabinet(path);
  static_cast<void>(removed);
  // Runs whether or not the removal succeeded, so the node disappears from the tree in both cases.
  forgetNode(node);
}

void MainView::forgetNode(const QModelIndex& index) {
  if (!index.isValid()) return;
  // Moving the selection emits signals whose receivers may change the tree. The persistent index
  // follows its row through that, or turns invalid, in which case there is nothing left to remove.
  QPersistentModelIndex node(index);
  moveSelectionOutOf(index);
  if (node.isValid()) model_->removeRow(node.row(), node.parent());
}

void MainView::moveSelectionOutOf(const QModelIndex& index) {
  // When the selection lies in what goes, a neighbour takes it first, which fills the lists anew.
  bool selectionGoes = false;
  // Climbs from the current node to the root, so a selection deep below the departing node is
  // noticed as well as the node itself.
  for (QModelIndex n = currentIndex(); n.isValid(); n = n.parent())
    if (n == index) selectionGoes = true;
  if (selectionGoes) {
    const QModelIndex parent = index.parent();
    const int row = index.row();
    // The sibling above is preferred, then the one below, then the parent: of rows 0 to 2,
    // removing 1 selects 0 and removing 0 selects 1, while an only child hands over to its parent.
    QModelIndex next;
    if (row > 0)
      next = model_->index(row - 1, 0, parent);
    else if (row + 1 < model_->rowCount(parent))
      next = model_->index(row + 1, 0, parent);
    else
      next = parent;
    selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
  }
}

QModelIndex MainView::newCabinet(const QModelIndex& parentIndex) {
  const QModelIndex parent = nodeAt(parentIndex);
  if (!parent.isValid() || model_->kind(parent) != NodeKind::Cabinet) return QModelIndex();
  QModelIndex index = model_->createCabinet(parent);
  if (!index.isValid()) return QModelIndex();
  // Selecting opens the parents and scrolls there, so the label editor opens on a row that is
  // visible.
  selectNode(index);
  edit(index);
  return index;
}

void MainView::startRename(const QModelIndex& index) {
  QModelIndex target = index.isValid() ? index : currentIndex();
  // The model's flags decide which nodes can be renamed; for the others the call does nothing.
  if (!target.isValid() || !(model_->flags(target) & Qt::ItemIsEditable)) return;
  scrollTo(target);
  edit(target);
}

void MainView::walkBelow(bool expanding) {
  const QModelIndex start = currentIndex();
  if (!start.isValid()) return;
  emit busyChanged(1);
  QPointer<MainView> self(this);
  ExpandAllDialog dialog(this);
  QElapsedTimer started;
  started.start();
  DrainClock clock;
  int counter = 0;
  bool shown = false;
  QPersistentModelIndex startIndex(start);
  // Depth first in child order; each node is addressed by a persistent index because a drain may
  // let the user change the tree (the window stays alive while the walk runs).
  std::vector<QPersistentModelIndex> stack{startIndex};
  while (!stack.empty()) {
    QPersistentModelIndex index = stack.back();
    stack.pop_back();
    // The node was removed while events were drained, and its children went with it.
    if (!index.isValid()) continue;
    // Expanding comes before the children are counted, because it makes the model load them
    // through onExpanded.
    setExpanded(index, expanding);
    // Pushed from the last row to the first, so row 0 lies on top of the stack and is visited
    // next.
    for (int row = model_->rowCount(index); row-- > 0;)
      stack.push_back(QPersistentModelIndex(model_->index(row, 0, index)));
    if (++counter % 50 == 0) {
      // Until the window shows, nothing but painting may reach the tree.
      clock.maybeDrain(shown ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
      if (self.isNull()) return;
    }
    // Checked at every node, not just at drains, so a quick walk ends without the window ever
    // appearing.
    if (!shown && started.elapsed() >= 2000) {
      dialog.show();
      shown = true;
    }
    // Stopping keeps the nodes already opened or closed as they are, and the closing
    // busyChanged(-1) is still sent.
    if (dialog.stopRequested()) break;
  }
  dialog.hide();
  emit busyChanged(-1);
}

// True means the command is known here, not that it may run; state.enabled tells that. The
// transfer target's answer wins over the cases below.
bool MainView::updateCommand(int id, CommandState& state) {
  if (transfer_ != nullptr && transfer_->updateCommand(id, state)) return true;
  const bool cabinet = isCabinet();
  const bool cabinetOrVolume = isCabinetOrVolume();
  const bool top = isTopNode();
  switch (id) {
    case kCmdNewOneRegister:
    case kCmdFolderNew:
      state.enabled = cabinet;
      return true;
    case kCmdDelete:
    case kCmdRename:
    case kCmdCopy:
    case kCmdCut:
      // The top node is the database itself, and nodes inside a volume are only its recorded
      // content, so neither can be changed here.
      state.enabled = !top && cabinetOrVolume;
      return true;
    default:
      return false;
  }
}

// Asks updateCommand again before acting, since a caller may not have checked. A known but
// disabled command does nothing and still returns true, which keeps it from being passed on:
// Delete on the top node is one such case.
bool MainView::runCommand(int id) {
  if (transfer_ != nullptr && transfer_->runCommand(id)) return true;
  CommandState state;
  switch (id) {
    case kCmdNewOneRegister:
      if (updateCommand(id, state) && state.enabled) emit registerRequested(selectedNodePath());
      return true;
    case kCmdDelete:
      if (updateCommand(id, state) && state.enabled) deleteNode(currentIndex());
      return true;
    case kCmdRename:
      if (updateCommand(id, state) && state.enabled) startRename();
      return true;
    case kCmdFolderNew:
      if (updateCommand(id, state) && state.enabled) newCabinet();
      return true;
    default:
      return false;  // copy, cut and paste belong to node transfer
  }
}

void MainView::keyPressEvent(QKeyEvent* event) {
  // While a label is being edited the key goes to the base class instead of folding the node.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      state() != EditingState) {
    QModelIndex current = currentIndex();
    if (current.isValid()) setExpanded(current, !isExpanded(current));
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

void MainView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // The node under the pointer becomes current before the menu is requested, so the menu's
    // commands act on it. A click on empty space keeps the selection. The base class does not see
    // the right button at all.
    QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
      selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    emit contextMenuRequested(event->globalPosition().toPoint());
    event->accept();
    return;
  }
  QTreeView::mousePressEvent(event);
}

void MainView::contextMenuEvent(QContextMenuEvent* event) {
  // The mouse's request was answered on the press; only the keyboard's comes here.
  if (event->reason() != QContextMenuEvent::Mouse) emit contextMenuRequested(event->globalPos());
  // Accepted for the mouse too, so that the event does not travel on to the parent widget and
  // raise a second menu.
  event->accept();
}

void MainView::focusInEvent(QFocusEvent* event) {
  QTreeView::focusInEvent(event);
  showSelectedProperties();
}

}  // namespace velmor
