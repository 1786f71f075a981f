// The database tree's item model: one node per cabinet, volume, folder or archive inside a volume,
// holding only its name (stored form) and its kind. MainView decides what becomes a node and when;
// the model keeps the nodes and answers the view.
#pragma once

#include <QAbstractItemModel>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmor {

// The kind of a node, told by its picture. An unfinished volume is a registration that was
// cancelled or failed: drawn like a volume and treated as one by every command.
enum class NodeKind : unsigned char { Error, Cabinet, Volume, UnfinishedVolume, Folder, Archive };

class DatabaseTreeModel : public QAbstractItemModel {
  Q_OBJECT

public:
  explicit DatabaseTreeModel(QObject* parent = nullptr);
  ~DatabaseTreeModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
  friend class MainView;

  struct Node {
    std::string name;  // stored form; the error node holds its message
    NodeKind kind = NodeKind::Cabinet;
    Node* parent = nullptr;
    int row = 0;
    bool childrenFilled = false;  // children listed once; a node is never listed twice
    bool everExpanded = false;    // its grandchildren were loaded when it was first opened
    uint64_t stamp = 0;  // a volume file's write time and size when listed: a refresh sees changes
    std::vector<std::unique_ptr<Node>> children;
  };
  struct NewNode {
    std::string name;
    NodeKind kind;
    uint64_t stamp = 0;
  };

  Node* nodeOf(const QModelIndex& index) const;
  QModelIndex indexOf(const Node* node) const;
  Node* root() { return &root_; }

  void clear();
  // Appends the nodes as the last children of parent, in the given order.
  void appendChildren(Node* parent, std::vector<NewNode> nodes);
  void removeNode(Node* node);
  // Removes every child of the node; it counts as not listed again.
  void removeChildren(Node* node);
  void setKind(Node* node, NodeKind kind);
  // Orders the children by their shown text ignoring letter case, keeping the order of equals.
  void sortChildren(Node* parent);
  void setName(Node* node, std::string name);

  Node root_;
  // Label editing ends here: MainView renames on disk and answers whether the label is accepted.
  std::function<bool(Node*, const std::string& storedName)> renameHook_;
};

}  // namespace velmor
