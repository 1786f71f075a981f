// Texts of a result row: its path in real names, the judgement and the verdict symbols in the
// user's language, its place in the list; the filter of a list.
#include "ui/tools/compare_result_model.h"

#include <QFileIconProvider>
#include <QIcon>

#include "platform/text.h"
#include "ui/common/ui_text.h"

namespace velmor {

namespace {

// Folder, volume file (a disk entry that is not a folder) or plain file.
QIcon iconOf(const CompareRow& row) {
  static QFileIconProvider provider;
  // The icons are made once, at the first call, and shared by all rows, so painting a cell does
  // not ask the provider again.
  static const QIcon folder = provider.icon(QFileIconProvider::Folder);
  static const QIcon volume = provider.icon(QFileIconProvider::Drive);
  static const QIcon file = provider.icon(QFileIconProvider::File);
  // The folder bit is tested first, so that a folder with onDisk set still gets the folder icon.
  if (row.attributes & 0x10) return folder;
  return row.onDisk ? volume : file;
}

}  // namespace

CompareResultModel::CompareResultModel(QObject* parent) : QAbstractTableModel(parent) {}

// With 100 rows announced and 250 held, this announces rows 100 to 249. announced_ has to rise
// between the begin and end calls, because rowCount() reports it. With nothing new the range would
// end before it starts, hence the early return.
void CompareResultModel::flush() {
  int total = static_cast<int>(rows_.size());
  if (total == announced_) return;
  beginInsertRows(QModelIndex(), announced_, total - 1);
  announced_ = total;
  endInsertRows();
}

// Drops the pointers only; the rows belong to CompareResults. The reset makes views and filters
// discard their indexes together with the rows.
void CompareResultModel::clear() {
  beginResetModel();
  rows_.clear();
  announced_ = 0;
  endResetModel();
}

// The lower bound matters too: an invalid model index has row -1, and data() relies on getting
// null for it.
const CompareRow* CompareResultModel::rowAt(int index) const {
  return index >= 0 && index < announced_ ? rows_[static_cast<size_t>(index)] : nullptr;
}

int CompareResultModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : announced_;
}

int CompareResultModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant CompareResultModel::data(const QModelIndex& index, int role) const {
  const CompareRow* row = rowAt(index.row());
  if (!row) return {};
  if (role == Qt::DecorationRole && index.column() == kPathColumn) return iconOf(*row);
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kPathColumn:
      return QString::fromUtf8(toRealName(CompareResults::pathOf(*row)));
    case kJudgementColumn:
      return uiText(judgementText(row->judgement));
    case kSizeColumn:
      return uiText(sizeVerdictText(row->sizeVerdict));
    case kTimeColumn:
      return uiText(timeVerdictText(row->timeVerdict));
    case kAttributeColumn:
      return uiText(attributeVerdictText(row->attributeVerdict));
    case kSequenceColumn:
      return QString::number(index.row() + 1);
  }
  return {};
}

QVariant CompareResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // The order must follow the Column enum, since the section number is the index.
  static const char* const kTitles[kColumnCount] = {
      VELMOR_TEXT("file path"), VELMOR_TEXT("total judgement"), VELMOR_TEXT("size"),
      VELMOR_TEXT("date"),      VELMOR_TEXT("attribute"),       VELMOR_TEXT("seq.No")};
  return section >= 0 && section < kColumnCount ? uiText(kTitles[section]) : QVariant();
}

CompareListFilter::CompareListFilter(CompareResultModel* results, int list, QObject* parent)
    : QSortFilterProxyModel(parent), results_(results), list_(list) {
  setSourceModel(results);
}

// The index counts the rows of this list, so it is mapped to the source row before the model is
// asked.
const CompareRow* CompareListFilter::rowAt(int index) const {
  if (index < 0 || index >= rowCount()) return nullptr;
  return results_->rowAt(mapToSource(this->index(index, 0)).row());
}

QVariant CompareListFilter::data(const QModelIndex& index, int role) const {
  // The sequence number counts the rows of this list.
  if (role == Qt::DisplayRole && index.isValid() &&
      index.column() == CompareResultModel::kSequenceColumn)
    return QString::number(index.row() + 1);
  return QSortFilterProxyModel::data(index, role);
}

// Runs for new rows once flush() has raised announced_, so rowAt() finds them. No dataChanged is
// emitted for a row later, so its displayClass must be final when it is flushed.
bool CompareListFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  if (sourceParent.isValid()) return false;
  const CompareRow* row = results_->rowAt(sourceRow);
  return row != nullptr && rowInList(row->displayClass, list_);
}

}  // namespace velmor
