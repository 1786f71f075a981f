// The file list and the volume list: fill, sort, selection totals, navigation, label editing and
// the list's commands.
#include "ui/browser/folder_view.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

#include "app/control_state.h"
#include "app/window_settings.h"
#include "app/settings_store.h"
#include "platform/text.h"
#include "store/main_doc.h"
#include "store/volume_doc.h"
#include "ui/browser/busy_helpers.h"
#include "ui/browser/main_view.h"
#include "ui/common/command_ids.h"
#include "ui/common/ui_text.h"
#include "ui/common/window_frames.h"

namespace velmor {

// Highlights the whole selected row, or its name only.
class RowHighlightDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Read at paint time, so a change shows only after a repaint; setFoldersFirstAndHighlight()
  // calls viewport()->update() for that.
  bool wholeRow = false;

protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // Changes just the style option the cell is drawn with. The selection model still holds the
    // full row, so the counts and selectedRows() do not depend on the highlight mode.
    if (!wholeRow && index.column() != 0) option->state &= ~QStyle::State_Selected;
  }
};

namespace {

// Puts the values into the "%s" places from left to right: "%s files, %s folders" with 3 and 2
// gives "3 files, 2 folders". The search starts at the front for each value and finds the first
// place still open. Surplus values are dropped, and surplus places stay in the text.
QString fillIn(QString text, std::initializer_list<QString> values) {
  for (const QString& value : values) {
    qsizetype at = text.indexOf(QLatin1String("%s"));
    if (at < 0) break;
    text.replace(at, 2, value);
  }
  return text;
}

QString thousands(uint64_t n) { return QString::fromStdString(formatThousands(n)); }

// The sort key's order turned round by a second click on its header, kept beside the key.
constexpr const char* kDescendingForFolder = "sort_descending_forFolder_yes";
// Stored as 1 for descending and 0 for ascending; a profile without the entry reads as ascending.
constexpr const char* kDescendingForCabinet = "sort_descending_forCabinet_yes";

}  // namespace

// The order of the steps matters: the model and delegate exist before loadSettings() uses them,
// and loadSettings() comes last because it also sizes the header's sections.
FolderView::FolderView(MainDoc& doc, MainView& tree, Mode mode, QWidget* parent)
    : QTreeView(parent), doc_(doc), tree_(tree), mode_(mode) {
  setObjectName(mode == Mode::Cabinet ? "volumeList" : "fileList");
  model_ = new FolderListModel(doc, mode == Mode::Cabinet, this);
  // setModel() gives the view a new selection model, so the selectionChanged connection below has
  // to come after it.
  setModel(model_);
  delegate_ = new RowHighlightDelegate(this);
  setItemDelegate(delegate_);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // With Qt's own sorting off, a header click does not call the model's sort(). Sorting goes
  // through sortBy(), which also records the key and direction for the list's mode.
  setSortingEnabled(false);
  header()->setSectionsMovable(false);
  header()->setSectionsClickable(true);
  header()->setStretchLastSection(false);
  // Without this, the style's minimum section size could widen a narrow column beyond its
  // remembered width.
  header()->setMinimumSectionSize(0);
  header()->setSortIndicatorShown(true);
  // A click on a new column sorts ascending, a second click descending, a third ascending again. A
  // column whose subitem has no sort key (-1) leaves the rows as they are.
  connect(header(), &QHeaderView::sectionClicked, this, [this](int section) {
    const int key = sortKeyOf(model_->columns()[section].subitem);
    if (key < 0) return;
    // The sorted column's header clicked again turns the order round.
    sortBy(key, key == sortKey() && !sortDescending());
  });
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &FolderView::onSelectionChanged);
  // A reset may change the list's mode, and with it the sorted column.
  connect(model_, &QAbstractItemModel::modelReset, this, &FolderView::showSortIndicator);
  connect(model_, &FolderListModel::loadingStarted, this, [this] { emit busyChanged(1); });
  // The -1 is sent for a superseded load too, so it balances the +1 from loadingStarted. The
  // status text and fillFinished are kept for completed loads, and fillFinished comes after the
  // -1, when this load no longer counts as busy.
  connect(model_, &FolderListModel::loadingFinished, this, [this](bool completed) {
    if (completed) emit statusTextChanged(statusText(listedTotals()));
    emit busyChanged(-1);
    if (completed) emit fillFinished();
  });
  // Label editing renamed a volume or cabinet on disk: the tree's node follows.
  connect(model_, &FolderListModel::rowRenamed, this,
          [this](const std::string& oldName, const std::string& newName) {
            tree_.childRenamed(oldName, newName);
          });
  // A double click passes byKeyboard as false, so opening a container this way does not ask for
  // another list to become active.
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) openRow(index.row(), false);
  });
  loadSettings();
}

// The destructor body runs before the base classes delete the child header and model, so the
// column widths and keys can still be read here.
FolderView::~FolderView() { saveSettings(); }

// Fills the sort, highlight and column state from the profile and applies it. Both modes' keys and
// directions are read, whatever mode the list was built for, because fill() can load rows in
// either mode.
void FolderView::loadSettings() {
  FolderViewSettings settings;
  SettingsSession session(SettingsSource::profile());
  settings.load(session.source());
  sortKeyFiles_ = settings.sortTypeForFolder;
  sortKeyCabinet_ = settings.sortTypeForCabinet;
  descendingFiles_ = session.getNumber(FolderViewSettings::kSection, kDescendingForFolder, 0) != 0;
  descendingCabinet_ =
      session.getNumber(FolderViewSettings::kSection, kDescendingForCabinet, 0) != 0;
  foldersFirst_ = settings.sortSeparateDirFile;
  wholeRow_ = settings.hiliteRow;
  delegate_->wholeRow = wholeRow_;
  columns_.clear();
  for (const ListColumn& column : model_->columns()) {
    // A stored width equal to the default is treated as untouched and may be widened below; a
    // different width is kept exactly, and so is a width of 0.
    ColumnState state = loadColumn(session, FolderViewSettings::kSection,
                                   ColumnDef{column.key, column.defaultWidth});
    // A default width shows the header text whole, in the language in use; the size and the update
    // time, which nearly every row has, show their values whole too.
    if (state.width == column.defaultWidth && state.width > 0) {
      // columns_.size() is the number of this column, since its entry is added only at the end of
      // the pass: 0 for the first column, 1 for the second.
      state.width =
          std::max(state.width, headerFitWidth(header(), static_cast<int>(columns_.size())));
      const char* longest = column.subitem == kColSize     ? "888,888,888,888"
                            : column.subitem == kColUpdate ? "8888-88-88 88:88:88"
                                                           : nullptr;
      // The widest of three wins. With a default of 80, a header needing 95 and a sample text 120
      // wide, the column gets 120 + 16 = 136.
      if (longest)
        state.width =
            std::max(state.width, fontMetrics().horizontalAdvance(QLatin1String(longest)) + 16);
    }
    columns_.push_back({state.shown, state.width});
  }
  // Taken after the widening, so the widened defaults count as already saved and do not by
  // themselves cause a write in saveColumns().
  savedColumns_ = columns_;
  applyColumns();
}

void FolderView::applyColumns() {
  for (size_t i = 0; i < columns_.size(); ++i) {
    header()->setSectionHidden(static_cast<int>(i), !columns_[i].shown);
    // A hidden column is not resized; its width stays in columns_ until setColumnShown() brings
    // the column back.
    if (columns_[i].shown) header()->resizeSection(static_cast<int>(i), columns_[i].width);
  }
  showSortIndicator();
}

// Moves the header's arrow to the column of the current key. Since sorting is disabled on the
// view, setting the indicator does not reorder the rows.
void FolderView::showSortIndicator() {
  int keyColumn = -1;
  switch (sortKey()) {
    case kSortBySize:
      keyColumn = model_->columnOfSubitem(kColSize);
      break;
    case kSortByTime:
      keyColumn = model_->columnOfSubitem(kColUpdate);
      break;
    case kSortByRegisterTime:
      keyColumn = model_->columnOfSubitem(kColVolRegistered);
      break;
    default:
      keyColumn = model_->columnOfSubitem(kColName);
      break;
  }
  // When the list has no column for the key, columnOfSubitem() gives -1 and the arrow goes to
  // section 0.
  header()->setSortIndicator(keyColumn < 0 ? 0 : keyColumn,
                             sortDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Takes the widths from the header for shown columns. A hidden section reports size 0, so its
// remembered width is left alone; otherwise the column would come back with no width.
void FolderView::saveColumns() {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].shown && !header()->isSectionHidden(static_cast<int>(i)))
      columns_[i].width = header()->sectionSize(static_cast<int>(i));
  // Compares shown flags and widths with what was last loaded or written. This matters because
  // fill() calls here each time, and mostly nothing has been resized in between.
  bool changed = columns_.size() != savedColumns_.size();
  for (size_t i = 0; !changed && i < columns_.size(); ++i)
    changed =
        columns_[i].shown != savedColumns_[i].shown || columns_[i].width != savedColumns_[i].width;
  if (!changed) return;  // the profile already holds these values
  SettingsSession session(SettingsSource::profile());
  for (size_t i = 0; i < columns_.size(); ++i)
    saveColumn(session, FolderViewSettings::kSection, model_->columns()[i].key,
               ColumnState{columns_[i].shown, columns_[i].width});
  session.commit();
  // The new values become the base for the next comparison, once they have been committed.
  savedColumns_ = columns_;
}

void FolderView::saveSettings() {
  saveColumns();
  // Starts from the stored values, so the fields not assigned below go back as they were read.
  FolderViewSettings settings;
  settings.load();
  // Each list writes its own mode's key; the other key is the other list's.
  if (mode_ == Mode::Cabinet)
    settings.sortTypeForCabinet = sortKeyCabinet_;
  else
    settings.sortTypeForFolder = sortKeyFiles_;
  settings.sortSeparateDirFile = foldersFirst_;
  settings.hiliteRow = wholeRow_;
  settings.save();
  // The direction flags are not part of FolderViewSettings and are written through a session of
  // their own, after settings.save().
  SettingsSession session(SettingsSource::profile());
  if (mode_ == Mode::Cabinet)
    session.writeNumber(FolderViewSettings::kSection, kDescendingForCabinet,
                        descendingCabinet_ ? 1 : 0);
  else
    session.writeNumber(FolderViewSettings::kSection, kDescendingForFolder,
                        descendingFiles_ ? 1 : 0);
  session.commit();
}

// Follows the mode of the rows now loaded, not the fixed mode_ given at construction, so the key
// changes when the model is loaded in the other mode.
int FolderView::sortKey() const { return cabinetMode() ? sortKeyCabinet_ : sortKeyFiles_; }

// Records the key and direction under the loaded mode before sorting; the next fill() in that mode
// hands the same values to the model.
void FolderView::sortBy(int key, bool descending) {
  if (cabinetMode()) {
    sortKeyCabinet_ = key;
    descendingCabinet_ = descending;
  } else {
    sortKeyFiles_ = key;
    descendingFiles_ = descending;
  }
  // Lives until the function returns, so it covers both the sort and the arrow's update.
  WaitCursor wait;
  model_->sortBy({key, foldersFirst_, descending});
  showSortIndicator();
}

void FolderView::setFoldersFirstAndHighlight(bool foldersFirst, bool wholeRow) {
  if (wholeRow != wholeRow_) {
    wholeRow_ = wholeRow;
    delegate_->wholeRow = wholeRow;
  }
  if (foldersFirst != foldersFirst_) {
    foldersFirst_ = foldersFirst;
    // The direction is passed explicitly, since the default argument would turn a descending list
    // back to ascending.
    sortBy(sortKey(), sortDescending());
  }
  viewport()->update();
}

void FolderView::setColumnShown(int subitem, bool shown) {
  int column = model_->columnOfSubitem(subitem);
  if (column < 0 || columns_[column].shown == shown) return;
  // The width has to be read before the section is hidden, because a hidden section reports 0. The
  // change reaches the profile with the next saveColumns().
  if (!shown) columns_[column].width = header()->sectionSize(column);
  columns_[column].shown = shown;
  header()->setSectionHidden(column, !shown);
  if (shown) header()->resizeSection(column, columns_[column].width);
}

bool FolderView::isColumnShown(int subitem) const {
  int column = model_->columnOfSubitem(subitem);
  return column >= 0 && columns_[column].shown;
}

void FolderView::clearRows() {
  model_->clear();
  // A model reset empties the selection without emitting selectionChanged, so onSelectionChanged()
  // cannot bring the counts down and they are zeroed by hand.
  selected_ = Totals();
  selectedCount_ = 0;
}

// Saves the column widths, sets the edit triggers for the new mode, then loads. The load drains
// the event queue, so the list may be filled again or destroyed before it returns; for that reason
// no member is touched after the call.
void FolderView::fill(const std::string& nodePath, bool cabinetMode) {
  selected_ = Totals();
  selectedCount_ = 0;
  saveColumns();
  // Label editing starts from a click on a selected row or the edit key in cabinet mode alone; in
  // file mode neither opens an editor.
  setEditTriggers(cabinetMode
                      ? (QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed)
                      : QAbstractItemView::NoEditTriggers);
  applyColumns();
  // The model announces its start and end (busyChanged, the status text, fillFinished).
  model_->load(nodePath, cabinetMode,
               cabinetMode
                   ? FolderListModel::SortOrder{sortKeyCabinet_, foldersFirst_, descendingCabinet_}
                   : FolderListModel::SortOrder{sortKeyFiles_, foldersFirst_, descendingFiles_});
}

// Remembers rows by stored name, because a reload can add, drop or reorder rows and make the old
// row numbers meaningless. Does nothing while no path is loaded.
void FolderView::refill() {
  if (filledPath().empty()) return;
  std::vector<std::string> selected;
  for (int row : selectedRows()) selected.push_back(rowName(row));
  const QModelIndex current = currentIndex();
  const std::string currentName = current.isValid() ? rowName(current.row()) : std::string();
  const int scrolled = verticalScrollBar()->value();
  // A copy, because filledPath() returns a reference to the model's own string, which a load can
  // change. The comparison after fill() needs the old value.
  const std::string path = filledPath();
  // The load can end with this list destroyed, so the pointer is tested before any member is used
  // again.
  QPointer<FolderView> self(this);
  fill(path, cabinetMode());
  if (self.isNull() || filledPath() != path) return;  // another fill took over meanwhile
  QItemSelection keep;
  int currentRow = -1;
  // One pass finds both the current row and the selected ones. The ranges run from the first to
  // the last column, since selectedRows() reports a row only when all its columns are selected.
  for (int row = 0; row < model_->rowCount(); ++row) {
    const std::string name = model_->storedName(row);
    if (name == currentName) currentRow = row;
    if (std::find(selected.begin(), selected.end(), name) != selected.end())
      keep.select(model_->index(row, 0), model_->index(row, model_->columnCount() - 1));
  }
  // NoUpdate moves the current index without touching the selection, which is set as one block
  // below.
  if (currentRow >= 0)
    selectionModel()->setCurrentIndex(model_->index(currentRow, 0), QItemSelectionModel::NoUpdate);
  selectionModel()->select(keep, QItemSelectionModel::ClearAndSelect);
  // Comes last because setting the current index can scroll the view to that row.
  verticalScrollBar()->setValue(scrolled);
}

FolderView::Totals FolderView::listedTotals() const {
  const FolderListModel::Totals listed = model_->listedTotals();
  return Totals{listed.folders, listed.files, listed.bytes};
}

QString FolderView::statusText(const Totals& totals) const {
  // Both wordings begin with totals.files; cabinet mode leaves the bytes out.
  if (cabinetMode())
    return fillIn(uiText("%s volumes, %s folders"),
                  {thousands(totals.files), thousands(totals.folders)});
  return fillIn(uiText("%s files, %s folders, %s bytes"),
                {thousands(totals.files), thousands(totals.folders), thousands(totals.bytes)});
}

int FolderView::rowCount() const { return model_->rowCount(); }

QString FolderView::rowText(int row) const {
  return model_->data(model_->index(row, 0), Qt::DisplayRole).toString();
}

std::string FolderView::rowName(int row) const { return model_->storedName(row); }

bool FolderView::isContainerRow(int row) const { return model_->isContainerRow(row); }

// The range check comes before rowKind(), so the -1 of firstSelectedRow() gives false rather than
// a lookup outside the rows.
bool FolderView::isCabinetRow(int row) const {
  return row >= 0 && row < model_->rowCount() &&
         model_->rowKind(row) == FolderListModel::RowKind::Cabinet;
}

bool FolderView::isVolumeRow(int row) const {
  return row >= 0 && row < model_->rowCount() &&
         model_->rowKind(row) == FolderListModel::RowKind::Volume;
}

// Joins with a backslash: a base of "docs" and a row "old" give "docs\old". The tree's selected
// node supplies the base, and the loaded path stands in when the tree has none.
std::string FolderView::rowPath(int row) const {
  std::string base = tree_.selectedNodePath();
  if (base.empty()) base = filledPath();
  return base + "\\" + rowName(row);
}

void FolderView::selectAllRows() { selectAll(); }

bool FolderView::selectRowByName(const std::string& name) {
  const int found = model_->rowNamed(name);
  if (found < 0) return false;
  QModelIndex index = model_->index(found, 0);
  // The Rows flag selects the full row. With the name cell alone selected, selectedRows(0) would
  // not report it and recountSelection() would miss it.
  selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(index);
  return true;
}

std::vector<int> FolderView::selectedRows() const {
  std::vector<int> rows;
  // Qt promises no order for these indexes, hence the sort; deleteSelectedRows() relies on
  // ascending rows.
  for (const QModelIndex& index : selectionModel()->selectedRows(0)) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Looks at the selection's ranges instead of its rows, so a large block costs one step. Ranges 7
// to 9 and 2 to 3 give 2.
int FolderView::firstSelectedRow() const {
  if (selectedCount_ == 0) return -1;
  int first = -1;
  for (const QItemSelectionRange& range : selectionModel()->selection())
    if (first < 0 || range.top() < first) first = range.top();
  return first;
}

bool FolderView::targetIsCabinet() const {
  if (tree_.hasFocus() && cabinetMode()) return true;
  if (selectedCount_ == 1) return isCabinetRow(firstSelectedRow());
  return selectedCount_ == 0 && cabinetMode();
}

// Keeps the totals by adding and subtracting only the rows that changed: extending a selection of
// 1000 rows by 3 looks up 3 rows. The lookups need the rows to be in the model still, which holds
// on removal because Qt deselects rows before they go.
void FolderView::onSelectionChanged(const QItemSelection& selected,
                                    const QItemSelection& deselected) {
  auto apply = [this](const QItemSelection& ranges, int sign) {
    for (const QItemSelectionRange& range : ranges) {
      if (range.left() != 0) continue;  // one range per row block covers every column
      for (int row = range.top(); row <= range.bottom(); ++row) {
        selectedCount_ += sign;
        if (model_->isContainerRow(row)) {
          selected_.folders += sign;
        } else {
          selected_.files += sign;
          // With sign -1 the unsigned arithmetic wraps round and so subtracts: 500 plus -1 times
          // 200 gives 300. The folder and file counts above rely on the same wrapping.
          selected_.bytes += sign * model_->rowSize(row);
        }
      }
    }
  };
  apply(deselected, -1);
  apply(selected, 1);
  // A negative count means that rows were deselected which the totals no longer held, so they are
  // rebuilt from the selection model.
  if (selectedCount_ < 0) recountSelection();
  if (selectedCount_ == 1 && !selected.isEmpty())
    recountSelection();  // a lone row starts the totals anew
  announceSelection();
}

// Rebuilds the totals from the selection model, at the cost of one lookup per selected row. Used
// where the running totals may not match, such as after rows were removed.
void FolderView::recountSelection() {
  selected_ = Totals();
  selectedCount_ = 0;
  for (const QModelIndex& index : selectionModel()->selectedRows(0)) {
    ++selectedCount_;
    if (model_->isContainerRow(index.row())) {
      ++selected_.folders;
    } else {
      ++selected_.files;
      selected_.bytes += model_->rowSize(index.row());
    }
  }
}

// Sends the status text and the property request that fit the selection: the listed totals and the
// tree node for none, the row's path for one, an empty path for several.
void FolderView::announceSelection() {
  if (selectedCount_ == 0) {
    emit nodePropertiesRequested();
    emit statusTextChanged(statusText(listedTotals()));
    return;
  }
  emit statusTextChanged(statusText(selected_));
  if (selectedCount_ == 1) {
    int row = firstSelectedRow();
    emit propertiesRequested(rowPath(row), isVolumeRow(row), isCabinetRow(row));
  } else {
    emit propertiesRequested(std::string(), false, false);
  }
}

void FolderView::openRow(int row, bool byKeyboard) {
  if (!isContainerRow(row)) return;  // files and archives do nothing
  // The tree does the navigation by selecting the child of that name. Activation is requested only
  // if selectChild() succeeded and the row was opened from the keyboard.
  if (tree_.selectChild(rowName(row)) && byKeyboard) emit activateCurrentListRequested();
}

// The topmost selected row names the node; without a selection it is the node selected in the
// tree.
QModelIndex FolderView::targetCabinetNode() const {
  int row = firstSelectedRow();
  if (row >= 0) return tree_.findChildNode(rowName(row));
  return tree_.selectedIndex();
}

void FolderView::deleteSelectedRows() {
  std::vector<int> rows = selectedRows();
  std::vector<std::string> names;
  for (int row : rows) names.push_back(rowName(row));
  // Goes from the bottom up, so a removal does not shift the rows still to come: for rows 2, 5 and
  // 7, removing 7 first leaves 2 and 5 where they were.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    QModelIndex node = tree_.findChildNode(rowName(*it));
    // A row without a node in the tree is passed over and stays in the list, as is one that
    // resolves to the tree's own selected node.
    if (!node.isValid() || node == tree_.selectedIndex()) continue;
    tree_.deleteNode(node);
    model_->removeRow(*it);
  }
  recountSelection();
  announceSelection();
}

bool FolderView::removeRowNamed(const std::string& name) {
  const int found = model_->rowNamed(name);
  if (found < 0) return false;
  model_->removeRow(found);
  // The removal can change the selection, so the totals are counted afresh before being announced.
  recountSelection();
  announceSelection();
  return true;
}

// Returning true means the command is known here, even if it is disabled; false leaves it to
// another target. The transfer target is asked first and can claim an id before the switch sees
// it.
bool FolderView::updateCommand(int id, CommandState& state) {
  if (transfer_ != nullptr && transfer_->updateCommand(id, state)) return true;
  const bool cabinet = cabinetMode();
  switch (id) {
    case kCmdSortByName:
      state.enabled = true;
      state.checked = sortKey() == kSortByName;
      return true;
    case kCmdSortBySize:
    case kCmdSortByDate:
      state.enabled = !cabinet;
      // The check mark compares with the key of the loaded mode; the direction plays no part in
      // it.
      state.checked = sortKey() == (id == kCmdSortBySize ? kSortBySize : kSortByTime);
      return true;
    case kCmdSortByRegistered:
      state.enabled = cabinet;
      state.checked = sortKey() == kSortByRegisterTime;
      return true;
    case kCmdNewOneRegister:
    case kCmdFolderNew:
      state.enabled = targetIsCabinet();
      return true;
    case kCmdDelete:
    case kCmdRename:
      // With nothing selected, delete and rename concern the tree's node, so the tree answers;
      // runCommand() makes the same split.
      if (selectedCount_ == 0) return tree_.updateCommand(id, state);
      // The topmost selected row decides, also when several are selected.
      state.enabled = isCabinetRow(firstSelectedRow()) || isVolumeRow(firstSelectedRow());
      return true;
    default:
      return false;
  }
}

// Asks updateCommand() again before acting, so a disabled command does nothing but still counts as
// handled.
bool FolderView::runCommand(int id) {
  if (transfer_ != nullptr && transfer_->runCommand(id)) return true;
  CommandState state;
  switch (id) {
    case kCmdSortByName:
    case kCmdSortBySize:
    case kCmdSortByDate:
    case kCmdSortByRegistered:
      // The command number serves as the sort key. Descending stays at its default, so choosing
      // the same command twice sorts ascending both times, unlike a second header click.
      if (updateCommand(id, state) && state.enabled) sortBy(id);
      return true;
    case kCmdNewOneRegister:
      if (updateCommand(id, state) && state.enabled)
        emit registerRequested(tree_.nodePath(targetCabinetNode()));
      return true;
    case kCmdFolderNew:
      if (updateCommand(id, state) && state.enabled) tree_.newCabinet(targetCabinetNode());
      return true;
    case kCmdDelete:
      if (selectedCount_ == 0) return tree_.runCommand(id);
      if (updateCommand(id, state) && state.enabled) deleteSelectedRows();
      return true;
    case kCmdRename:
      if (selectedCount_ == 0) return tree_.runCommand(id);
      if (updateCommand(id, state) && state.enabled) {
        QModelIndex index = model_->index(firstSelectedRow(), 0);
        // The row is brought into view first, so that the editor opens where it can be seen.
        scrollTo(index);
        // A direct edit() call does not depend on the edit triggers. The finished text goes to the
        // model's setData(), and a successful rename comes back through rowRenamed to the tree.
        edit(index);
      }
      return true;
    default:
      return false;
  }
}

// Enter opens the topmost selected row and is accepted even when nothing is selected. While a
// label is being edited it goes to the base class instead.
void FolderView::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      state() != EditingState) {
    int row = firstSelectedRow();
    if (row >= 0) openRow(row, true);
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

void FolderView::contextMenuEvent(QContextMenuEvent* event) {
  emit contextMenuRequested(event->globalPos());
  // Accepting the event keeps it from passing on to the parent widget.
  event->accept();
}

// Gaining the focus need not change the selection, so onSelectionChanged() may stay silent; the
// properties are requested here instead.
void FolderView::focusInEvent(QFocusEvent* event) {
  QTreeView::focusInEvent(event);
  if (selectedCount_ == 0) {
    emit nodePropertiesRequested();
    return;
  }
  int row = firstSelectedRow();
  emit propertiesRequested(rowPath(row), isVolumeRow(row), isCabinetRow(row));
}

}  // namespace velmor
