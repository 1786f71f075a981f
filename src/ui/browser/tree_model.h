// The database tree's item model: one node per cabinet, volume, folder or archive inside a volume,
// holding only its name (stored form) and its kind. The model decides what becomes a node, lists a
// node's children from the catalogue once (one level ahead of what the user has opened), renames
// nodes on disk when a label is edited, and follows the disk on a refresh. Views select, open and
// ask it to load.
#pragma once

#include <QAbstractItemModel>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velmor {

class MainDoc;
class NodeDropTarget;
struct EntryRecord;

// The kind of a node, told by its picture. An unfinished volume is a registration that was
// cancelled or failed: drawn like a volume and treated as one by every command.
enum class NodeKind : unsigned char { Error, Cabinet, Volume, UnfinishedVolume, Folder, Archive };

class DatabaseTreeModel : public QAbstractItemModel {
  Q_OBJECT

public:
  // doc must outlive the model. The model stays empty until reload().
  explicit DatabaseTreeModel(MainDoc& doc, QObject* parent = nullptr);
  ~DatabaseTreeModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Renames a cabinet or volume on disk to a real name (Qt::EditRole) or a stored name given as
  // bytes (Qt::UserRole); false (the node unchanged) when that failed. The top node's rename moves
  // the database: databaseMoved follows.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  // Forgets nodes (the caller changed the catalogue, or the disk did); the disk is not touched.
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
  // Cabinets and volumes drag as the node list block; cabinets take drops of
  // dragged nodes and shell files, which the drop target carries out.
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override;
  Qt::DropActions supportedDropActions() const override;
  bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                       const QModelIndex& parent) const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;
  // Who carries out drops; null refuses them. It must outlive the model or be unset first.
  void setDropTarget(NodeDropTarget* target) { dropTarget_ = target; }

  // A node whose children were never listed.
  bool canFetchMore(const QModelIndex& parent) const override;
  // Lists the node's children and inserts them, once per node.
  void fetchMore(const QModelIndex& parent) override;

  // Rebuilds the whole tree from the document: the top node, or the error node when the database
  // cannot be opened.
  void reload();
  // The node was opened for the first time: its children's children are listed, so that every
  // shown node knows whether it can be opened.
  void loadAhead(const QModelIndex& opened);
  // Lists the one child `name` of a node (a new volume, a pasted cabinet) and inserts it by the
  // usual rules. Its index; invalid when the catalogue has no such node.
  QModelIndex loadChild(const QModelIndex& parent, const std::string& name);
  // Creates "NEW", "NEW2", ... in a cabinet on disk and inserts its node (invalid on failure).
  QModelIndex createCabinet(const QModelIndex& parent);
  // Reads every listed cabinet again from disk: nodes that came are added, those that went are
  // removed (nodeAboutToGo first), a volume whose file changed is read again.
  void refresh();
  // A child was renamed on disk by someone else (a list): its node follows.
  void childRenamed(const QModelIndex& parent, const std::string& oldName,
                    const std::string& newName);

  // Node paths and the facts of a node; an invalid index is the invisible root.
  std::string nodePath(const QModelIndex& index) const;
  std::string storedName(const QModelIndex& index) const;
  NodeKind kind(const QModelIndex& index) const;  // Error for the root
  // The nearest volume at or above the node; invalid above every volume.
  QModelIndex volumeOf(const QModelIndex& index) const;
  // The first child whose name is `name` (exact, else ignoring letter case); an empty name gives
  // the parent itself; invalid when not found.
  QModelIndex findChild(const QModelIndex& parent, const std::string& name) const;
  bool childrenListed(const QModelIndex& index) const;

signals:
  // Listing a node's children started and finished (they may take a while in a large volume).
  void loadingStarted();
  void loadingFinished();
  // A refresh is about to remove a node that went from disk.
  void nodeAboutToGo(const QModelIndex& index);
  // A refresh is about to read again a volume whose file changed; its children go and come back.
  void volumeAboutToBeReread(const QModelIndex& index);
  // The top node was renamed: the database's home folder is now `home` (sent once the editor has
  // closed).
  void databaseMoved(const std::string& home);

private:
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
  std::string pathOf(const Node* node) const;
  const Node* volumeNodeOf(const Node* node) const;
  Node* findChildOf(Node* parent, const std::string& name) const;

  void fillNode(Node* node);
  void insertEntries(Node* parent, const std::vector<EntryRecord>& entries);
  void syncWithDisk(Node* node);
  NodeKind volumeKindOf(const std::string& nodePath) const;
  // Appends the nodes as the last children of parent, in the given order.
  void appendChildren(Node* parent, std::vector<NewNode> nodes);
  void removeNode(Node* node);
  // Removes every child of the node; it counts as not listed again.
  void removeChildren(Node* node);
  void setKind(Node* node, NodeKind kind);
  // Orders the children by their shown text ignoring letter case, keeping the order of equals.
  void sortChildren(Node* parent);
  void setName(Node* node, std::string name);

  MainDoc& doc_;
  Node root_;
  NodeDropTarget* dropTarget_ = nullptr;
};

}  // namespace velmor
