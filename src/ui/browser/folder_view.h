// FolderView: the list in the middle pane. The file list (file mode) shows the folders and files of
// a folder inside a volume; the volume list (cabinet mode) the sub-cabinets and volumes of a
// cabinet with their header columns. The list sorts, keeps totals for the status bar, navigates
// into containers through the tree, and remembers its columns and sort keys in section
// "folderView".
#pragma once

#include <QTreeView>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/browser/folder_model.h"
#include "ui/common/command_target.h"

namespace velmor {

class MainDoc;
class MainView;
class RowHighlightDelegate;

class FolderView : public QTreeView, public CommandTarget {
  Q_OBJECT

public:
  enum class Mode { Files, Cabinet };
  struct Totals {
    uint64_t folders = 0, files = 0, bytes = 0;
  };

  // doc and tree must outlive the list. Reads the "folderView" settings; the destructor writes
  // them.
  FolderView(MainDoc& doc, MainView& tree, Mode mode, QWidget* parent = nullptr);
  ~FolderView() override;

  Mode mode() const { return mode_; }

  // Refills the list for a tree node: every child becomes a row by the rules of cabinet mode or
  // file mode, then the rows are sorted. Drains the event queue while it fills (busyChanged
  // brackets it); a newer fill started meanwhile ends this one. An empty path empties the list.
  void fill(const std::string& nodePath, bool cabinetMode);
  void clearRows();
  // Fills the list again for the node it shows, keeping the selected rows, the current row and the
  // scroll position where those rows are still there.
  void refill();
  const std::string& filledPath() const { return model_->loadedPath(); }

  // The sort key of the list's mode (one of the sort command numbers) and sorting by a key.
  int sortKey() const;
  // Sorts by a key, in ascending order unless `descending`; the header's arrow shows both.
  void sortBy(int key, bool descending = false);
  bool sortDescending() const { return cabinetMode() ? descendingCabinet_ : descendingFiles_; }
  bool foldersFirst() const { return foldersFirst_; }
  bool wholeRowHighlight() const { return wholeRow_; }
  // The View Option settings: whole-row highlight and folders first (re-sorts when it changed).
  void setFoldersFirstAndHighlight(bool foldersFirst, bool wholeRow);
  // Shows or hides a column by subitem number; a shown column gets its remembered width.
  void setColumnShown(int subitem, bool shown);
  bool isColumnShown(int subitem) const;
  // Writes every column's shown flag and width (also done at the start of every fill).
  void saveColumns();

  int rowCount() const;
  QString rowText(int row) const;      // the name as shown
  std::string rowName(int row) const;  // stored form
  void selectAllRows();
  // Selects the row whose name is `name` (stored form; exact, else ignoring case) and shows it.
  bool selectRowByName(const std::string& name);
  int firstSelectedRow() const;  // -1 without selection
  int selectedRowCount() const { return selectedCount_; }
  std::vector<int> selectedRows() const;  // in list order
  bool isContainerRow(int row) const;
  bool isCabinetRow(int row) const;
  bool isVolumeRow(int row) const;
  // True when the tree has the focus and the list is in cabinet mode, or exactly one row is
  // selected and it is a cabinet row, or no row is selected and the list is in cabinet mode.
  bool targetIsCabinet() const;

  Totals listedTotals() const;
  Totals selectedTotals() const { return selected_; }
  // "%s files, %s folders, %s bytes" or "%s volumes, %s folders" for the given totals.
  QString statusText(const Totals& totals) const;

  // Removes the row of that name (stored form, letter case ignored) from the list; false when none.
  bool removeRowNamed(const std::string& name);
  // Cut, copy and paste are offered to this target first (node transfer); may be null.
  void setTransferCommands(CommandTarget* target) { transfer_ = target; }

  bool updateCommand(int id, CommandState& state) override;
  bool runCommand(int id) override;

signals:
  void statusTextChanged(const QString& text);
  // The properties of the selected row (an empty path when several rows are selected).
  void propertiesRequested(const std::string& nodePath, bool isVolume, bool isCabinet);
  // The selection emptied: the tree's selected node shows its properties again.
  void nodePropertiesRequested();
  // Enter opened a container: the list now current should become the active view.
  void activateCurrentListRequested();
  void contextMenuRequested(const QPoint& globalPos);
  void registerRequested(const std::string& cabinetPath);
  void busyChanged(int delta);
  void fillFinished();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

private:
  bool cabinetMode() const { return model_->cabinetRows(); }
  std::string rowPath(int row) const;
  void loadSettings();
  void saveSettings();
  void applyColumns();
  void showSortIndicator();
  void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  void recountSelection();
  void announceSelection();
  void openRow(int row, bool byKeyboard);
  void deleteSelectedRows();
  QModelIndex targetCabinetNode() const;

  MainDoc& doc_;
  MainView& tree_;
  Mode mode_;
  FolderListModel* model_;
  RowHighlightDelegate* delegate_;
  int sortKeyFiles_, sortKeyCabinet_;
  bool descendingFiles_ = false, descendingCabinet_ = false;
  bool foldersFirst_ = true;
  bool wholeRow_ = false;
  struct ColumnMemory {
    bool shown = true;
    int width = 0;
  };
  std::vector<ColumnMemory> columns_;  // per model column
  std::vector<ColumnMemory>
      savedColumns_;  // what the settings hold, to skip writing when unchanged
  Totals selected_;
  int selectedCount_ = 0;
  CommandTarget* transfer_ = nullptr;
};

}  // namespace velmor
