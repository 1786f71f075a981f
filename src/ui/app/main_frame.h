// MainFrame: the one main window. It hosts the database tree, the view switcher with the file list
// and the volume list, and the property panes in one of four arrangements; owns the tool bar, the
// status bar and the property bar; routes every command to the active view first and then handles
// it itself; remembers its layout; and refuses to close while a long operation runs.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "ui/common/command_target.h"

class QDockWidget;
class QFileSystemWatcher;
class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTimer;
class QToolBar;

namespace velmor {

class FolderView;
class MainDoc;
class MainView;
class PropertyBar;
class PropertyView;
struct MenuRow;

class MainFrame : public QMainWindow {
  Q_OBJECT
public:
  // Reads the frame settings and builds the panes of the stored arrangement. doc must outlive the
  // frame; the tree stays empty until the application fills it.
  explicit MainFrame(MainDoc& doc, QWidget* parent = nullptr);
  ~MainFrame() override;

  MainDoc& document() const { return doc_; }
  int arrangement() const { return arrangement_; }
  // The arrangement to write at close: the one chosen for the next start, else the present one.
  int nextArrangement() const { return nextArrangement_; }
  void setNextArrangement(int arrangement);

  MainView* treeView() const { return tree_; }
  FolderView* fileList() const { return fileList_; }
  FolderView* volumeList() const { return volumeList_; }
  PropertyView* propertyView() const { return propertyView_; }  // null in Type 2
  QDockWidget* propertyBar() const { return propertyBar_; }     // null in Types 1 and 1B
  PropertyBar* propertyBarPanes() const { return propertyBarPanes_; }
  QSplitter* splitter() const { return splitter_; }
  // The volume list while the tree's selected node is a cabinet, else the file list.
  FolderView* currentList() const;
  // The pane that last had the keyboard focus (tree, a list or the property view), or null.
  QWidget* activeView() const { return activeView_; }
  // True when the tree is the active view or the current list has no selected row.
  bool treeIsSubject() const;
  // The selected node's path, with "\" and the first selected row's name when the tree is not the
  // subject. Stored form.
  std::string currentPath() const;

  // Fills the property panes of the arrangement for a node (an empty path shows empty panes).
  void showProperties(const std::string& nodePath, bool isVolume, bool isCabinet);
  // Shows `text` in the message pane (it stays there after menu prompts) and, when given, `second`
  // in the stretching pane.
  void setStatusText(const QString& text, const QString& second = QString());
  QString statusText() const { return statusText_; }
  // Long operations that drain the event queue add 1 before and take 1 after.
  void addBusy(int delta) { busy_ += delta; }
  int busyCount() const { return busy_; }
  // Another window that must not be closed under (the compare window while it compares).
  void addCloseGuard(std::function<bool()> refuses) { closeGuards_.push_back(std::move(refuses)); }

  // The windows of other subsystems open through these: Find, Compare, Export, Import, Restore FD,
  // Print, Print Preview, Print Layout, Archiver DLLs, New One Register. The handler gets the
  // current path (or, for New One Register, the cabinet's node path). A command without one stays
  // disabled.
  using ToolHandler = std::function<void(const std::string& path)>;
  void setToolHandler(int id, ToolHandler handler);

  // Command routing: the active view first, then the frame (and, for the sort commands, the
  // current list).
  void runCommand(int id);
  CommandState commandState(int id);
  QAction* action(int id) const { return actions_.value(id); }
  // Applies commandState to every action now (the idle update does it after each change).
  void updateCommands();

  // The recent databases shown in the Database menu, most recent first.
  void setRecentDatabases(const QStringList& paths);
  // The open database changed: caption and status bar show its path, the tree is refilled.
  void databaseOpened();
  // Restores the window placement and the pane widths of the present arrangement and the bars'
  // visibility (before the first show).
  void restoreLayout();
  // Writes the frame settings, the window placement and the pane records (done at close).
  void saveLayout();
  // Refresh (F5, and the folder watcher after a change on disk): the tree, the list and the
  // property panes read the database again, keeping the selections. Waits while a long operation
  // runs or a label is edited.
  void refreshFromDisk();

signals:
  // The user asked for another database (Open, New, a recent entry); the application opens it.
  void databaseRequested(const QString& homePath);

protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildActions();
  void buildMenus();
  void buildMenu(const MenuRow*& row, QMenu* into);
  void buildToolBar();
  void buildStatusBar();
  void buildPanes();
  void connectTree();
  void scheduleUpdate();
  void focusChanged(QWidget* now);
  CommandTarget* targetOf(QWidget* view) const;
  bool frameCommandState(int id, CommandState& state);
  void runFrameCommand(int id);
  void showContextMenu(const QPoint& globalPos);
  void viewOptionCommand();

  // Commands of the frame
  void openDatabaseCommand();
  void newDatabaseCommand();
  void printSetupCommand();
  void aboutCommand();
  void selectAllCommand();
  std::string importName() const;
  void clipPathName();
  void openOriginalFile();
  void switchPane(bool forward);
  void cyclePane(bool forward);
  void openSupportAddress(bool mail);
  void setUpWatcher();
  void updateWatches();

  MainDoc& doc_;
  int arrangement_ = 1;
  int nextArrangement_ = 1;
  bool toolbarShown_ = true;
  bool statusbarShown_ = true;

  MainView* tree_ = nullptr;
  QStackedWidget* viewSwitch_ = nullptr;
  FolderView* fileList_ = nullptr;
  FolderView* volumeList_ = nullptr;
  PropertyView* propertyView_ = nullptr;
  QDockWidget* propertyBar_ = nullptr;
  PropertyBar* propertyBarPanes_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  QLabel* messagePane_ = nullptr;
  QLabel* pathPane_ = nullptr;
  QMenu* recentMenuAnchor_ = nullptr;
  QMenu* contextMenu_ = nullptr;
  QList<QAction*> recentActions_;
  QAction* recentPlaceholder_ = nullptr;
  QHash<int, QAction*> actions_;
  QList<QPair<QAction*, int>> contextActions_;
  QHash<int, ToolHandler> tools_;
  std::vector<std::function<bool()>> closeGuards_;
  QPointer<QWidget> activeView_;
  QTimer* updateTimer_ = nullptr;
  // Changes on disk (another window, velmor-cli) reach the tree through these: a burst of changes
  // makes one refresh.
  QFileSystemWatcher* watcher_ = nullptr;
  QTimer* refreshTimer_ = nullptr;
  bool refreshing_ = false;
  QString statusText_;
  int busy_ = 0;
  bool destroying_ = false;  // the panes go after the frame's own members
};

}  // namespace velmor
