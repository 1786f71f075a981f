// The database tree: what becomes a node, loading one level ahead, node paths, and the structural
// commands of the tree.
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

#include "platform/fs.h"
#include "platform/text.h"
#include "store/main_doc.h"
#include "store/volume_doc.h"
#include "store/write_outcome.h"
#include "ui/browser/busy_helpers.h"
#include "ui/browser/expand_all_dialog.h"
#include "ui/common/command_ids.h"
#include "ui/common/ui_text.h"

namespace velmor {
namespace {

bool isVolumeKind(NodeKind kind) {
  return kind == NodeKind::Volume || kind == NodeKind::UnfinishedVolume;
}

// What a refresh compares to see that a volume file changed.
uint64_t stampOf(const EntryRecord& e) { return (uint64_t{e.timeWrite} << 32) ^ e.size; }

}  // namespace

MainView::MainView(MainDoc& doc, QWidget* parent) : QTreeView(parent), doc_(doc) {
  setObjectName("mainView");
  model_ = new DatabaseTreeModel(this);
  model_->renameHook_ = [this](Node* node, const std::string& name) {
    return renameNode(node, name);
  };
  setModel(model_);
  header()->hide();
  setRootIsDecorated(true);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  setExpandsOnDoubleClick(true);
  setAutoExpandDelay(-1);
  connect(this, &QTreeView::expanded, this, &MainView::onExpanded);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { onCurrentChanged(current); });
}

MainView::~MainView() = default;

MainView::Node* MainView::nodeOf(const QModelIndex& index) const {
  if (!index.isValid()) {
    QModelIndex current = currentIndex();
    if (!current.isValid()) return nullptr;
    return model_->nodeOf(current);
  }
  return model_->nodeOf(index);
}

QModelIndex MainView::selectedIndex() const { return currentIndex(); }

std::string MainView::pathOf(const Node* node) const {
  if (node == nullptr || node == &model_->root_ || node->kind == NodeKind::Error)
    return std::string();
  std::vector<const Node*> chain;
  for (const Node* n = node; n != nullptr && n != &model_->root_; n = n->parent) chain.push_back(n);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    path += '\\';
    path += (*it)->name;
  }
  return path;
}

const MainView::Node* MainView::volumeNodeOf(const Node* node) const {
  for (const Node* n = node; n != nullptr && n != &model_->root_; n = n->parent)
    if (isVolumeKind(n->kind)) return n;
  return nullptr;
}

std::string MainView::nodePath(const QModelIndex& index) const { return pathOf(nodeOf(index)); }

std::string MainView::volumePath(const QModelIndex& index) const {
  return pathOf(volumeNodeOf(nodeOf(index)));
}

std::string MainView::folderPath(const QModelIndex& index) const {
  const Node* node = nodeOf(index);
  const Node* volume = volumeNodeOf(node);
  std::string full = pathOf(node);
  if (volume == nullptr) return full;
  std::string inside = full.substr(pathOf(volume).size());
  return inside.empty() ? std::string("\\") : inside;
}

bool MainView::isTopNode(const QModelIndex& index) const {
  const Node* node = nodeOf(index);
  return node != nullptr && node->parent == &model_->root_ && node->kind == NodeKind::Cabinet;
}

NodeKind MainView::kindOf(const QModelIndex& index) const {
  const Node* node = nodeOf(index);
  return node ? node->kind : NodeKind::Error;
}

bool MainView::isCabinet(const QModelIndex& index) const {
  const Node* node = nodeOf(index);
  return node != nullptr && node->kind == NodeKind::Cabinet;
}

bool MainView::isVolume(const QModelIndex& index) const {
  const Node* node = nodeOf(index);
  return node != nullptr && isVolumeKind(node->kind);
}

MainView::Node* MainView::findChildOf(Node* parent, const std::string& name) const {
  if (parent == nullptr) return nullptr;
  if (name.empty()) return parent;
  // An exact name first: Linux folders hold names that differ in case only (README, readme).
  Node* caseVariant = nullptr;
  for (auto& child : parent->children) {
    if (child->kind == NodeKind::Error) continue;
    if (child->name == name) return child.get();
    if (!caseVariant && equalsNoCase(child->name, name)) caseVariant = child.get();
  }
  return caseVariant;
}

QModelIndex MainView::findChildNode(const std::string& name, const QModelIndex& parent) const {
  return model_->indexOf(findChildOf(nodeOf(parent), name));
}

bool MainView::selectChild(const std::string& name) {
  Node* current = nodeOf(QModelIndex());
  Node* child = findChildOf(current, name);
  if (child == nullptr || child == current) return false;
  selectNode(child);
  return true;
}

void MainView::selectNode(Node* node) {
  // Selecting opens the parents; opening loads the next level.
  std::vector<Node*> ancestors;
  for (Node* n = node->parent; n != nullptr && n != &model_->root_; n = n->parent)
    ancestors.push_back(n);
  for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) expand(model_->indexOf(*it));
  QModelIndex index = model_->indexOf(node);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  scrollTo(index);
}

bool MainView::selectByNodePath(const std::string& path) {
  Node* node = &model_->root_;
  Node* found = nullptr;
  size_t pos = 0;
  while (true) {
    while (pos < path.size() && path[pos] == '\\') ++pos;
    if (pos >= path.size()) break;
    size_t end = path.find('\\', pos);
    if (end == std::string::npos) end = path.size();
    std::string component = path.substr(pos, end - pos);
    pos = end;
    if (node != &model_->root_) expand(model_->indexOf(node));  // loads the children's children
    Node* child = findChildOf(node, component);
    if (child == nullptr) {
      if (found != nullptr) selectNode(found);
      emit rowRequested(component);
      return false;
    }
    found = child;
    node = child;
  }
  if (found != nullptr) selectNode(found);
  return found != nullptr;
}

void MainView::moveUp() {
  Node* node = nodeOf(QModelIndex());
  if (node != nullptr && node->parent != nullptr && node->parent != &model_->root_)
    selectNode(node->parent);
}

void MainView::refill() {
  WaitCursor wait;
  model_->clear();
  std::string top = doc_.rootNodePath();
  if (doc_.isUsable() && isFolder(doc_.fullPath(top))) {
    EntryRecord home;
    home.attributes = kAttrFolder;
    home.name = doc_.databaseName();
    insertEntries(&model_->root_, {home});
  }
  if (model_->root_.children.empty()) {
    model_->appendChildren(
        &model_->root_,
        {{uiText("Cannot open the database. Probably a misspelt path.").toStdString(),
          NodeKind::Error}});
  }
  QModelIndex first = model_->index(0, 0);
  selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
  expand(first);
}

void MainView::insertEntries(Node* parent, const std::vector<EntryRecord>& entries) {
  const bool topLevel = parent == &model_->root_;
  const bool parentIsCabinet = !topLevel && parent->kind == NodeKind::Cabinet;
  const bool insideVolume = !topLevel && volumeNodeOf(parent) != nullptr;
  const std::string parentPath = pathOf(parent);
  std::vector<DatabaseTreeModel::NewNode> nodes;
  for (const EntryRecord& e : entries) {
    NodeKind kind;
    if (e.isFolder()) {
      kind = insideVolume ? NodeKind::Folder : NodeKind::Cabinet;
    } else if (e.flags & kEntryFlagArchiveStepped) {
      kind = NodeKind::Archive;
    } else {
      if (!parentIsCabinet) continue;       // plain files inside volumes are no nodes
      if (e.flags & kEntryFlagNotVolume) {  // a fifo or a link to a device: never opened
        nodes.push_back({e.name, NodeKind::Error});
        continue;
      }
      kind = NodeKind::Volume;
      VolumeDoc header;
      header.readHeader(doc_.fullPath(parentPath + "\\" + e.name));
      if (header.errorType != RegistrationStatus::Complete) kind = NodeKind::UnfinishedVolume;
    }
    nodes.push_back({e.name, kind, stampOf(e)});
  }
  size_t first = parent->children.size();
  model_->appendChildren(parent, std::move(nodes));
  std::vector<Node*> added;
  for (size_t i = first; i < parent->children.size(); ++i)
    added.push_back(parent->children[i].get());
  // One level ahead: below an opened parent the new nodes' children are loaded at once.
  if (parent->everExpanded)
    for (Node* node : added) fillNode(node);
}

void MainView::fillNode(Node* node) {
  if (node == nullptr || node->childrenFilled || node->kind == NodeKind::Error) return;
  node->childrenFilled = true;
  WaitCursor wait;
  std::vector<EntryRecord> entries;
  doc_.enumerateChildren(pathOf(node), [&](const EntryRecord& e, bool) {
    // Inside a volume only folders and archives become nodes; skip the rest without copying.
    if (!e.isFolder() && !(e.flags & kEntryFlagArchiveStepped) && node->kind != NodeKind::Cabinet)
      return 0;
    entries.push_back(e);
    return 0;
  });
  insertEntries(node, entries);
  model_->sortChildren(node);
}

void MainView::fillChildren(const QModelIndex& index) {
  fillNode(index.isValid() ? model_->nodeOf(index) : nullptr);
}

QModelIndex MainView::addChild(const std::string& parentPath, const std::string& name) {
  Node* parent = &model_->root_;
  size_t pos = 0;
  while (pos < parentPath.size()) {
    while (pos < parentPath.size() && parentPath[pos] == '\\') ++pos;
    if (pos >= parentPath.size()) break;
    size_t end = parentPath.find('\\', pos);
    if (end == std::string::npos) end = parentPath.size();
    parent = findChildOf(parent, parentPath.substr(pos, end - pos));
    if (parent == nullptr) return QModelIndex();
    pos = end;
  }
  if (parent == &model_->root_) return QModelIndex();
  if (Node* existing = findChildOf(parent, name);
      existing != nullptr && existing != parent && existing->name == name)
    return model_->indexOf(existing);
  // The entry of exactly that name, else the first in another case.
  EntryRecord entry;
  if (!doc_.findEntry(parentPath, name, &entry)) return QModelIndex();
  if (Node* existing = findChildOf(parent, entry.name);
      existing != nullptr && existing->name == entry.name)
    return model_->indexOf(existing);
  insertEntries(parent, {entry});
  Node* child = findChildOf(parent, entry.name);
  if (child != nullptr && child->name != entry.name) child = nullptr;  // a plain file makes no node
  model_->sortChildren(parent);
  return model_->indexOf(child);
}

NodeKind MainView::volumeKindOf(const std::string& nodePath) const {
  VolumeDoc header;
  header.readHeader(doc_.fullPath(nodePath));
  return header.errorType != RegistrationStatus::Complete ? NodeKind::UnfinishedVolume
                                                          : NodeKind::Volume;
}

void MainView::syncWithDisk(Node* node, std::vector<Node*>& reopen) {
  if (!node->childrenFilled || node->kind != NodeKind::Cabinet) return;
  const std::string path = pathOf(node);
  std::vector<EntryRecord> listed;
  doc_.enumerateChildren(path, [&](const EntryRecord& e, bool) {
    listed.push_back(e);
    return 0;
  });
  // What went: nodes without a listed entry of the same name and kind of thing.
  std::vector<Node*> gone;
  for (auto& child : node->children) {
    const bool cabinet = child->kind == NodeKind::Cabinet;
    bool found = false;
    for (const EntryRecord& e : listed)
      if (e.name == child->name && e.isFolder() == cabinet) found = true;
    if (!found) gone.push_back(child.get());
  }
  for (Node* child : gone) forgetNode(model_->indexOf(child));
  // What came, and the volume files that changed since they were listed.
  std::vector<EntryRecord> added;
  for (const EntryRecord& e : listed) {
    Node* child = nullptr;
    for (auto& c : node->children)
      if (c->name == e.name && (c->kind == NodeKind::Cabinet) == e.isFolder()) child = c.get();
    if (child == nullptr) {
      added.push_back(e);
    } else if (isVolumeKind(child->kind) && child->stamp != stampOf(e)) {
      child->stamp = stampOf(e);
      model_->setKind(child, volumeKindOf(path + "\\" + e.name));
      if (child->childrenFilled) {
        if (isExpanded(model_->indexOf(child))) reopen.push_back(child);
        model_->removeChildren(child);
        if (node->everExpanded) fillNode(child);
      }
    }
  }
  if (!added.empty()) {
    insertEntries(node, added);
    model_->sortChildren(node);
  }
  std::vector<Node*> cabinets;
  for (auto& child : node->children)
    if (child->kind == NodeKind::Cabinet) cabinets.push_back(child.get());
  for (Node* cabinet : cabinets) syncWithDisk(cabinet, reopen);
}

bool MainView::refreshFromDisk() {
  if (state() == QAbstractItemView::EditingState) return false;
  const std::string selected = selectedNodePath();
  std::vector<Node*> reopen;
  std::vector<Node*> tops;
  for (auto& top : model_->root_.children) tops.push_back(top.get());
  for (Node* top : tops) syncWithDisk(top, reopen);
  // A volume read again opens as far as it was open, and the selection finds its node again.
  for (Node* node : reopen) expand(model_->indexOf(node));
  if (!selected.empty() && selectedNodePath() != selected) selectByNodePath(selected);
  return true;
}

QStringList MainView::watchedPaths() const {
  QStringList paths;
  std::function<void(const Node*)> visit = [&](const Node* node) {
    if (node->kind != NodeKind::Cabinet || !node->childrenFilled) return;
    const std::string path = pathOf(node);
    paths << realNameText(doc_.fullPath(path));
    // The volume files of an open or selected cabinet: writing a volume changes no folder.
    const bool open = isExpanded(model_->indexOf(node)) || node == nodeOf(QModelIndex());
    for (const auto& child : node->children) {
      if (child->kind == NodeKind::Cabinet)
        visit(child.get());
      else if (open && isVolumeKind(child->kind) && paths.size() < kMaxWatchedPaths)
        paths << realNameText(doc_.fullPath(path + "\\" + child->name));
    }
  };
  for (const auto& top : model_->root_.children) visit(top.get());
  // The volume the selection lies in, open or not.
  if (const Node* volume = volumeNodeOf(nodeOf(QModelIndex())))
    paths << realNameText(doc_.fullPath(pathOf(volume)));
  paths.removeDuplicates();
  return paths;
}

void MainView::onExpanded(const QModelIndex& index) {
  Node* node = model_->nodeOf(index);
  if (node->everExpanded) return;
  node->everExpanded = true;
  // The first opening loads the grandchildren, so that every shown node knows its expand button.
  std::vector<Node*> children;
  for (auto& child : node->children) children.push_back(child.get());
  for (Node* child : children) fillNode(child);
}

void MainView::onCurrentChanged(const QModelIndex& current) {
  WaitCursor wait;
  const Node* node = current.isValid() ? model_->nodeOf(current) : nullptr;
  if (node == nullptr || node->kind == NodeKind::Error) {
    emit propertiesRequested(std::string(), false, false);
    emit nodeSelected(std::string(), false);
    return;
  }
  std::string path = pathOf(node);
  emit propertiesRequested(path, isVolumeKind(node->kind), node->kind == NodeKind::Cabinet);
  emit nodeSelected(path, node->kind == NodeKind::Cabinet);
}

void MainView::showSelectedProperties() {
  const Node* node = nodeOf(QModelIndex());
  if (node == nullptr || node->kind == NodeKind::Error) {
    emit propertiesRequested(std::string(), false, false);
    return;
  }
  emit propertiesRequested(pathOf(node), isVolumeKind(node->kind), node->kind == NodeKind::Cabinet);
}

bool MainView::renameNode(Node* node, const std::string& newName) {
  if (newName == node->name) return true;
  if (newName.empty() || node->kind == NodeKind::Error) return false;
  Node* parent = node->parent;
  const bool top = parent == &model_->root_;
  if (!doc_.rename(top ? std::string() : pathOf(parent), node->name, newName).ok()) return false;
  model_->setName(node, newName);
  QPointer<MainView> self(this);
  if (top) {
    // The home folder moved: open the database again at its new place once the editor has closed.
    std::string home = doc_.parentFolder() + "/" + newName;
    QTimer::singleShot(0, this, [this, home] {
      doc_.open(home);
      refill();
      emit databaseReopened(home);
    });
  } else {
    QPersistentModelIndex parentIndex(model_->indexOf(parent));
    QTimer::singleShot(0, this, [this, parentIndex] {
      if (parentIndex.isValid()) model_->sortChildren(model_->nodeOf(parentIndex));
    });
  }
  return true;
}

bool MainView::renameChild(const std::string& oldName, const std::string& newName) {
  Node* child = findChildOf(nodeOf(QModelIndex()), oldName);
  if (child == nullptr || child == nodeOf(QModelIndex())) return false;
  return renameNode(child, newName);
}

void MainView::deleteNode(const QModelIndex& index) {
  Node* node = nodeOf(index);
  if (node == nullptr || node->parent == &model_->root_) return;
  if (node->kind != NodeKind::Cabinet && !isVolumeKind(node->kind)) return;
  WaitCursor wait;
  std::string path = pathOf(node);
  // Not shown: whatever could not be removed is listed again when its cabinet is read next.
  const Status removed =
      isVolumeKind(node->kind) ? doc_.deleteVolume(path) : doc_.deleteCabinet(path);
  static_cast<void>(removed);
  forgetNode(model_->indexOf(node));
}

void MainView::forgetNode(const QModelIndex& index) {
  Node* node = index.isValid() ? model_->nodeOf(index) : nullptr;
  if (node == nullptr || node->parent == nullptr) return;
  // When the selection lies in what goes, a neighbour takes it first, which fills the lists anew.
  Node* current = nodeOf(QModelIndex());
  bool selectionGoes = false;
  for (Node* n = current; n != nullptr; n = n->parent)
    if (n == node) selectionGoes = true;
  if (selectionGoes) {
    Node* parent = node->parent;
    Node* next = nullptr;
    if (node->row > 0)
      next = parent->children[node->row - 1].get();
    else if (node->row + 1 < static_cast<int>(parent->children.size()))
      next = parent->children[node->row + 1].get();
    else
      next = parent;
    selectionModel()->setCurrentIndex(model_->indexOf(next), QItemSelectionModel::ClearAndSelect);
  }
  model_->removeNode(node);
}

QModelIndex MainView::newCabinet(const QModelIndex& parentIndex) {
  Node* parent = nodeOf(parentIndex);
  if (parent == nullptr || parent->kind != NodeKind::Cabinet) return QModelIndex();
  std::string parentPath = pathOf(parent);
  std::string name = freeCabinetName(doc_, parentPath);
  if (!doc_.createCabinet(parentPath, name).ok()) return QModelIndex();
  fillNode(parent);
  model_->appendChildren(parent, {{name, NodeKind::Cabinet}});
  Node* node = parent->children.back().get();
  node->childrenFilled = true;  // a new folder is empty
  selectNode(node);
  QModelIndex index = model_->indexOf(node);
  edit(index);
  return index;
}

void MainView::startRename(const QModelIndex& index) {
  QModelIndex target = index.isValid() ? index : currentIndex();
  if (!target.isValid() || !(model_->flags(target) & Qt::ItemIsEditable)) return;
  scrollTo(target);
  edit(target);
}

void MainView::walkBelow(bool expanding) {
  Node* start = nodeOf(QModelIndex());
  if (start == nullptr) return;
  emit busyChanged(1);
  QPointer<MainView> self(this);
  ExpandAllDialog dialog(this);
  QElapsedTimer started;
  started.start();
  DrainClock clock;
  int counter = 0;
  bool shown = false;
  QPersistentModelIndex startIndex(model_->indexOf(start));
  // Depth first in child order; each node is addressed by a persistent index because a drain may
  // let the user change the tree (the window stays alive while the walk runs).
  std::vector<QPersistentModelIndex> stack{startIndex};
  while (!stack.empty()) {
    QPersistentModelIndex index = stack.back();
    stack.pop_back();
    if (!index.isValid()) continue;
    setExpanded(index, expanding);
    Node* node = model_->nodeOf(index);
    for (size_t i = node->children.size(); i-- > 0;)
      stack.push_back(QPersistentModelIndex(model_->indexOf(node->children[i].get())));
    if (++counter % 50 == 0) {
      // Until the window shows, nothing but painting may reach the tree.
      clock.maybeDrain(shown ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
      if (self.isNull()) return;
    }
    if (!shown && started.elapsed() >= 2000) {
      dialog.show();
      shown = true;
    }
    if (dialog.stopRequested()) break;
  }
  dialog.hide();
  emit busyChanged(-1);
}

bool MainView::updateCommand(int id, CommandState& state) {
  if (transfer_ != nullptr && transfer_->updateCommand(id, state)) return true;
  const Node* node = nodeOf(QModelIndex());
  const bool cabinet = node != nullptr && node->kind == NodeKind::Cabinet;
  const bool cabinetOrVolume = node != nullptr && (cabinet || isVolumeKind(node->kind));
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
      state.enabled = !top && cabinetOrVolume;
      return true;
    default:
      return false;
  }
}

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
  event->accept();
}

void MainView::focusInEvent(QFocusEvent* event) {
  QTreeView::focusInEvent(event);
  showSelectedProperties();
}

}  // namespace velmor
