// Node storage of the database tree and the standard model answers.
#include "ui/browser/tree_model.h"

#include <algorithm>

#include "platform/text.h"
#include "ui/browser/node_pictures.h"

namespace velmor {
namespace {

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

}  // namespace

DatabaseTreeModel::DatabaseTreeModel(QObject* parent) : QAbstractItemModel(parent) {
  root_.childrenFilled = true;
  root_.everExpanded = true;
}

DatabaseTreeModel::~DatabaseTreeModel() = default;

DatabaseTreeModel::Node* DatabaseTreeModel::nodeOf(const QModelIndex& index) const {
  if (!index.isValid()) return const_cast<Node*>(&root_);
  return static_cast<Node*>(index.internalPointer());
}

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
  return indexOf(nodeOf(child)->parent);
}

int DatabaseTreeModel::rowCount(const QModelIndex& parent) const {
  if (parent.column() > 0) return 0;
  return static_cast<int>(nodeOf(parent)->children.size());
}

int DatabaseTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool DatabaseTreeModel::hasChildren(const QModelIndex& parent) const {
  return !nodeOf(parent)->children.empty();
}

QVariant DatabaseTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  const Node* node = nodeOf(index);
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      if (node->kind == NodeKind::Error) return QString::fromUtf8(node->name);
      return QString::fromUtf8(toRealName(node->name));
    case Qt::DecorationRole:
      return pictureIcon(pictureOf(node->kind));
    case Qt::UserRole:
      return static_cast<int>(node->kind);
    default:
      return QVariant();
  }
}

Qt::ItemFlags DatabaseTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  NodeKind kind = nodeOf(index)->kind;
  if (kind == NodeKind::Cabinet || kind == NodeKind::Volume || kind == NodeKind::UnfinishedVolume)
    f |= Qt::ItemIsEditable;
  return f;
}

bool DatabaseTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || !renameHook_) return false;
  // The typed text is a real name; the catalogue keeps the stored form.
  std::string stored = toStoredName(value.toString().toStdString());
  return renameHook_(nodeOf(index), stored);
}

void DatabaseTreeModel::clear() {
  beginResetModel();
  root_.children.clear();
  endResetModel();
}

void DatabaseTreeModel::appendChildren(Node* parent, std::vector<NewNode> nodes) {
  if (nodes.empty()) return;
  int first = static_cast<int>(parent->children.size());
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
  for (const QModelIndex& old : persistentIndexList())
    if (nodeOf(old)->parent == parent) from.push_back(old);
  for (size_t i = 0; i < kids.size(); ++i) kids[i]->row = static_cast<int>(i);
  for (const QModelIndex& old : from) to.push_back(indexOf(nodeOf(old)));
  changePersistentIndexList(from, to);
  emit layoutChanged({QPersistentModelIndex(parentIndex)}, VerticalSortHint);
}

void DatabaseTreeModel::setName(Node* node, std::string name) {
  node->name = std::move(name);
  QModelIndex index = indexOf(node);
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
}

}  // namespace velmor
