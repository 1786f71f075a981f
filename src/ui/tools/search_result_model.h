// The Find window's result list: one row per hit with its node path, the entry's size, times,
// attributes and comment, and, for a volume file, its header texts (read when a view first shows
// them). Hits arrive during the walk and are announced to the view in batches, at each repaint.
#pragma once

#include <QAbstractItemModel>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/window_settings.h"
#include "store/entry_record.h"
#include "ui/browser/list_text.h"

namespace velmor {

class SearchResultModel : public QAbstractItemModel {
  Q_OBJECT
public:
  explicit SearchResultModel(QObject* parent = nullptr);
  ~SearchResultModel() override;

  // The columns: the file list's and the volume list's together, keyed as in the profile.
  static std::span<const ColumnDef> columnDefs();

  // Takes a hit at the end (node path in stored form); views see it at flush().
  void append(std::string_view nodePath, const EntryRecord& entry, bool onDisk,
              const std::string& volumeFile);
  // Tells the views of the rows appended since the last flush.
  void flush();
  void clear();
  // Rows announced so far, and all rows taken.
  int shownRows() const { return announced_; }
  size_t takenRows() const { return hits_.size(); }
  // The node path of a shown row (stored form); empty for a row out of range.
  std::string nodePath(int row) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  // Orders the shown rows by a column: numbers and times by value, texts ignoring letter case;
  // equal values by name, then in walk order. Hits that arrive later go after them.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
  struct Hit {
    std::string nodePath;
    std::string comment;
    std::string volumeFile;  // a volume file listed from disk: its path, for the header columns
    uint64_t size = 0;
    uint32_t timeWrite = 0, timeCreate = 0, timeAccess = 0, attributes = 0;
    bool onDisk = false;
    mutable std::unique_ptr<VolumeHeaderTexts> header;
  };
  const VolumeHeaderTexts& headerOf(const Hit& hit) const;

  std::vector<Hit> hits_;
  int announced_ = 0;
};

}  // namespace velmor
