// The archiver library list and its model.
#include "ui/register/archiver_dlls_dialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "app/control_state.h"
#include "app/window_settings.h"
#include "app/settings_store.h"
#include "register/archiver_library.h"
#include "ui/common/help_book.h"
#include "ui/common/ui_text.h"
#include "ui/common/window_frames.h"

#include <algorithm>

namespace velmor {

namespace {

// Shows the archiver library table as a read-only grid of seven columns. The model asks for the
// facts of each row once, in its constructor, and keeps the finished texts; data() and rowTexts()
// read only those, so painting the view looks up no library again. The dialog puts the model in a
// table view and applies the saved widths and shown flags, and its destructor saves them under the
// same section. Column numbers tie the parts together: these titles, the cells filled in
// describeRow and the saved column states must keep the same order.
constexpr const char* kTitles[ArchiverRowModel::kColumnCount] = {VELMOR_TEXT("type"),
                                                                 VELMOR_TEXT("DLL name"),
                                                                 VELMOR_TEXT("archiver version"),
                                                                 VELMOR_TEXT("module location"),
                                                                 VELMOR_TEXT("date"),
                                                                 VELMOR_TEXT("file version"),
                                                                 VELMOR_TEXT("product version")};

// The length comes from the view itself, since a string_view need not end in a null character.
QString text(std::string_view value) {
  return QString::fromUtf8(value.data(), static_cast<int>(value.size()));
}

QStringList describeRow(size_t index) {
  const ArchiverRow& row = archiverRows()[index];
  // All seven cells exist from the start, so a cell not filled below stays blank and the row keeps
  // its full width.
  QStringList cells(ArchiverRowModel::kColumnCount);
  cells[0] = text(row.extension);
  cells[1] = text(row.library);
  const ArchiverRowFacts facts = describeArchiverRow(index);
  // An empty module path is the sign that no library was found. The row then keeps its type and
  // DLL name, and the notice takes the place of the location.
  if (facts.modulePath.empty()) {
    cells[3] = uiText("not found, unavailable");
    return cells;
  }
  cells[3] = realNameText(facts.modulePath);
  cells[2] = QString::fromStdString(facts.archiverVersion);
  // Without a known time the cell stays blank; a time of 0 would otherwise be shown as a date
  // around the start of 1970.
  if (facts.hasModuleTime)
    cells[4] = QDateTime::fromSecsSinceEpoch(facts.moduleTime)
                   .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  cells[5] = QString::fromStdString(facts.fileVersion);
  cells[6] = QString::fromStdString(facts.productVersion);
  return cells;
}

}  // namespace

ArchiverRowModel::ArchiverRowModel(QObject* parent) : QAbstractTableModel(parent) {
  // Row i of the model is row i of archiverRows(), because describeRow takes the table index.
  for (size_t i = 0; i < archiverRows().size(); ++i) rows_.push_back(describeRow(i));
}

int ArchiverRowModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and a cell has no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ArchiverRowModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant ArchiverRowModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole || index.row() >= rowCount()) return QVariant();
  return rows_[static_cast<size_t>(index.row())].value(index.column());
}

QVariant ArchiverRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= kColumnCount)
    return QVariant();
  return uiText(kTitles[section]);
}

QStringList ArchiverRowModel::rowTexts(int row) const {
  return row >= 0 && row < rowCount() ? rows_[static_cast<size_t>(row)] : QStringList();
}

ArchiverDllsDialog::ArchiverDllsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("archiverDllsDialog_138");
  setDialogFrame(this);
  setWindowTitle(uiText("Archiver DLLs"));
  auto* layout = new QVBoxLayout(this);
  model_ = new ArchiverRowModel(this);
  list_ = new QTableView(this);
  list_->setObjectName("archiverList_1030");
  list_->setModel(model_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->verticalHeader()->hide();
  list_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  list_->setWordWrap(false);
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
  layout->addWidget(list_);

  {
    SettingsSession session(SettingsSource::profile());
    const std::vector<ColumnState> columns =
        loadColumns(session, ArchiverDllDialogNames::kSection, ArchiverDllDialogNames::kColumns);
    for (int c = 0; c < ArchiverRowModel::kColumnCount; ++c) {
      // Example: with a default of 60 and a header that needs 85, a saved 60 becomes 85, while a
      // saved 61 counts as chosen and stays 61.
      int width = columns[static_cast<size_t>(c)].width;
      // A default width shows the header text whole, in the language in use.
      if (width > 0 && width == ArchiverDllDialogNames::kColumns[c].defaultWidth)
        width = std::max(width, headerFitWidth(list_->horizontalHeader(), c));
      list_->setColumnWidth(c, width);
      list_->setColumnHidden(c, !columns[static_cast<size_t>(c)].shown);
    }
  }

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton(uiText("&Close"), QDialogButtonBox::RejectRole);
  close->setObjectName("close_2");
  close->setDefault(true);
  QPushButton* help = buttons->addButton(uiText("&Help"), QDialogButtonBox::HelpRole);
  help->setObjectName("help_57670");
  // The Close button has the reject role, so its click arrives here as rejected.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons, &QDialogButtonBox::helpRequested, this,
          [] { openHelpPage(help_page::kArchiverDlls); });
  layout->addWidget(buttons);
  resize(760, 360);
}

// The table can still be asked here, since Qt deletes child widgets only after this body has run.
ArchiverDllsDialog::~ArchiverDllsDialog() {
  std::vector<ColumnState> states;
  for (int c = 0; c < ArchiverRowModel::kColumnCount; ++c) {
    ColumnState state;
    state.shown = !list_->isColumnHidden(c);
    // Qt reports width 0 for a hidden column, so the default width is saved for it; shown again
    // later, the column has a usable width.
    state.width =
        state.shown ? list_->columnWidth(c) : ArchiverDllDialogNames::kColumns[c].defaultWidth;
    states.push_back(state);
  }
  SettingsSession session(SettingsSource::profile());
  saveColumns(session, ArchiverDllDialogNames::kSection, ArchiverDllDialogNames::kColumns, states);
}

}  // namespace velmor
