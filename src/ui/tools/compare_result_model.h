// One result list of the compare window: the rows of one show-filter combination, as a table model
// whose texts are made only when a view asks for them. Rows arrive one by one from the engine and
// are announced to the view in batches (at each repaint of a run), so that a run of a million rows
// does not spend its time in view updates.
#pragma once

#include <QAbstractTableModel>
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

}  // namespace velmor
