// The Duplicates window's result tree: one row per group (its files, their size, the bytes it
// wastes, its CRC-32 or "probable"), and below it one row per file with its node path. The model
// owns the groups of the last search; views only show them.
#pragma once

#include <QAbstractItemModel>
#include <vector>

#include "tools/duplicates.h"

namespace velmor {

class DuplicatesModel : public QAbstractItemModel {
  Q_OBJECT
public:
  enum Column { kPath, kSize, kWasted, kDigest, kUpdate, kColumnCount };

  explicit DuplicatesModel(QObject* parent = nullptr) : QAbstractItemModel(parent) {}

  // Takes the groups of a search (in their order) in place of the rows shown.
  void setGroups(std::vector<DuplicateGroup> groups);
  void clear() { setGroups({}); }
  const std::vector<DuplicateGroup>& groups() const { return groups_; }
  uint64_t wastedBytes() const;

  // The group a row stands for (a group row or one of its files); -1 for none.
  int groupOf(const QModelIndex& index) const;
  // The file a row stands for; null for a group row.
  const DuplicateFile* fileOf(const QModelIndex& index) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

private:
  std::vector<DuplicateGroup> groups_;
};

}  // namespace velmor
