// Group rows carry no parent (internal id 0); file rows carry their group's number plus one.
#include "ui/tools/duplicates_model.h"

#include "store/volume_doc.h"
#include "ui/browser/list_text.h"
#include "ui/common/ui_text.h"

namespace velmor {

namespace {

// Presents groups of equal files as a two-level tree that Qt views can walk. The internal id alone
// links a file row to its group, so index() and parent() need no node objects, and groupOf() and
// fileOf() turn an index back into data. All of them read groups_, which setGroups() replaces
// inside a model reset; indexes and file pointers taken before a reset must not be used after it.
QString thousands(uint64_t value) { return QString::fromStdString(formatThousands(value)); }

// Eight hexadecimal digits with leading zeros, so 0x1A2B shows as 00001a2b.
QString digestText(uint32_t digest) {
  return QStringLiteral("%1").arg(digest, 8, 16, QLatin1Char('0'));
}

}  // namespace

// The swap happens between the begin and end of a reset, because views would otherwise hold
// indexes into the old groups. A reset also collapses a tree view, so the caller expands it again.
void DuplicatesModel::setGroups(std::vector<DuplicateGroup> groups) {
  beginResetModel();
  groups_ = std::move(groups);
  endResetModel();
}

uint64_t DuplicatesModel::wastedBytes() const {
  uint64_t total = 0;
  for (const DuplicateGroup& g : groups_) total += g.wastedBytes();
  return total;
}

// A group row answers with its own row number, a file row with its id less one: id 3 means group
// 2.
int DuplicatesModel::groupOf(const QModelIndex& index) const {
  if (!index.isValid()) return -1;
  return index.internalId() == 0 ? index.row() : static_cast<int>(index.internalId() - 1);
}

// The pointer leads into groups_ and holds only until the next setGroups() or clear().
const DuplicateFile* DuplicatesModel::fileOf(const QModelIndex& index) const {
  if (!index.isValid() || index.internalId() == 0) return nullptr;
  const DuplicateGroup& g = groups_[index.internalId() - 1];
  return index.row() < static_cast<int>(g.files.size()) ? &g.files[static_cast<size_t>(index.row())]
                                                        : nullptr;
}

QModelIndex DuplicatesModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= kColumnCount) return {};
  if (!parent.isValid())
    return row < static_cast<int>(groups_.size()) ? createIndex(row, column, quintptr{0})
                                                  : QModelIndex();
  // File rows are leaves, so nothing can be indexed below them.
  if (parent.internalId() != 0) return {};
  const DuplicateGroup& g = groups_[static_cast<size_t>(parent.row())];
  if (row >= static_cast<int>(g.files.size())) return {};
  // Files of group 0 get id 1, which leaves 0 free to mark group rows.
  return createIndex(row, column, static_cast<quintptr>(parent.row()) + 1);
}

QModelIndex DuplicatesModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == 0) return {};
  // Children hang under column 0 whatever column was asked for: id 3 gives row 2, column 0.
  return createIndex(static_cast<int>(child.internalId() - 1), 0, quintptr{0});
}

int DuplicatesModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return static_cast<int>(groups_.size());
  // Only the first cell of a group row has children, matching the column that parent() returns.
  if (parent.internalId() != 0 || parent.column() != 0) return 0;
  return static_cast<int>(groups_[static_cast<size_t>(parent.row())].files.size());
}

int DuplicatesModel::columnCount(const QModelIndex&) const { return kColumnCount; }

QVariant DuplicatesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::TextAlignmentRole)
    return index.column() == kSize || index.column() == kWasted
               ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
               : QVariant();
  // The tooltip repeats the cell's text, so a path cut off by a narrow column can still be read.
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  if (const DuplicateFile* file = fileOf(index)) {
    switch (index.column()) {
      case kPath:
        return realNameText(file->nodePath);
      case kSize:
        return thousands(file->size);
      case kDigest:
        // A file digest of 0 counts as none and leaves the cell empty.
        return file->digest ? digestText(file->digest) : QString();
      case kUpdate:
        return QString::fromStdString(formatEntryTime(file->timeWrite));
      default:
        return {};
    }
  }
  // fileOf() gave null, so this is a group row and its row number indexes groups_ directly.
  const DuplicateGroup& g = groups_[static_cast<size_t>(index.row())];
  switch (index.column()) {
    case kPath:
      return (g.probable ? uiText(VELMOR_TEXT("%1 files, probably equal (same size and name)"))
                         : uiText(VELMOR_TEXT("%1 files, equal CRC-32")))
          .arg(g.files.size());
    case kSize:
      return thousands(g.size);
    case kWasted:
      return thousands(g.wastedBytes());
    case kDigest:
      return g.probable ? uiText(VELMOR_TEXT("probable")) : digestText(g.digest);
    default:
      return {};
  }
}

QVariant DuplicatesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kPath:
      return uiText(VELMOR_TEXT("Group and path"));
    case kSize:
      return uiText(VELMOR_TEXT("Size"));
    case kWasted:
      return uiText(VELMOR_TEXT("Wasted"));
    case kDigest:
      return uiText(VELMOR_TEXT("CRC-32"));
    case kUpdate:
      return uiText(VELMOR_TEXT("Update"));
    default:
      return {};
  }
}

}  // namespace velmor
