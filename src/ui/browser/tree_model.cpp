// Node storage of the database tree, what becomes a node, the loading of a node's children and
// the standard model answers.
#include "ui/browser/tree_model.h"

#include <QMimeData>
#include <QPersistentModelIndex>
#include <QTimer>

#include <algorithm>

#include "platform/fs.h"
#include "platform/text.h"
#include "store/main_doc.h"
#include "store/volume_doc.h"
#include "store/write_outcome.h"
#include "ui/browser/node_clipboard.h"
#include "ui/browser/node_pictures.h"
#include "ui/common/ui_text.h"

namespace velmor {
namespace {

// Each NodeKind has its own case; File is left for a value outside the enumeration.
Picture pictureOf(NodeKind kind) {
  switch (kind) {
    case NodeKind::Error:
      return Picture::Error;
    case NodeKind::Cabinet:
      return Picture::Cabinet;
    case NodeKind::Volume:
      return Picture::Volume;
    case NodeKind::UnfinishedVolume:
      return Picture::UnfinishedVolume;
    case NodeKind::Folder:
      return Picture::Folder;
    case NodeKind::Archive:
      return Picture::Archive;
  }
  return Picture::File;
}

bool isVolumeKind(NodeKind kind) {
  return kind == NodeKind::Volume || kind == NodeKind::UnfinishedVolume;
}

// What a refresh compares to see that a volume file changed.
uint64_t stampOf(const EntryRecord& e) { return (uint64_t{e.timeWrite} << 32) ^ e.size; }

}  // namespace

DatabaseTreeModel::DatabaseTreeModel(MainDoc& doc, QObject* parent)
    : QAbstractItemModel(parent), doc_(doc) {
  // The root has no path to list. Counting it as filled makes canFetchMore() refuse it, so its
  // children come from reload() alone.
  root_.childrenFilled = true;
  // Counting the root as opened makes insertEntries() list the home node's children as soon as
  // that node is inserted.
  root_.everExpanded = true;
}

DatabaseTreeModel::~DatabaseTreeModel() = default;

// An invalid index stands for the root, so the other methods can treat the top level like any
// node. A valid index carries the node's address, so it must not be used after the node is
// removed.
DatabaseTreeModel::Node* DatabaseTreeModel::nodeOf(const QModelIndex& index) const {
  if (!index.isValid()) return const_cast<Node*>(&root_);
  return static_cast<Node*>(index.internalPointer());
}

// The index is built from node->row, so that field must equal the node's position in its parent's
// list. Whatever adds, removes or sorts children has to renumber them.
QModelIndex DatabaseTreeModel::indexOf(const Node* node) const {
  if (node == nullptr || node == &root_) return QModelIndex();
  return createIndex(node->row, 0, const_cast<Node*>(node));
}

QModelIndex DatabaseTreeModel::index(int row, int column, const QModelIndex& parent) const {
  Node* p = nodeOf(parent);
  if (column != 0 || row < 0 || row >= static_cast<int>(p->children.size())) return QModelIndex();
  return createIndex(row, 0, p->children[row].get());
}

QModelIndex DatabaseTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return QModelIndex();
  // The parent of the top node is the root, which indexOf() turns into the invalid index that Qt
  // expects there.
  return indexOf(nodeOf(child)->parent);
}

int DatabaseTreeModel::rowCount(const QModelIndex& parent) const {
  // By Qt's convention only column 0 has children.
  if (parent.column() > 0) return 0;
  return static_cast<int>(nodeOf(parent)->children.size());
}

int DatabaseTreeModel::columnCount(const QModelIndex&) const { return 1; }

// Only loaded children count, so a node not listed yet looks as if it could not be opened. Listing
// one level ahead gives shown nodes a true answer.
bool DatabaseTreeModel::hasChildren(const QModelIndex& parent) const {
  return !nodeOf(parent)->children.empty();
}

QVariant DatabaseTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  const Node* node = nodeOf(index);
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      // An error node's name is its message, not a stored name, so it is shown unconverted.
      if (node->kind == NodeKind::Error) return QString::fromUtf8(node->name);
      return QString::fromUtf8(toRealName(node->name));
    case Qt::DecorationRole:
      return pictureIcon(pictureOf(node->kind));
    // Reading this role gives the kind as a number, while setData() takes a stored name under the
    // same role.
    case Qt::UserRole:
      return static_cast<int>(node->kind);
    default:
      return QVariant();
  }
}

// Folders, archives and error nodes can only be selected. mimeData() relies on the drag flag set
// here to leave them out of a drag.
Qt::ItemFlags DatabaseTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  NodeKind kind = nodeOf(index)->kind;
  if (kind == NodeKind::Cabinet || kind == NodeKind::Volume || kind == NodeKind::UnfinishedVolume)
    f |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
  if (kind == NodeKind::Cabinet) f |= Qt::ItemIsDropEnabled;
  return f;
}

QStringList DatabaseTreeModel::mimeTypes() const {
  return {QString::fromLatin1(kNodeFormat), QStringLiteral("text/uri-list")};
}

QMimeData* DatabaseTreeModel::mimeData(const QModelIndexList& indexes) const {
  std::vector<std::string> paths;
  for (const QModelIndex& index : indexes)
    if (index.isValid() && index.column() == 0 && (flags(index) & Qt::ItemIsDragEnabled))
      paths.push_back(pathOf(nodeOf(index)));
  // Without a draggable node the result is null, and Qt's views then start no drag.
  return paths.empty() ? nullptr : makeNodeMimeData(paths, false);
}

Qt::DropActions DatabaseTreeModel::supportedDragActions() const {
  return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions DatabaseTreeModel::supportedDropActions() const {
  return Qt::CopyAction | Qt::MoveAction;
}

// The row and column are ignored: a drop between two nodes counts as a drop on the cabinet that
// holds them.
bool DatabaseTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                        const QModelIndex& parent) const {
  return (action == Qt::CopyAction || action == Qt::MoveAction) && parent.isValid() &&
         nodeOf(parent)->kind == NodeKind::Cabinet && offersDrop(data);
}

bool DatabaseTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row,
                                     int column, const QModelIndex& parent) {
  if (dropTarget_ == nullptr || !canDropMimeData(data, action, row, column, parent)) return false;
  TransferPaths paths = readTransferPaths(data);
  if (paths.paths.empty()) return false;
  // Only dragged nodes can be moved; files from the shell pass false here even when the action is
  // a move.
  return dropTarget_->dropOnCabinet(pathOf(nodeOf(parent)), paths,
                                    !paths.shellFiles && action == Qt::MoveAction, false);
}

// The disk is renamed first and the node only after that succeeded, so a failure leaves the tree
// as it was. An unchanged name succeeds without touching the disk; an empty one is refused.
bool DatabaseTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || (role != Qt::EditRole && role != Qt::UserRole)) return false;
  Node* node = nodeOf(index);
  // The typed text is a real name; the catalogue keeps the stored form, which Qt::UserRole gives
  // as it is.
  std::string newName = role == Qt::UserRole ? value.toByteArray().toStdString()
                                             : toStoredName(value.toString().toStdString());
  if (newName == node->name) return true;
  if (newName.empty() || node->kind == NodeKind::Error) return false;
  Node* parent = node->parent;
  const bool top = parent == &root_;
  // The top node has no parent path, so its rename passes an empty one.
  if (!doc_.rename(top ? std::string() : pathOf(parent), node->name, newName).ok()) return false;
  setName(node, newName);
  if (top) {
    // The home folder moved: the database opens again at its new place once the editor has closed.
    std::string home = doc_.parentFolder() + "/" + newName;
    // The lambda keeps its own copy of the path because it runs after this call has returned. With
    // the model as context, the call is dropped if the model is destroyed first.
    QTimer::singleShot(0, this, [this, home] { emit databaseMoved(home); });
  } else {
    // Sorting waits until the event loop runs again, so rows do not move while the view is still
    // committing the edit. The persistent index follows the parent if it moves meanwhile and turns
    // invalid if it is removed.
    QPersistentModelIndex parentIndex(indexOf(parent));
    QTimer::singleShot(0, this, [this, parentIndex] {
      if (parentIndex.isValid()) sortChildren(nodeOf(parentIndex));
    });
  }
  return true;
}

bool DatabaseTreeModel::removeRows(int row, int count, const QModelIndex& parent) {
  Node* p = nodeOf(parent);
  if (row < 0 || count < 1 || row + count > static_cast<int>(p->children.size())) return false;
  beginRemoveRows(parent, row, row + count - 1);
  p->children.erase(p->children.begin() + row, p->children.begin() + row + count);
  // The nodes behind the gap move up: with rows 1 and 2 of five removed, the old rows 3 and 4
  // become 1 and 2.
  for (size_t i = row; i < p->children.size(); ++i) p->children[i]->row = static_cast<int>(i);
  endRemoveRows();
  return true;
}

bool DatabaseTreeModel::canFetchMore(const QModelIndex& parent) const {
  const Node* node = nodeOf(parent);
  // An error node has nothing to list, so views are never told to fetch for it.
  return !node->childrenFilled && node->kind != NodeKind::Error;
}

void DatabaseTreeModel::fetchMore(const QModelIndex& parent) { fillNode(nodeOf(parent)); }

// The names are gathered from the node upwards and joined in reverse, each after a backslash: disk
// in Box in Home gives "\Home\Box\disk". The root and error nodes both give an empty path.
std::string DatabaseTreeModel::pathOf(const Node* node) const {
  if (node == nullptr || node == &root_ || node->kind == NodeKind::Error) return std::string();
  std::vector<const Node*> chain;
  for (const Node* n = node; n != nullptr && n != &root_; n = n->parent) chain.push_back(n);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    path += '\\';
    path += (*it)->name;
  }
  return path;
}

// The search starts at the node itself, so a volume is its own answer.
const DatabaseTreeModel::Node* DatabaseTreeModel::volumeNodeOf(const Node* node) const {
  for (const Node* n = node; n != nullptr && n != &root_; n = n->parent)
    if (isVolumeKind(n->kind)) return n;
  return nullptr;
}

// An empty name gives back the parent, so callers that want a real child must check for that, as
// loadChild() and childRenamed() do. Error nodes are passed over because their names may be
// messages.
DatabaseTreeModel::Node* DatabaseTreeModel::findChildOf(Node* parent,
                                                        const std::string& name) const {
  if (parent == nullptr) return nullptr;
  if (name.empty()) return parent;
  // An exact name first: Linux folders hold names that differ in case only (README, readme).
  Node* caseVariant = nullptr;
  for (auto& child : parent->children) {
    if (child->kind == NodeKind::Error) continue;
    if (child->name == name) return child.get();
    // The first variant is kept while the search goes on for an exact match. Looking for "readme"
    // among "README" and "readme" gives the second; without it, "README".
    if (!caseVariant && equalsNoCase(child->name, name)) caseVariant = child.get();
  }
  return caseVariant;
}

std::string DatabaseTreeModel::nodePath(const QModelIndex& index) const {
  return index.isValid() ? pathOf(nodeOf(index)) : std::string();
}

std::string DatabaseTreeModel::storedName(const QModelIndex& index) const {
  return index.isValid() ? nodeOf(index)->name : std::string();
}

NodeKind DatabaseTreeModel::kind(const QModelIndex& index) const {
  return index.isValid() ? nodeOf(index)->kind : NodeKind::Error;
}

QModelIndex DatabaseTreeModel::volumeOf(const QModelIndex& index) const {
  return index.isValid() ? indexOf(volumeNodeOf(nodeOf(index))) : QModelIndex();
}

QModelIndex DatabaseTreeModel::findChild(const QModelIndex& parent, const std::string& name) const {
  return indexOf(findChildOf(nodeOf(parent), name));
}

bool DatabaseTreeModel::childrenListed(const QModelIndex& index) const {
  return nodeOf(index)->childrenFilled;
}

void DatabaseTreeModel::reload() {
  // The reset makes every index held by a view invalid before the old nodes are destroyed. The new
  // top node then arrives as an ordinary row insertion.
  beginResetModel();
  root_.children.clear();
  endResetModel();
  std::string top = doc_.rootNodePath();
  if (doc_.isUsable() && isFolder(doc_.fullPath(top))) {
    // The folder attribute and a name are all insertEntries() needs here: a folder outside any
    // volume becomes a cabinet.
    EntryRecord home;
    home.attributes = kAttrFolder;
    home.name = doc_.databaseName();
    insertEntries(&root_, {home});
  }
  if (root_.children.empty()) {
    appendChildren(&root_,
                   {{uiText("Cannot open the database. Probably a misspelt path.").toStdString(),
                     NodeKind::Error}});
  }
}

// Folders are cabinets outside a volume and plain folders inside one; archives come next, and any
// other file counts only directly in a cabinet, as a volume. The nodes go last in the order given,
// without a look for ones already there, so callers check and sort.
void DatabaseTreeModel::insertEntries(Node* parent, const std::vector<EntryRecord>& entries) {
  const bool topLevel = parent == &root_;
  const bool parentIsCabinet = !topLevel && parent->kind == NodeKind::Cabinet;
  const bool insideVolume = !topLevel && volumeNodeOf(parent) != nullptr;
  const std::string parentPath = pathOf(parent);
  std::vector<NewNode> nodes;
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
      // This reads the header of the file, so listing a cabinet costs one header read for each
      // volume in it.
      kind = volumeKindOf(parentPath + "\\" + e.name);
    }
    nodes.push_back({e.name, kind, stampOf(e)});
  }
  // The old count marks where the new nodes start, as the list of them is moved away in the next
  // call.
  size_t first = parent->children.size();
  appendChildren(parent, std::move(nodes));
  std::vector<Node*> added;
  for (size_t i = first; i < parent->children.size(); ++i)
    added.push_back(parent->children[i].get());
  // One level ahead: below an opened parent the new nodes' children are loaded at once.
  if (parent->everExpanded)
    for (Node* node : added) fillNode(node);
}

// Entries are collected first and inserted in one go, so views hear of the rows only after the
// catalogue has been read.
void DatabaseTreeModel::fillNode(Node* node) {
  if (node == nullptr || node->childrenFilled || node->kind == NodeKind::Error) return;
  // This is set before the signals and the listing, so a fetch arriving meanwhile for the same
  // node returns at once. A node that turns out empty counts as listed too.
  node->childrenFilled = true;
  emit loadingStarted();
  std::vector<EntryRecord> entries;
  doc_.enumerateChildren(pathOf(node), [&](const EntryRecord& e, bool) {
    // Inside a volume only folders and archives become nodes; skip the rest without copying.
    if (!e.isFolder() && !(e.flags & kEntryFlagArchiveStepped) && node->kind != NodeKind::Cabinet)
      return 0;
    entries.push_back(e);
    return 0;
  });
  insertEntries(node, entries);
  sortChildren(node);
  emit loadingFinished();
}

// Only the children are filled here, not the node itself. If it was not listed yet, the flag makes
// insertEntries() load ahead when that happens. Opening Box thus lists what is inside each of its
// nodes, but nothing deeper.
void DatabaseTreeModel::loadAhead(const QModelIndex& opened) {
  Node* node = nodeOf(opened);
  if (node->everExpanded) return;
  node->everExpanded = true;
  std::vector<Node*> children;
  for (auto& child : node->children) children.push_back(child.get());
  for (Node* child : children) fillNode(child);
}

QModelIndex DatabaseTreeModel::loadChild(const QModelIndex& parentIndex, const std::string& name) {
  Node* parent = nodeOf(parentIndex);
  if (parent == &root_) return QModelIndex();
  // findChildOf() may return the parent or a name in another case, so both are ruled out before
  // the node counts as the one wanted.
  if (Node* existing = findChildOf(parent, name);
      existing != nullptr && existing != parent && existing->name == name)
    return indexOf(existing);
  // The entry of exactly that name, else the first in another case.
  EntryRecord entry;
  if (!doc_.findEntry(pathOf(parent), name, &entry)) return QModelIndex();
  // The catalogue may answer in another case: asked for "box" it can find "Box", whose node may
  // exist already.
  if (Node* existing = findChildOf(parent, entry.name);
      existing != nullptr && existing->name == entry.name)
    return indexOf(existing);
  insertEntries(parent, {entry});
  Node* child = findChildOf(parent, entry.name);
  if (child != nullptr && child->name != entry.name) child = nullptr;  // a plain file makes no node
  sortChildren(parent);
  // The index is made after the sort because it carries the row, which the sort may have changed.
  // The node's address stays the same.
  return indexOf(child);
}

// The folder is made on disk first, and a failure leaves the tree untouched. The new node is
// placed last and not sorted in here.
QModelIndex DatabaseTreeModel::createCabinet(const QModelIndex& parentIndex) {
  Node* parent = nodeOf(parentIndex);
  if (parent == &root_ || parent->kind != NodeKind::Cabinet) return QModelIndex();
  std::string parentPath = pathOf(parent);
  std::string name = freeCabinetName(doc_, parentPath);
  if (!doc_.createCabinet(parentPath, name).ok()) return QModelIndex();
  fillNode(parent);
  appendChildren(parent, {{name, NodeKind::Cabinet}});
  Node* node = parent->children.back().get();
  node->childrenFilled = true;  // a new folder is empty
  return indexOf(node);
}

NodeKind DatabaseTreeModel::volumeKindOf(const std::string& nodePath) const {
  VolumeDoc header;
  header.readHeader(doc_.fullPath(nodePath));
  // Any status but Complete in the header makes the volume an unfinished one.
  return header.errorType != RegistrationStatus::Complete ? NodeKind::UnfinishedVolume
                                                          : NodeKind::Volume;
}

// Removals come first, then changed volumes, additions and finally the cabinets below. A cabinet
// never listed is skipped, since its first listing will read the disk anyway.
void DatabaseTreeModel::syncWithDisk(Node* node) {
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
    // The kind must agree as well as the name: a file replaced by a folder of the same name is
    // removed here and added again below.
    for (const EntryRecord& e : listed)
      if (e.name == child->name && e.isFolder() == cabinet) found = true;
    if (!found) gone.push_back(child.get());
  }
  for (Node* child : gone) {
    // The view moves a selection out of it first.
    emit nodeAboutToGo(indexOf(child));
    removeNode(child);
  }
  // What came, and the volume files that changed since they were listed.
  std::vector<EntryRecord> added;
  for (const EntryRecord& e : listed) {
    Node* child = nullptr;
    for (auto& c : node->children)
      if (c->name == e.name && (c->kind == NodeKind::Cabinet) == e.isFolder()) child = c.get();
    if (child == nullptr) {
      added.push_back(e);
    } else if (isVolumeKind(child->kind) && child->stamp != stampOf(e)) {
      // The new stamp is kept at once, so the next refresh does not read the same change again.
      child->stamp = stampOf(e);
      // The picture may change even if the children were never listed, as when an unfinished
      // volume has become complete.
      setKind(child, volumeKindOf(path + "\\" + e.name));
      if (child->childrenFilled) {
        emit volumeAboutToBeReread(indexOf(child));
        removeChildren(child);
        // Below an opened cabinet the volume is listed again at once, to show whether it can be
        // opened. Elsewhere it stays unlisted until something asks for it.
        if (node->everExpanded) fillNode(child);
      }
    }
  }
  // Removals keep the others in order, so only additions call for a sort.
  if (!added.empty()) {
    insertEntries(node, added);
    sortChildren(node);
  }
  std::vector<Node*> cabinets;
  for (auto& child : node->children)
    if (child->kind == NodeKind::Cabinet) cabinets.push_back(child.get());
  for (Node* cabinet : cabinets) syncWithDisk(cabinet);
}

// An error node at the top is passed over by syncWithDisk(), so it takes reload() to replace it.
void DatabaseTreeModel::refresh() {
  std::vector<Node*> tops;
  for (auto& top : root_.children) tops.push_back(top.get());
  for (Node* top : tops) syncWithDisk(top);
}

// Only the node's name changes here, not the disk. The sort is put off as in setData(), in case
// the caller is still finishing an edit.
void DatabaseTreeModel::childRenamed(const QModelIndex& parentIndex, const std::string& oldName,
                                     const std::string& newName) {
  Node* parent = nodeOf(parentIndex);
  Node* child = findChildOf(parent, oldName);
  if (child == nullptr || child == parent) return;
  setName(child, newName);
  QPersistentModelIndex persistentParent(parentIndex);
  QTimer::singleShot(0, this, [this, persistentParent] {
    if (persistentParent.isValid()) sortChildren(nodeOf(persistentParent));
  });
}

void DatabaseTreeModel::appendChildren(Node* parent, std::vector<NewNode> nodes) {
  if (nodes.empty()) return;
  int first = static_cast<int>(parent->children.size());
  // Qt wants the first and last new row before the list changes: two nodes after three existing
  // ones take rows 3 to 4. An empty list has no such range, hence the early return.
  beginInsertRows(indexOf(parent), first, first + static_cast<int>(nodes.size()) - 1);
  for (auto& n : nodes) {
    auto node = std::make_unique<Node>();
    node->name = std::move(n.name);
    node->kind = n.kind;
    node->stamp = n.stamp;
    node->parent = parent;
    node->row = static_cast<int>(parent->children.size());
    parent->children.push_back(std::move(node));
  }
  endInsertRows();
}

// Erasing the entry destroys the node and everything below it, so its parent and row are read
// first and the pointer is dead afterwards.
void DatabaseTreeModel::removeNode(Node* node) {
  Node* parent = node->parent;
  int row = node->row;
  beginRemoveRows(indexOf(parent), row, row);
  parent->children.erase(parent->children.begin() + row);
  for (size_t i = row; i < parent->children.size(); ++i)
    parent->children[i]->row = static_cast<int>(i);
  endRemoveRows();
}

void DatabaseTreeModel::removeChildren(Node* node) {
  // Both flags are cleared before the early return, so a node that was listed as empty can be
  // listed again too.
  node->childrenFilled = false;
  node->everExpanded = false;
  if (node->children.empty()) return;
  beginRemoveRows(indexOf(node), 0, static_cast<int>(node->children.size()) - 1);
  node->children.clear();
  endRemoveRows();
}

void DatabaseTreeModel::setKind(Node* node, NodeKind kind) {
  if (node->kind == kind) return;
  node->kind = kind;
  QModelIndex index = indexOf(node);
  emit dataChanged(index, index, {Qt::DecorationRole});
}

// Views are warned first, then the nodes are reordered, renumbered and their persistent indexes
// moved, so that selections and opened branches stay with their nodes.
void DatabaseTreeModel::sortChildren(Node* parent) {
  auto& kids = parent->children;
  if (kids.size() < 2) return;
  QModelIndex parentIndex = indexOf(parent);
  emit layoutAboutToBeChanged({QPersistentModelIndex(parentIndex)}, VerticalSortHint);
  // Shown texts are real names; names that differ only in case keep their order.
  std::stable_sort(kids.begin(), kids.end(), [](const auto& a, const auto& b) {
    return compareNoCase(toRealName(a->name), toRealName(b->name)) < 0;
  });
  QModelIndexList from, to;
  // Only direct children get new rows. Indexes further down hold their own node and row, which
  // this sort does not touch.
  for (const QModelIndex& old : persistentIndexList())
    if (nodeOf(old)->parent == parent) from.push_back(old);
  for (size_t i = 0; i < kids.size(); ++i) kids[i]->row = static_cast<int>(i);
  // This must follow the renumbering, as indexOf() reads the row. When "b" and "A" swap, an index
  // to "b" goes from row 0 to row 1.
  for (const QModelIndex& old : from) to.push_back(indexOf(nodeOf(old)));
  changePersistentIndexList(from, to);
  emit layoutChanged({QPersistentModelIndex(parentIndex)}, VerticalSortHint);
}

// The node keeps its place even if the new name sorts elsewhere; callers arrange the sort
// themselves.
void DatabaseTreeModel::setName(Node* node, std::string name) {
  node->name = std::move(name);
  QModelIndex index = indexOf(node);
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
}

}  // namespace velmor
