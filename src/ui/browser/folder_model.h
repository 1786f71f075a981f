// The item model of the two lists: the rows of one fill, kept in listing order, and the order in
// which they are shown. Texts are made when the view asks for them, so a fill costs one small
// record per entry; sorting permutes row numbers only.
#pragma once

#include <QAbstractItemModel>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ui/browser/folder_columns.h"
#include "ui/browser/icon_cache.h"
#include "ui/browser/list_text.h"

namespace velmor {

struct EntryRecord;

class FolderListModel : public QAbstractItemModel {
  Q_OBJECT

public:
  // volumeList chooses the columns: the volume list's or the file list's.
  explicit FolderListModel(bool volumeList, QObject* parent = nullptr);
  ~FolderListModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
  friend class FolderView;

  enum class RowKind : unsigned char { File, Folder, Archive, Volume, Cabinet };

  // The header texts of a volume row (and the write time of a sub-cabinet row).
  struct Row {
    std::string name;  // stored form
    std::string comment;
    uint64_t size = 0;
    uint32_t timeWrite = 0, timeCreate = 0, timeAccess = 0;
    uint32_t attributes = 0;
    uint32_t id = 0;  // listing order, from 1
    RowKind kind = RowKind::File;
    bool escaped = false;  // the shown name differs from the stored one
    std::unique_ptr<VolumeHeaderTexts> volume;
  };

  struct Totals {
    uint64_t folders = 0, files = 0, bytes = 0;
  };

  const Row& rowAt(int row) const { return rows_[order_[row]]; }
  Row& rowAt(int row) { return rows_[order_[row]]; }
  static bool isContainer(RowKind kind) {
    return kind == RowKind::Folder || kind == RowKind::Volume || kind == RowKind::Cabinet;
  }
  std::string realName(const Row& row) const;
  int columnOfSubitem(int subitem) const;  // -1 when this list has no such column

  // A fill: clear(), addEntry() per listed entry, publish() to show what is there, sortRows().
  void clear(bool cabinetRows);
  // Adds a row by the row rules of the fill's mode; `header` is the volume's header path (cabinet
  // rows of volume files), read once here.
  void addEntry(const EntryRecord& entry, const std::string& volumeFilePath);
  void publish();
  // Equal keys order by name, then as listed; descending turns the key's order round only.
  void sortRows(int key, bool foldersFirst, bool descending = false);
  void removeShownRow(int row);
  void renameRow(int row, std::string storedName);

  std::span<const ListColumn> columns_;
  bool cabinetRows_ = false;
  std::vector<Row> rows_;        // listing order
  std::vector<uint32_t> order_;  // shown row -> rows_ index; only published rows
  Totals listed_;
  int sortKey_ = 0;
  bool foldersFirst_ = true;
  bool descending_ = false;
  mutable IconCache icons_;
  // Label editing ends here: the list asks the tree to rename and answers whether it worked.
  std::function<bool(int row, const std::string& storedName)> renameHook_;
};

}  // namespace velmor
