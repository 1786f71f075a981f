// NodeTransfer: cut, copy and paste of cabinets and volumes in the tree and the volume list, and
// dragging them within the database, with the drop menu for drags made with the right button.
// Each paste or drop shares one overwrite decision over its items; MainDoc moves and copies on
// disk and asks about name clashes; the tree and the lists follow here. Shell files pasted or
// dropped on a cabinet are handed on as registration requests.
#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <memory>
#include <string>

#include "store/main_doc.h"
#include "ui/browser/node_clipboard.h"

class QAbstractItemView;
class QTimer;
class QWidget;

namespace velmor {

class FolderView;
class MainDoc;
class MainView;
class TransferAsker;

class NodeTransfer : public QObject, private NodeDropTarget {
  Q_OBJECT
public:
  // The document and the views must outlive this object. Registers the views as drag sources and
  // drop targets (their models' drops come here) and gives them their cut, copy and paste
  // commands.
  NodeTransfer(MainDoc& doc, MainView& tree, FolderView& volumeList, FolderView& fileList,
               QObject* parent = nullptr);
  ~NodeTransfer() override;

  // Paste onto the tree's selected node, or onto the list's target (its one selected cabinet row,
  // else the tree's selected cabinet). True when the last item was transferred.
  bool pasteOnTree();
  bool pasteOnList();

  // The second step of a drop (no menu): onto a tree node, or onto a row of the volume list (-1:
  // its background, which stands for the tree's selected cabinet). Shell files become
  // registration requests; nodes are moved or copied.
  bool dropOnTree(const TransferPaths& paths, bool move, const QModelIndex& target);
  bool dropOnList(const TransferPaths& paths, bool move, int targetRow);

  // The drop menu at `globalPos` with the proposed effect as its default item: Qt::CopyAction,
  // Qt::MoveAction, or Qt::IgnoreAction for "cancel" and a dismissed menu.
  Qt::DropAction askDropMenu(Qt::DropAction proposed, const QPoint& globalPos);

  // Moves or copies one node into a cabinet node and updates the tree and the lists; 0 done,
  // 1 nothing transferred. decision is shared by the items of one paste or drop.
  int transferOne(const std::string& targetCabinetPath, const std::string& sourcePath, bool move,
                  TransferDecision& decision);
  // Takes a node out of the tree (and its row out of the current list) when it no longer exists
  // on disk.
  void removeNodeIfGone(const std::string& nodePath);
  // The tree node of a node path among the nodes already loaded; invalid when there is none.
  QModelIndex findNode(const std::string& nodePath) const;

  // One step of the scrolling near a view's edge while dragging: -1 up, 1 down.
  void scrollOneLine(QAbstractItemView* view, int direction);

signals:
  // A file or folder from the desktop was pasted or dropped on a cabinet: the registration window
  // opens with that path (a real path on disk), once per path.
  void registrationRequested(const std::string& cabinetNodePath, const QString& diskPath);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  class Commands;
  struct Drag;

  bool dropOnCabinet(const std::string& cabinetPath, const TransferPaths& paths, bool move,
                     bool fromList) override;
  FolderView* currentList() const;
  bool runPaste(QAbstractItemView* view);
  bool runItems(const std::string& cabinetPath, const TransferPaths& paths, bool move,
                bool repaintTree);
  void copyToClipboard(QAbstractItemView* view, bool cut);
  std::vector<std::string> selectedPaths(QAbstractItemView* view) const;
  void startDrag(QAbstractItemView* view);
  bool dragEvent(QAbstractItemView* view, QEvent* event);
  void setHighlight(QAbstractItemView* view, const QModelIndex& index);
  bool paintHighlight(QWidget* viewport, QEvent* event);

  MainDoc& doc_;
  MainView& tree_;
  FolderView& volumeList_;
  FolderView& fileList_;
  std::unique_ptr<TransferAsker> asker_;
  std::unique_ptr<Commands> treeCommands_, volumeCommands_, fileCommands_;
  std::unique_ptr<Drag> drag_;
  QTimer* scrollTimer_;
  // In a frame the views may go before this object: the destructor only touches living ones.
  QPointer<MainView> treeAlive_;
  QPointer<FolderView> volumeListAlive_, fileListAlive_;
  QWidget* treeViewport_;
  QWidget* volumeViewport_;
};

}  // namespace velmor
