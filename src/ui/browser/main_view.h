// MainView: the database tree in the left pane. Its model decides what becomes a node and loads
// it; the view selects and opens nodes (asking the model to load one level ahead of what the user
// has opened), names every node by its node path, and runs the tree's commands. Node paths and
// names handed in and out are in stored form.
#pragma once

#include <QTreeView>

#include <string>

#include "ui/browser/tree_model.h"
#include "ui/common/command_target.h"

namespace velmor {

class MainDoc;

class MainView : public QTreeView, public CommandTarget {
  Q_OBJECT

public:
  // doc must outlive the view. The tree stays empty until refill().
  explicit MainView(MainDoc& doc, QWidget* parent = nullptr);
  ~MainView() override;

  MainDoc& document() const { return doc_; }

  // Node paths; an invalid index stands for the selected node. Empty when there is no node.
  std::string nodePath(const QModelIndex& index = QModelIndex()) const;
  std::string selectedNodePath() const { return nodePath(); }
  // The node path of the nearest volume at or above the node; empty above every volume.
  std::string volumePath(const QModelIndex& index = QModelIndex()) const;
  // The path inside that volume ("\" for the volume itself); the node path when there is no volume.
  std::string folderPath(const QModelIndex& index = QModelIndex()) const;

  QModelIndex selectedIndex() const;
  bool isTopNode(const QModelIndex& index = QModelIndex()) const;
  bool isCabinet(const QModelIndex& index = QModelIndex()) const;
  bool isVolume(const QModelIndex& index = QModelIndex()) const;  // unfinished volumes too
  bool isCabinetOrVolume(const QModelIndex& index = QModelIndex()) const {
    return isCabinet(index) || isVolume(index);
  }
  NodeKind kindOf(const QModelIndex& index = QModelIndex()) const;

  // The first child whose name equals `name` ignoring letter case; an empty name gives the parent
  // itself; invalid when not found. An invalid parent stands for the selected node.
  QModelIndex findChildNode(const std::string& name,
                            const QModelIndex& parent = QModelIndex()) const;
  // Selects the child of the selected node with that name; false when there is none.
  bool selectChild(const std::string& name);
  // Walks the path component by component, opening the nodes on the way, and selects the deepest
  // node found. A component that is no node is announced with rowRequested (a list row of that
  // name). True when the whole path was found.
  bool selectByNodePath(const std::string& path);
  // Selects the parent of the selected node when it has one.
  void moveUp();

  // Rebuilds the whole tree from the document (start-up and every opening of a database).
  void refill();
  // Lists the children of a node and inserts them, once per node.
  void fillChildren(const QModelIndex& index);
  // Lists the one child `name` of the node at parentPath (a new volume, a pasted cabinet) and
  // inserts it by the usual rules. Returns its index, invalid when it is not there.
  QModelIndex addChild(const std::string& parentPath, const std::string& name);

  // Renames a child of the selected node on disk and, when that worked, its node. Used by the
  // lists.
  bool renameChild(const std::string& oldName, const std::string& newName);
  // A child of the selected node was renamed on disk by a list: its node follows.
  void childRenamed(const std::string& oldName, const std::string& newName);
  // Removes a volume file or a cabinet with everything in it, then its node. The top node and
  // nodes inside volumes are left alone.
  void deleteNode(const QModelIndex& index);
  // Creates "NEW", "NEW2", ... under a cabinet, selects it and starts label editing on it.
  QModelIndex newCabinet(const QModelIndex& parent = QModelIndex());
  // Starts label editing on a cabinet or volume node.
  void startRename(const QModelIndex& index = QModelIndex());

  // Expand all / Fold all from the selected node down, depth first; the walk drains the event queue
  // and shows its window with Stop after two seconds.
  void expandAllBelow() { walkBelow(true); }
  void foldAllBelow() { walkBelow(false); }

  // Reads every listed cabinet again from disk: cabinets and volumes that came are added, those
  // that went are removed, a volume whose file changed is read again (its picture and folders). The
  // selected node stays selected while it exists. False, doing nothing, while a label is edited.
  bool refreshFromDisk();
  // The folders and files whose changes the tree shows: each listed cabinet, the volume files of
  // the opened ones and the volume of the selection. Real paths.
  QStringList watchedPaths() const;
  static constexpr qsizetype kMaxWatchedPaths = 2000;

  // Announces the selected node's properties again (the list calls it when its selection empties).
  void showSelectedProperties();

  // Removes a node from the tree only (the disk is not touched); a selection inside it moves to a
  // neighbour first.
  void forgetNode(const QModelIndex& index);

  // Cut, copy and paste are offered to this target first (node transfer); may be null.
  void setTransferCommands(CommandTarget* target) { transfer_ = target; }

  bool updateCommand(int id, CommandState& state) override;
  bool runCommand(int id) override;

signals:
  // The properties to show: on every selection change and when the tree gets the focus.
  void propertiesRequested(const std::string& nodePath, bool isVolume, bool isCabinet);
  // The selection moved to another node; the frame fills the current list with it. An empty path
  // (the error node, an empty tree) empties the lists.
  void nodeSelected(const std::string& nodePath, bool isCabinet);
  // Select by node path ended at a component that is no node: the current list selects that row.
  void rowRequested(const std::string& name);
  // The top node was renamed and the document re-opened at its new home folder.
  void databaseReopened(const std::string& homePath);
  void contextMenuRequested(const QPoint& globalPos);
  // New One Register into the given cabinet.
  void registerRequested(const std::string& cabinetPath);
  // +1 before and -1 after a walk that drains the event queue (Expand all).
  void busyChanged(int delta);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

private:
  QModelIndex nodeAt(const QModelIndex& index) const;  // invalid: the selected node
  void selectNode(const QModelIndex& node);
  // A node goes: when the selection lies in it, a neighbour (or the parent) takes it first.
  void moveSelectionOutOf(const QModelIndex& index);
  void onExpanded(const QModelIndex& index);
  void onCurrentChanged(const QModelIndex& current);
  void walkBelow(bool expand);

  MainDoc& doc_;
  DatabaseTreeModel* model_;
  CommandTarget* transfer_ = nullptr;
};

}  // namespace velmor
