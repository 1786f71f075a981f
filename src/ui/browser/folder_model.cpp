// Rows of the lists: the load of a node, the row rules, the texts of each column and the sort
// rules.
#include "ui/browser/folder_model.h"

#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <string_view>

#include "app/window_settings.h"
#include "platform/text.h"
#include "store/entry_record.h"
#include "store/main_doc.h"
#include "store/volume_doc.h"
#include "store/write_outcome.h"
#include "ui/browser/busy_helpers.h"
#include "ui/browser/list_text.h"
#include "ui/browser/node_clipboard.h"
#include "ui/browser/node_pictures.h"

namespace velmor {
namespace {

// Loads the children of one node into rows_ and shows them through order_, a list of row numbers,
// so that sorting and removing move numbers and not records. load() empties the model, addEntry()
// appends a record per child, publish() makes new records visible, and sortRows() arranges them at
// the end. The event queue is drained during a load, so another load, a clear or the model's
// destruction can happen inside it; a generation number and a guarded pointer detect that. Names
// are kept in stored form and turned into real names for display and sorting.
QString qs(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// volumeList_ fixes the columns for the model's life, while cabinetRows_ tells how the present
// rows were read and is set again by each load.
FolderListModel::FolderListModel(MainDoc& doc, bool volumeList, QObject* parent)
    : QAbstractItemModel(parent),
      doc_(doc),
      columns_(listColumns(volumeList)),
      volumeList_(volumeList),
      cabinetRows_(volumeList) {
  sortOrder_.key = kSortByName;
}

FolderListModel::~FolderListModel() = default;

// An index carries only its place in order_, not the record behind it, so sortRows() has to remap
// the persistent indexes.
QModelIndex FolderListModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || row >= static_cast<int>(order_.size()) || column < 0 ||
      column >= static_cast<int>(columns_.size()))
    return QModelIndex();
  return createIndex(row, column);
}

QModelIndex FolderListModel::parent(const QModelIndex&) const { return QModelIndex(); }

int FolderListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int FolderListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// Returns -1 for a subitem this list does not have: kColVolDescription gives 5 in the volume list
// and -1 in the file list.
int FolderListModel::columnOfSubitem(int subitem) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].subitem == subitem) return static_cast<int>(i);
  return -1;
}

// Only a name with a '|' needs the conversion; the flag is set when the row is added or renamed,
// which spares the others the call.
std::string FolderListModel::realName(const Row& row) const {
  return row.escaped ? toRealName(row.name) : row.name;
}

// Answers alignment, icon and kind first, then the name, and last the other texts through two
// switches: one for the file list's subitems, one for those read from volume headers.
QVariant FolderListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(order_.size())) return QVariant();
  const Row& row = rowAt(index.row());
  const ListColumn& column = columns_[index.column()];
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(
        Qt::Alignment((column.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
  if (role == Qt::DecorationRole) {
    if (column.subitem != kColName) return QVariant();
    // A file row of a cabinet is a file that is no volume.
    if (cabinetRows_ && row.kind == RowKind::File) return pictureIcon(Picture::Error);
    switch (row.kind) {
      case RowKind::Folder:
        return pictureIcon(Picture::Folder);
      case RowKind::Archive:
        return pictureIcon(Picture::Archive);
      case RowKind::Volume:
        return pictureIcon(row.volume && row.volume->unfinished ? Picture::UnfinishedVolume
                                                                : Picture::Volume);
      case RowKind::Cabinet:
        return pictureIcon(Picture::Cabinet);
      case RowKind::File:
        return icons_.fileIcon(realName(row));
    }
    return QVariant();
  }
  if (role == Qt::UserRole) return static_cast<int>(row.kind);
  if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
  if (column.subitem == kColName) return qs(realName(row));
  // Only the name has an edit text; the editor starts from the real name, which setData() turns
  // back into the stored form.
  if (role == Qt::EditRole) return QVariant();
  const VolumeHeaderTexts* v = row.volume.get();
  switch (column.subitem) {
    case kColSize:
      // addEntry() leaves sizes, times and attributes unset for the rows of a cabinet, so these
      // columns stay empty there instead of showing a zero.
      return cabinetRows_ ? QString() : qs(formatThousands(row.size));
    case kColUpdate:
      return cabinetRows_ ? QString() : qs(formatEntryTime(row.timeWrite));
    case kColCreated:
      return cabinetRows_ ? QString() : qs(formatEntryTime(row.timeCreate));
    case kColAccess:
      return cabinetRows_ ? QString() : qs(formatEntryTime(row.timeAccess));
    case kColAttribute:
      return cabinetRows_ ? QString() : qs(formatAttributes(row.attributes));
    case kColDigest:
      return QString();  // the check sum column stays empty
    case kColComment:
      return qs(row.comment);
    default:
      break;
  }
  // Rows loaded from anything but a cabinet have no header texts.
  if (v == nullptr) return QString();
  switch (column.subitem) {
    case kColVolLabel:
      return row.kind == RowKind::File ? uiText("(not a volume)") : qs(v->label);
    case kColVolRegistered:
      return qs(v->registered);
    case kColVolComputer:
      return qs(v->computer);
    case kColVolDevice:
      return qs(v->device);
    case kColVolDescription:
      return qs(v->description);
    case kColVolStorage:
      return qs(v->storage);
    case kColVolUsed:
      return qs(v->used);
    case kColVolTotal:
      return qs(v->total);
    case kColVolFiles:
      return qs(v->files);
    case kColVolFolders:
      return qs(v->folders);
    case kColVolSerial:
      return qs(v->serial);
    case kColVolFileSystemType:
      return qs(v->fileSystemType);
    case kColVolFileSystemFlag:
      return qs(v->fileSystemFlags);
    default:
      return QString();
  }
}

QVariant FolderListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns_.size()))
    return QVariant();
  if (role == Qt::DisplayRole) return uiText(columns_[section].title);
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(Qt::Alignment(
        (columns_[section].alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
  return QVariant();
}

Qt::ItemFlags FolderListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Label editing is on in cabinet mode only.
  if (cabinetRows_ && columns_[index.column()].subitem == kColName) f |= Qt::ItemIsEditable;
  if (cabinetRows_) {
    const RowKind kind = rowAt(index.row()).kind;
    if (kind == RowKind::Cabinet || kind == RowKind::Volume) f |= Qt::ItemIsDragEnabled;
    // A drop on a row is accepted for a cabinet only; a drop beside the rows goes to the loaded
    // cabinet itself, see canDropMimeData().
    if (kind == RowKind::Cabinet) f |= Qt::ItemIsDropEnabled;
  }
  return f;
}

QStringList FolderListModel::mimeTypes() const {
  return {QString::fromLatin1(kNodeFormat), QStringLiteral("text/uri-list")};
}

QMimeData* FolderListModel::mimeData(const QModelIndexList& indexes) const {
  // Every row given, in list order: the view hands over the selection it drags.
  std::vector<int> rows;
  for (const QModelIndex& index : indexes)
    if (index.isValid() && index.row() < static_cast<int>(order_.size()))
      rows.push_back(index.row());
  // A selected row can arrive once for each of its columns, so fourteen indexes may mean one row;
  // sorting brings the duplicates together for unique() to remove.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // With a null result the view starts no drag.
  if (rows.empty() || loadedPath_.empty()) return nullptr;
  std::vector<std::string> paths;
  // Paths are made of stored names, not of the real names on display.
  for (int row : rows) paths.push_back(loadedPath_ + "\\" + rowAt(row).name);
  return makeNodeMimeData(paths, false);
}

Qt::DropActions FolderListModel::supportedDragActions() const {
  return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions FolderListModel::supportedDropActions() const {
  return Qt::CopyAction | Qt::MoveAction;
}

// An invalid parent means the empty area of the list, which stands for the loaded cabinet.
bool FolderListModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                      const QModelIndex& parent) const {
  if (!cabinetRows_ || loadedPath_.empty() || !offersDrop(data)) return false;
  if (action != Qt::CopyAction && action != Qt::MoveAction) return false;
  return !parent.isValid() || (flags(parent) & Qt::ItemIsDropEnabled);
}

bool FolderListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row,
                                   int column, const QModelIndex& parent) {
  if (dropTarget_ == nullptr || !canDropMimeData(data, action, row, column, parent)) return false;
  TransferPaths paths = readTransferPaths(data);
  if (paths.paths.empty()) return false;
  std::string cabinet = loadedPath_;
  if (parent.isValid()) cabinet += "\\" + rowAt(parent.row()).name;
  // The third argument is true only for a move whose paths are not shell files; shell files are
  // passed on with false even when the action is a move.
  return dropTarget_->dropOnCabinet(cabinet, paths, !paths.shellFiles && action == Qt::MoveAction,
                                    true);
}

// The catalogue is renamed first and the row follows only on success, so after a failure or an
// empty name the list still shows the old name. An unchanged name counts as success without
// touching the catalogue.
bool FolderListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
    return false;
  // The typed text is a real name; the catalogue keeps the stored form.
  std::string newName = toStoredName(value.toString().toStdString());
  Row& row = rows_[order_[index.row()]];
  if (newName == row.name) return true;
  if (newName.empty() || !doc_.rename(loadedPath_, row.name, newName).ok()) return false;
  std::string oldName = std::move(row.name);
  row.name = newName;
  // Has to be renewed with the name, because the display and the sorting rely on it to choose the
  // conversion.
  row.escaped = row.name.find('|') != std::string::npos;
  emit dataChanged(this->index(index.row(), 0),
                   this->index(index.row(), static_cast<int>(columns_.size()) - 1));
  emit rowRenamed(oldName, newName);
  // The editor is still open: the new name takes its place once it has closed.
  if (sortOrder_.key == kSortByName) QTimer::singleShot(0, this, [this] { sortRows(); });
  return true;
}

// Gives -1 for a column that has no sort key; sort() then leaves the order as it is.
int sortKeyOf(int subitem) {
  switch (subitem) {
    case kColName:
      return kSortByName;
    case kColSize:
      return kSortBySize;
    case kColUpdate:
      return kSortByTime;
    case kColVolRegistered:
      return kSortByRegisterTime;
    default:
      return -1;
  }
}

void FolderListModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= static_cast<int>(columns_.size())) return;
  const int key = sortKeyOf(columns_[column].subitem);
  if (key < 0) return;
  // A click on a header changes key and direction but keeps the folders-first choice.
  sortBy({key, sortOrder_.foldersFirst, order == Qt::DescendingOrder});
}

// Takes the rows out of order_ only. The records stay in rows_, so the numbers left in order_
// remain right, and published_, which counts records, does not bring a removed row back. Removing
// 2 of 10 rows leaves 8 in order_ and 10 in rows_.
bool FolderListModel::removeRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || row < 0 || count < 1 || row + count > static_cast<int>(order_.size()))
    return false;
  beginRemoveRows(QModelIndex(), row, row + count - 1);
  order_.erase(order_.begin() + row, order_.begin() + row + count);
  endRemoveRows();
  return true;
}

// Records wait unpublished only while a load is adding them; a view that asks in between gets them
// early.
bool FolderListModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && published_ < rows_.size();
}

void FolderListModel::fetchMore(const QModelIndex& parent) {
  if (!parent.isValid()) publish();
}

// Everything that rowCount() and data() read changes between the begin and end calls, so no view
// sees a half-emptied model. shrink_to_fit() asks for the memory of a large folder to be given
// back.
void FolderListModel::resetRows(bool cabinetRows) {
  beginResetModel();
  rows_.clear();
  rows_.shrink_to_fit();
  order_.clear();
  order_.shrink_to_fit();
  published_ = 0;
  listed_ = Totals();
  cabinetRows_ = cabinetRows;
  endResetModel();
}

void FolderListModel::clear() {
  // Makes a load that is still running further up the call stack stop after its current drain.
  ++loadGeneration_;
  loadedPath_.clear();
  resetRows(volumeList_);
}

FolderListModel::LoadOutcome FolderListModel::load(const std::string& nodePath, bool cabinetRows,
                                                   const SortOrder& order) {
  // A load or clear that runs inside a drain raises the member again. If this call holds 5 and a
  // nested load makes it 6, this one finds the mismatch, stops, and returns Superseded without
  // publishing or sorting the rows that now belong to the other.
  const uint64_t generation = ++loadGeneration_;
  loadedPath_ = nodePath;
  sortOrder_ = order;
  resetRows(cabinetRows);
  if (nodePath.empty()) return LoadOutcome::Completed;

  emit loadingStarted();
  // The model may be deleted during a drain or by a slot of the signals below; the pointer then
  // becomes null.
  QPointer<FolderListModel> self(this);
  DrainClock clock;
  int sinceCheck = 0;
  const std::string prefix = doc_.fullPath(nodePath) + "/";
  doc_.enumerateChildren(nodePath, [&](const EntryRecord& entry, bool) {
    // Only a non-folder in a cabinet needs a file path, because its header texts are read from
    // that file.
    addEntry(entry, cabinetRows && !entry.isFolder() ? prefix + entry.name : std::string());
    // The clock is looked at once per 100 entries, to keep its cost out of the walk.
    if (++sinceCheck < 100) return 0;
    sinceCheck = 0;
    if (!clock.due()) return 0;
    // Show what is there and let the window paint; a click elsewhere may start another load.
    publish();
    clock.drain();
    // The pointer is tested first: once the model is gone, loadGeneration_ may not be read any
    // more.
    if (self.isNull() || generation != loadGeneration_) return 1;
    return 0;
  });
  if (self.isNull()) return LoadOutcome::Destroyed;
  const bool completed = generation == loadGeneration_;
  if (completed) {
    // Brings in the entries added since the last drain; a short load publishes here for the first
    // time.
    publish();
    WaitCursor wait;
    sortRows();
  }
  // Sent for a superseded load too, with false, so that each loadingStarted has its counterpart
  // unless the model was destroyed. A slot may delete the model here, hence the second test.
  emit loadingFinished(completed);
  if (self.isNull()) return LoadOutcome::Destroyed;
  return completed ? LoadOutcome::Completed : LoadOutcome::Superseded;
}

// Appends one record, which no view knows of until publish() runs. For the rows of a cabinet only
// the name and the header texts are filled, otherwise the entry's own data.
void FolderListModel::addEntry(const EntryRecord& entry, const std::string& volumeFilePath) {
  Row& row = rows_.emplace_back();
  row.name = entry.name;
  row.escaped = row.name.find('|') != std::string::npos;
  // The listing number, counted from 1 and unique within a load; sortRows() uses it as the last
  // tie-break.
  row.id = static_cast<uint32_t>(rows_.size());
  const bool folder = entry.isFolder();
  if (!cabinetRows_) {
    row.comment = entry.comment;
    row.size = entry.size;
    row.timeWrite = entry.timeWrite;
    row.timeCreate = entry.timeCreate;
    row.timeAccess = entry.timeAccess;
    row.attributes = entry.attributes;
    // The archive flag wins over the folder test for the kind, while the totals below go by
    // isFolder() alone.
    if (entry.flags & kEntryFlagArchiveStepped)
      row.kind = RowKind::Archive;
    else
      row.kind = folder ? RowKind::Folder : RowKind::File;
    if (folder)
      ++listed_.folders;
    else
      ++listed_.files;
    listed_.bytes += entry.size;
    return;
  }
  row.volume = std::make_unique<VolumeHeaderTexts>();
  if (folder) {
    row.kind = RowKind::Cabinet;
    // A cabinet shows its write time as registration date, so cabinets and volumes sort together
    // by that column.
    row.volume->registered = formatEntryTime(entry.timeWrite);
    ++listed_.folders;
    return;
  }
  if (entry.flags & kEntryFlagNotVolume) {  // a fifo or a link to a device is never opened
    // Such a row keeps empty header texts and is left out of the totals.
    row.kind = RowKind::File;
    return;
  }
  row.kind = RowKind::Volume;
  ++listed_.files;
  readVolumeHeaderTexts(volumeFilePath, *row.volume);  // a damaged file keeps empty header columns
}

// Appends the records that are not yet shown to the end of order_, unsorted; load() sorts once
// when all are there.
void FolderListModel::publish() {
  const size_t total = rows_.size();
  if (published_ == total) return;
  // The place comes from order_.size(), which is smaller than published_ after a removal. With 100
  // rows shown, 100 published and 250 records, the new rows are 100 to 249.
  beginInsertRows(QModelIndex(), static_cast<int>(order_.size()),
                  static_cast<int>(order_.size() + (total - published_)) - 1);
  // Follows the growth of rows_, so order_ is not reallocated for every small batch.
  order_.reserve(rows_.capacity());
  for (size_t i = published_; i < total; ++i) order_.push_back(static_cast<uint32_t>(i));
  published_ = total;
  endInsertRows();
}

// During a load this sorts what is shown so far, and the final sort uses the new order as well.
void FolderListModel::sortBy(const SortOrder& order) {
  sortOrder_ = order;
  sortRows();
}

std::string FolderListModel::storedName(int row) const {
  if (row < 0 || row >= static_cast<int>(order_.size())) return std::string();
  return rowAt(row).name;
}

FolderListModel::RowKind FolderListModel::rowKind(int row) const {
  if (row < 0 || row >= static_cast<int>(order_.size())) return RowKind::File;
  return rowAt(row).kind;
}

bool FolderListModel::isContainerRow(int row) const {
  return row >= 0 && row < static_cast<int>(order_.size()) && isContainer(rowAt(row).kind);
}

uint64_t FolderListModel::rowSize(int row) const {
  if (row < 0 || row >= static_cast<int>(order_.size())) return 0;
  return rowAt(row).size;
}

// An exact match anywhere wins over one that differs in case: with "Abc" above "abc", asking for
// "abc" gives the second row, and asking for "ABC" gives the first.
int FolderListModel::rowNamed(const std::string& name) const {
  for (size_t row = 0; row < order_.size(); ++row)
    if (rows_[order_[row]].name == name) return static_cast<int>(row);
  for (size_t row = 0; row < order_.size(); ++row)
    if (equalsNoCase(rows_[order_[row]].name, name)) return static_cast<int>(row);
  return -1;
}

void FolderListModel::sortRows() {
  // A key that this list has no column for sorts by name.
  int key = sortOrder_.key;
  if (cabinetRows_ ? (key == kSortBySize || key == kSortByTime) : key == kSortByRegisterTime)
    key = kSortByName;
  const bool foldersFirst = sortOrder_.foldersFirst;
  const bool descending = sortOrder_.descending;
  if (order_.size() < 2) return;
  // Qt wants this signal before any index moves; the persistent indexes, such as the selection,
  // are remapped before layoutChanged is sent.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList persistent = persistentIndexList();
  std::vector<uint32_t> persistentRows;
  persistentRows.reserve(persistent.size());
  // Kept as record numbers, which the sort does not change, and not as places in the list.
  for (const QModelIndex& index : persistent) persistentRows.push_back(order_[index.row()]);

  // Names compare as shown (real names); most need no conversion.
  std::vector<std::string> realNames;
  std::vector<std::string_view> names(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].escaped) {
      realNames.push_back(toRealName(rows_[i].name));
      names[i] = std::string_view();
    } else {
      names[i] = rows_[i].name;
    }
  }
  // The views are set in a second pass, because realNames may move its strings while it grows and
  // views taken earlier would dangle.
  for (size_t i = 0, r = 0; i < rows_.size(); ++i)
    if (rows_[i].escaped) names[i] = realNames[r++];
  std::vector<uint64_t> timeKeys;
  // Worked out once per record, since the sort compares each of them many times.
  if (key == kSortByTime) {
    timeKeys.resize(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i) timeKeys[i] = entryTimeKey(rows_[i].timeWrite);
  }
  // Settles a pair only when folders go first and exactly one of the two is a container. The
  // direction plays no part, so containers stay on top in a descending list too.
  auto containerFirst = [&](const Row& a, const Row& b, bool& decided) {
    bool ca = isContainer(a.kind), cb = isContainer(b.kind);
    decided = foldersFirst && ca != cb;
    return ca;
  };
  // Compares two record numbers and must stay a strict order for std::sort. A size difference
  // decides at once: for 10 and 20 descending, (10 < 20) != true is false, so 20 comes first.
  // Otherwise containers, the key, the name and the listing number follow in turn.
  auto less = [&](uint32_t ia, uint32_t ib) {
    const Row& a = rows_[ia];
    const Row& b = rows_[ib];
    bool decided = false;
    // The size texts padded to 22 digits compare like the numbers themselves, before the folders.
    if (key == kSortBySize && a.size != b.size) return (a.size < b.size) != descending;
    if (bool first = containerFirst(a, b, decided); decided) return first;
    int c = 0;
    switch (key) {
      case kSortBySize:
        break;
      case kSortByTime:
        c = timeKeys[ia] < timeKeys[ib] ? -1 : timeKeys[ia] > timeKeys[ib] ? 1 : 0;
        break;
      case kSortByRegisterTime: {
        static const std::string none;
        // Registration times are compared as the texts on display; a row without header texts
        // counts as empty.
        c = compareNoCase(a.volume ? a.volume->registered : none,
                          b.volume ? b.volume->registered : none);
        break;
      }
      default:
        c = compareNoCase(names[ia], names[ib]);
        break;
    }
    if (c != 0) return descending ? c > 0 : c < 0;
    // Equal keys: by name, then in listing order, whichever way the key runs.
    if (key != kSortByName) {
      c = compareNoCase(names[ia], names[ib]);
      if (c != 0) return c < 0;
    }
    // No two ids are equal, so the result is fully determined although std::sort is not stable.
    return a.id < b.id;
  };
  std::sort(order_.begin(), order_.end(), less);

  if (!persistent.isEmpty()) {
    // The reverse of order_: from record number to new place. If order_ is {2, 0, 1}, record 2 is
    // at place 0 and record 0 at place 1. It is sized by rows_, because record numbers can exceed
    // the count of shown rows after a removal.
    std::vector<uint32_t> shownAt(rows_.size(), 0);
    for (size_t i = 0; i < order_.size(); ++i) shownAt[order_[i]] = static_cast<uint32_t>(i);
    QModelIndexList to;
    to.reserve(persistent.size());
    for (int i = 0; i < persistent.size(); ++i)
      to.push_back(index(static_cast<int>(shownAt[persistentRows[i]]), persistent[i].column()));
    changePersistentIndexList(persistent, to);
  }
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace velmor
