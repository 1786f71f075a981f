// The "Archiver DLLs" dialog: one row for every row of the archiver library table, telling which
// library serves it here, its version, where it lies and its date, or "not found, unavailable" for
// an archive kind this installation cannot read. Read-only; its columns are remembered.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QStringList>
#include <vector>

class QTableView;

namespace velmor {

// The rows of the list, filled once when the dialog opens.
class ArchiverRowModel : public QAbstractTableModel {
  Q_OBJECT
public:
  static constexpr int kColumnCount = 7;
  explicit ArchiverRowModel(QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  // The texts of one row, left to right.
  QStringList rowTexts(int row) const;

private:
  std::vector<QStringList> rows_;
};

class ArchiverDllsDialog : public QDialog {
  Q_OBJECT
public:
  explicit ArchiverDllsDialog(QWidget* parent = nullptr);
  // Writes the column widths and shown flags.
  ~ArchiverDllsDialog() override;

  QTableView* list() const { return list_; }

private:
  ArchiverRowModel* model_ = nullptr;
  QTableView* list_ = nullptr;
};

}  // namespace velmor
