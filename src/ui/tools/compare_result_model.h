// The result rows of the compare window, as a table model whose texts are made only when a view
// asks for them, and the filter of one result list over it (the rows of one show-filter
// combination). Rows arrive one by one from the engine and are announced to the views in batches
// (at each repaint of a run), so that a run of a million rows does not spend its time in view
// updates.
#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <vector>

#include "tools/compare_rows.h"

namespace velmor {

class CompareResultModel : public QAbstractTableModel {
  Q_OBJECT
public:
  enum Column {
    kPathColumn,
    kJudgementColumn,
    kSizeColumn,
    kTimeColumn,
    kAttributeColumn,
    kSequenceColumn,
    kColumnCount
  };

  explicit CompareResultModel(QObject* parent = nullptr);

  // Takes a row (kept alive by the window's CompareResults) at the end; views see it at flush().
  void append(const CompareRow* row) { rows_.push_back(row); }
  // Tells the views of the rows appended since the last flush.
  void flush();
  // Forgets every row (before the window releases the row memory).
  void clear();
  // The row at a list index, or null. Rows not yet flushed are not counted.
  const CompareRow* rowAt(int index) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  std::vector<const CompareRow*> rows_;
  int announced_ = 0;
};

// One result list: the rows whose display class list `list` (0 to 7) shows, numbered in the list's
// own order.
class CompareListFilter : public QSortFilterProxyModel {
  Q_OBJECT
public:
  // results must outlive the filter.
  CompareListFilter(CompareResultModel* results, int list, QObject* parent = nullptr);

  // The row at a list index, or null.
  const CompareRow* rowAt(int index) const;
  QVariant data(const QModelIndex& index, int role) const override;

protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
  CompareResultModel* results_;
  int list_;
};

}  // namespace velmor
