// The item model of the two lists: it loads the children of one node from the catalogue, keeps
// them in listing order with the order in which they are shown, and renames them on disk when a
// label is edited. Texts are made when the view asks for them, so a load costs one small record
// per entry; sorting permutes row numbers only.
#pragma once

#include <QAbstractItemModel>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ui/browser/folder_columns.h"
#include "ui/browser/icon_cache.h"
#include "ui/browser/list_text.h"

namespace velmor {

class MainDoc;
class NodeDropTarget;
struct EntryRecord;

// The sort key (kSortBy...) of a list column's subitem; -1 for a column that does not sort.
int sortKeyOf(int subitem);

class FolderListModel : public QAbstractItemModel {
  Q_OBJECT

public:
  // What a row stands for; data() gives it under Qt::UserRole.
  enum class RowKind : unsigned char { File, Folder, Archive, Volume, Cabinet };
  struct Totals {
    uint64_t folders = 0, files = 0, bytes = 0;
  };
  enum class LoadOutcome { Completed, Superseded, Destroyed };
  // key: a sort command number. Equal keys order by name, then as listed; descending turns the
  // key's order round only.
  struct SortOrder {
    int key = 0;
    bool foldersFirst = true;
    bool descending = false;
  };

  // doc must outlive the model. volumeList chooses the columns: the volume list's or the file
  // list's.
  FolderListModel(MainDoc& doc, bool volumeList, QObject* parent = nullptr);
  ~FolderListModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Renames the row's volume file or cabinet on disk; false (the row unchanged) when that failed.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
  // Forgets rows (the caller changed the catalogue); their records stay until the next load.
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
  // The cabinet and volume rows of the volume list drag as the node list block; its cabinet rows
  // and its background (an invalid parent: the loaded cabinet) take drops of dragged nodes and
  // shell files, which the drop target carries out.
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

  // Rows read by a load but not yet announced to the views.
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

  // Loads the children of a node as rows by the rules of cabinet mode or file mode, then sorts
  // them. Drains the event queue while it reads, announcing what was read so far; a newer load
  // started meanwhile ends this one (Superseded), and so does the model's end (Destroyed: the
  // caller must not touch the model again). An empty path leaves the model empty.
  LoadOutcome load(const std::string& nodePath, bool cabinetRows, const SortOrder& order);
  // Empties the model, back in the mode of its columns; a load under way ends.
  void clear();
  const std::string& loadedPath() const { return loadedPath_; }
  bool cabinetRows() const { return cabinetRows_; }

  // Sorts the rows; a key that the list has no column for sorts by name.
  void sortBy(const SortOrder& order);

  // The facts of a shown row.
  std::string storedName(int row) const;  // empty for no such row
  RowKind rowKind(int row) const;
  bool isContainerRow(int row) const;
  uint64_t rowSize(int row) const;
  // The first row named `name` (stored form; exact, else ignoring case); -1 when none.
  int rowNamed(const std::string& name) const;
  // The model column of a subitem number; -1 when this list has no such column.
  int columnOfSubitem(int subitem) const;
  std::span<const ListColumn> columns() const { return columns_; }
  // The folders, files and bytes of the last load.
  Totals listedTotals() const { return listed_; }

signals:
  void loadingStarted();
  // completed: false when a newer load took over.
  void loadingFinished(bool completed);
  // A row was renamed on disk (stored names).
  void rowRenamed(const std::string& oldName, const std::string& newName);

private:
  struct Row {
    std::string name;  // stored form
    std::string comment;
    uint64_t size = 0;
    uint32_t timeWrite = 0, timeCreate = 0, timeAccess = 0;
    uint32_t attributes = 0;
    uint32_t id = 0;  // listing order, from 1
    RowKind kind = RowKind::File;
    bool escaped = false;  // the shown name differs from the stored one
    // The header texts of a volume row (and the write time of a sub-cabinet row).
    std::unique_ptr<VolumeHeaderTexts> volume;
  };

  const Row& rowAt(int row) const { return rows_[order_[row]]; }
  static bool isContainer(RowKind kind) {
    return kind == RowKind::Folder || kind == RowKind::Volume || kind == RowKind::Cabinet;
  }
  std::string realName(const Row& row) const;
  void resetRows(bool cabinetRows);
  // Adds a row by the row rules of the load's mode; volumeFilePath is the volume file of a
  // cabinet row, read once here for its header columns.
  void addEntry(const EntryRecord& entry, const std::string& volumeFilePath);
  void publish();
  void sortRows();

  MainDoc& doc_;
  std::span<const ListColumn> columns_;
  bool volumeList_;
  bool cabinetRows_ = false;
  std::string loadedPath_;
  uint64_t loadGeneration_ = 0;
  std::vector<Row> rows_;        // listing order
  size_t published_ = 0;         // rows_ announced to the views, in listing order
  std::vector<uint32_t> order_;  // shown row -> rows_ index; only announced rows
  Totals listed_;
  SortOrder sortOrder_;
  mutable IconCache icons_;
  NodeDropTarget* dropTarget_ = nullptr;
};

}  // namespace velmor
