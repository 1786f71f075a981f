// The Find window's result list model: hits kept in walk order, texts made when a view asks.
#include "ui/tools/search_result_model.h"

#include <algorithm>

#include "platform/text.h"
#include "store/volume_doc.h"
#include "ui/browser/folder_columns.h"
#include "ui/browser/list_text.h"
#include "ui/common/ui_text.h"

namespace velmor {

namespace {

// Column order: the file list's eight, then the volume list's (without its name column).
struct ResultColumn {
  int subitem;
  const ListColumn* list;
};

// The entries point straight at the elements of the two column tables, which is why the loops take
// each element by reference; a loop by value would leave pointers to a dead copy.
std::vector<ResultColumn> makeColumns() {
  std::vector<ResultColumn> columns;
  for (const ListColumn& c : kFileListColumns) columns.push_back({c.subitem, &c});
  for (const ListColumn& c : kVolumeListColumns)
    if (c.subitem != kColName) columns.push_back({c.subitem, &c});
  return columns;
}

// Built on the first call and shared from then on. A view's column number is an index into this
// vector, so its order is the order of the columns on screen.
const std::vector<ResultColumn>& resultColumns() {
  static const std::vector<ResultColumn> columns = makeColumns();
  return columns;
}

// The length is passed on, so the text is not cut at an embedded null character.
QString qs(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// A description read with CR LF after each line is shown on one line.
std::string oneLine(const std::string& text) {
  // A CR LF pair ends as one blank: "a", CR LF, "b", CR LF first gives "a b " and the loop at the
  // end then cuts the trailing blank.
  std::string out;
  for (char c : text) {
    if (c == '\r') continue;
    out.push_back(c == '\n' ? ' ' : c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

SearchResultModel::SearchResultModel(QObject* parent) : QAbstractItemModel(parent) {}
SearchResultModel::~SearchResultModel() = default;

std::span<const ColumnDef> SearchResultModel::columnDefs() {
  // The 1 taken off is the volume list's name column, which makeColumns() leaves out. The check
  // compares counts alone, so a changed order in one of the tables still compiles and has to be
  // matched by hand.
  static_assert(std::size(FolderViewSettings::kColumns) ==
                std::size(kFileListColumns) + std::size(kVolumeListColumns) - 1);
  return FolderViewSettings::kColumns;
}

// Sends no model signal: the new hit lies beyond announced_, and rowCount() and index() do not
// reach it until flush() moves that bound.
void SearchResultModel::append(std::string_view nodePath, const EntryRecord& entry, bool onDisk,
                               const std::string& volumeFile) {
  Hit& hit = hits_.emplace_back();
  hit.nodePath.assign(nodePath);
  hit.comment = entry.comment;
  hit.volumeFile = volumeFile;
  hit.size = entry.size;
  hit.timeWrite = entry.timeWrite;
  hit.timeCreate = entry.timeCreate;
  hit.timeAccess = entry.timeAccess;
  hit.attributes = entry.attributes;
  hit.onDisk = onDisk;
}

void SearchResultModel::flush() {
  int total = static_cast<int>(hits_.size());
  // Without new hits the range below would end before it starts, which beginInsertRows() does not
  // accept. With 3 rows announced and 5 taken, rows 3 to 4 are inserted.
  if (total == announced_) return;
  beginInsertRows(QModelIndex(), announced_, total - 1);
  // rowCount() reports this number, so it has to change between the begin and end calls, where
  // views expect the row count to move.
  announced_ = total;
  endInsertRows();
}

void SearchResultModel::clear() {
  beginResetModel();
  hits_.clear();
  hits_.shrink_to_fit();
  // Set back inside the reset together with the hits; a leftover count would let index() and
  // data() reach into an empty vector. Hits not yet announced are dropped as well.
  announced_ = 0;
  endResetModel();
}

std::string SearchResultModel::nodePath(int row) const {
  if (row < 0 || row >= announced_) return std::string();
  return hits_[static_cast<size_t>(row)].nodePath;
}

QModelIndex SearchResultModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || row >= announced_ || column < 0 || column >= columnCount())
    return QModelIndex();
  // The index carries just row and column, with no pointer to the hit, so after a reordering
  // sort() has to translate the indexes that views hold on to.
  return createIndex(row, column);
}

QModelIndex SearchResultModel::parent(const QModelIndex&) const { return QModelIndex(); }

int SearchResultModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : announced_;
}

int SearchResultModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(resultColumns().size());
}

const VolumeHeaderTexts& SearchResultModel::headerOf(const Hit& hit) const {
  if (hit.header) return *hit.header;
  // The cache entry is created before the file is read, so a file that cannot be read keeps its
  // empty texts and is not opened again at the next repaint. The object sits on the heap behind a
  // mutable pointer: a const call can fill it, and sorting moves the pointer, not the texts.
  hit.header = std::make_unique<VolumeHeaderTexts>();
  if (hit.volumeFile.empty()) return *hit.header;
  readVolumeHeaderTexts(hit.volumeFile, *hit.header);  // a damaged file shows nothing
  return *hit.header;
}

QVariant SearchResultModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= announced_) return QVariant();
  const ResultColumn& column = resultColumns()[static_cast<size_t>(index.column())];
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(Qt::Alignment(
        (column.list->alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
  // The tooltip carries the same text as the cell, so a text cut off by a narrow column can still
  // be read.
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return QVariant();
  const Hit& hit = hits_[static_cast<size_t>(index.row())];
  bool folder = (hit.attributes & kAttrFolder) != 0;
  switch (column.subitem) {
    case kColName:
      return qs(toRealName(hit.nodePath));
    case kColSize:
      return folder ? QString() : qs(formatThousands(hit.size));
    case kColUpdate:
      return qs(formatEntryTime(hit.timeWrite));
    case kColCreated:
      return qs(formatEntryTime(hit.timeCreate));
    case kColAccess:
      return qs(formatEntryTime(hit.timeAccess));
    case kColAttribute:
      return qs(formatAttributes(hit.attributes));
    case kColDigest:
      // A hit stores no digest, so the cell stays blank.
      return QString();
    case kColComment:
      return qs(oneLine(hit.comment));
    default:
      break;
  }
  // The columns left at this point come from the volume header. Hits without a volume file leave
  // here, before headerOf() creates a cache entry for them.
  if (hit.volumeFile.empty()) return QString();
  const VolumeHeaderTexts& h = headerOf(hit);
  switch (column.subitem) {
    case kColVolLabel:
      return qs(h.label);
    case kColVolRegistered:
      return qs(h.registered);
    case kColVolComputer:
      return qs(h.computer);
    case kColVolDevice:
      return qs(h.device);
    case kColVolDescription:
      return qs(h.description);
    case kColVolStorage:
      return qs(h.storage);
    case kColVolUsed:
      return qs(h.used);
    case kColVolTotal:
      return qs(h.total);
    case kColVolFiles:
      return qs(h.files);
    case kColVolFolders:
      return qs(h.folders);
    case kColVolSerial:
      return qs(h.serial);
    case kColVolFileSystemType:
      return qs(h.fileSystemType);
    case kColVolFileSystemFlag:
      return qs(h.fileSystemFlags);
    default:
      return QString();
  }
}

void SearchResultModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= columnCount() || announced_ < 2) return;
  const ResultColumn& c = resultColumns()[static_cast<size_t>(column)];
  // Views may create persistent indexes in answer to this signal, so the list below has to be
  // fetched after it, and before any hit moves.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList persistent = persistentIndexList();

  // One key per row: a number for sizes, times and counts, else the shown text.
  struct Key {
    uint64_t number = 0;
    std::string text;
    std::string name;
    int row = 0;
  };
  // The keys are worked out once per row, ahead of the sort, so that the comparisons do not format
  // texts again. They own their strings and stay valid while the hits are moved away.
  std::vector<Key> keys(static_cast<size_t>(announced_));
  for (int row = 0; row < announced_; ++row) {
    const Hit& hit = hits_[static_cast<size_t>(row)];
    Key& key = keys[static_cast<size_t>(row)];
    key.row = row;
    key.name = toRealName(hit.nodePath);
    switch (c.subitem) {
      case kColSize:
        // The added 1 keeps an empty file apart from a folder: the folder has key 0 and the file
        // of 0 bytes key 1, so folders come first in ascending order.
        key.number = (hit.attributes & kAttrFolder) ? 0 : hit.size + 1;
        break;
      case kColUpdate:
        key.number = entryTimeKey(hit.timeWrite);
        break;
      case kColCreated:
        key.number = entryTimeKey(hit.timeCreate);
        break;
      case kColAccess:
        key.number = entryTimeKey(hit.timeAccess);
        break;
      case kColName:
        break;
      default: {
        // Going through data() means that sorting by a volume column reads the header of each
        // shown volume file not read before, which can take time on a long list.
        key.text = data(index(row, column), Qt::DisplayRole).toString().toStdString();
        // "1,234" becomes 1234 and a blank cell 0. The text is then cleared, so rows with the same
        // number go on to the comparison by name.
        if (c.list->alignRight) {
          // Digits with thousands commas: their value.
          for (char ch : key.text)
            if (ch >= '0' && ch <= '9')
              key.number = key.number * 10 + static_cast<uint64_t>(ch - '0');
          key.text.clear();
        }
      }
    }
  }
  const bool down = order == Qt::DescendingOrder;
  // The direction applies to the sorted column alone; ties are ordered by name ascending even in a
  // descending sort. For the name column the names are compared before the direction is applied,
  // so they do turn round. Rows equal in both respects compare as false either way and keep their
  // present order, thanks to the stable sort.
  std::stable_sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    int k = a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    if (k == 0) k = compareNoCase(a.text, b.text);
    if (k == 0 && c.subitem == kColName) k = compareNoCase(a.name, b.name);
    if (k != 0) return down ? k > 0 : k < 0;
    return compareNoCase(a.name, b.name) < 0;
  });
  std::vector<Hit> sorted;
  sorted.reserve(hits_.size());
  // Maps an old row to its new one: if the sorted keys hold rows 2, 0, 1, then movedTo is 1, 2, 0.
  std::vector<int> movedTo(static_cast<size_t>(announced_));
  for (size_t i = 0; i < keys.size(); ++i) {
    movedTo[static_cast<size_t>(keys[i].row)] = static_cast<int>(i);
    sorted.push_back(std::move(hits_[static_cast<size_t>(keys[i].row)]));
  }
  // Hits not yet announced stay at the end in the order they came, so the next flush() still
  // announces exactly the rows from announced_ on.
  for (size_t i = static_cast<size_t>(announced_); i < hits_.size(); ++i)
    sorted.push_back(std::move(hits_[i]));
  hits_ = std::move(sorted);
  // The new list must match the old one entry by entry, because changePersistentIndexList() pairs
  // the two by position.
  QModelIndexList to;
  for (const QModelIndex& old : persistent)
    to.push_back(index(movedTo[static_cast<size_t>(old.row())], old.column()));
  changePersistentIndexList(persistent, to);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QVariant SearchResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
  const auto& columns = resultColumns();
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns.size()))
    return QVariant();
  const ListColumn& c = *columns[static_cast<size_t>(section)].list;
  if (role == Qt::DisplayRole) return uiText(c.title);
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(
        Qt::Alignment((c.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
  return QVariant();
}

}  // namespace velmor
