// The export walk: folder pass (collect, sort, write each entry, descend) and line composition.
// Collected entries live in per-depth lists that keep their capacity between folders, so a walk
// over millions of entries allocates only while its lists grow to the largest folder.
#include "tools/export_walk.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#include "platform/fs.h"
#include "platform/text.h"
#include "store/volume_doc.h"
#include "tools/path_mark.h"

namespace velmor {

namespace {

// Real folders nest far less deep; a damaged volume file could name folders without end.
constexpr size_t kMaxDepth = 2048;

// The real form of a stored name or path, without a copy when it holds no escape.
std::string_view realView(std::string_view stored, std::string& buffer) {
  if (stored.find('|') == std::string_view::npos) return stored;
  buffer = toRealName(stored);
  return buffer;
}

bool hasEscape(std::string_view stored) { return stored.find('|') != std::string_view::npos; }

// The first sixteen bytes of a name folded as the sort compares them, most significant first,
// and how many leading bytes that holds: those up to the first byte that is not ASCII.
struct NameKey {
  uint64_t high = 0, low = 0;
  uint32_t length = 0;
};

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kTops = kOnes << 7;

// Eight bytes, the first most significant.
uint64_t loadWord(const char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, 8);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

// Eight name bytes, the first most significant, ASCII capitals folded to small letters. Bytes from
// the first non-ASCII one on are left as they are (the key's length ends before them).
uint64_t foldedWord(uint64_t word, uint32_t& ascii) {
  uint64_t tops = word & kTops;
  ascii = tops ? static_cast<uint32_t>(__builtin_clzll(tops)) / 8 : 8;
  uint64_t low7 = word & ~kTops;
  uint64_t atLeastA = (low7 + kOnes * (0x80 - 'A')) & kTops;
  uint64_t aboveZ = (low7 + kOnes * (0x80 - 'Z' - 1)) & kTops;
  return word | (atLeastA & ~aboveZ & ~tops) >> 2;
}

NameKey nameKey(std::string_view name) {
  const size_t n = std::min<size_t>(name.size(), 16);
  const char* p = name.data();
  // Whole loads inside the name; the bytes past its end are zero.
  uint64_t high = 0, low = 0;
  if (n >= 8) {
    high = loadWord(p);
    if (n > 8) low = loadWord(p + n - 8) << (8 * (16 - n));
  } else {
    for (size_t i = 0; i < n; ++i)
      high |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (56 - 8 * i);
  }
  NameKey key;
  uint32_t ascii = 0;
  key.high = foldedWord(high, ascii);
  key.length = ascii;
  if (ascii == 8) {
    key.low = foldedWord(low, ascii);
    key.length += ascii;
  }
  key.length = std::min(key.length, static_cast<uint32_t>(n));
  return key;
}

// Compares by the keys when they differ inside both keys' lengths; else 2 (ask the names).
int compareKeys(const NameKey& a, const NameKey& b) {
  uint64_t x = a.high, y = b.high;
  uint32_t at = 0;
  if (x == y) {
    x = a.low;
    y = b.low;
    at = 8;
  }
  if (x == y) return 2;
  at += static_cast<uint32_t>(__builtin_clzll(x ^ y)) / 8;
  if (at >= a.length || at >= b.length) return 2;
  return x < y ? -1 : 1;
}

template <class T>
std::string_view decimal(char (&buffer)[24], T value) {
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string_view(buffer, static_cast<size_t>(end - buffer));
}

}  // namespace

struct ExportWalk::Collected {
  EntryRecord record;
  bool onDisk = false;
  bool escaped = false;  // the stored name holds an escape: compared and written in its real form
  bool plain = false;    // the name holds no line break and no double quote
};

// What the folder sort compares, kept apart from the records so that the sort reads little.
struct ExportWalk::SortItem {
  NameKey key;         // of a name without an escape
  uint32_t index = 0;  // into the level's items
  bool folder = false;
  bool escaped = false;
};

struct ExportWalk::Level {
  std::vector<Collected> items;
  size_t count = 0;
  std::vector<SortItem> order;
  // The cabinet and folder fields shared by the folder's lines (real form), and which of them
  // are plain field values (bits of the fields).
  std::string cabinet, folder;
  uint32_t plain = 0;
  uint64_t serial = 0;  // tells the composer's fixed fields of this folder from another's

  Collected& add() {
    if (count == items.size()) items.emplace_back();
    return items[count++];
  }
};

ExportWalk::ExportWalk(const MainDoc& doc) : doc_(doc) {}
ExportWalk::~ExportWalk() = default;

Status ExportWalk::run(const std::string& nodePath, const OutputOptions& options,
                       ExportOutput& output, ExportSink& sink) {
  output_ = &output;
  records_ = nullptr;
  blocks_ = output.takesBlocks();
  return runWalk(nodePath, options, sink);
}

Status ExportWalk::run(const std::string& nodePath, const OutputOptions& options,
                       ExportRecordSink& records, ExportSink& sink) {
  output_ = nullptr;
  records_ = &records;
  blocks_ = true;
  Status result = runWalk(nodePath, options, sink);
  records_ = nullptr;
  return result;
}

Status ExportWalk::runWalk(const std::string& nodePath, const OutputOptions& options,
                           ExportSink& sink) {
  sink_ = &sink;
  options_ = options;
  composer_.setup(options, FieldStyle{options.fieldQuote, true, true});
  fixedSerial_ = 0;
  block_.clear();
  stop_ = false;
  running_ = true;
  bytesTotal_ = bytesDone_ = 0;
  depth_ = 0;
  path_ = nodePath;
  while (path_.size() > 1 && path_.back() == '\\') path_.pop_back();

  NodeLocation where = doc_.locate(path_);
  startedInVolume_ = inVolume_ = where.kind == NodeLocation::InVolume;
  if (inVolume_) {
    folder_ = where.folderPath;
    size_t inside = folder_ == "\\" ? 0 : folder_.size();
    startVolumeLength_ = volumeLength_ = path_.size() >= inside ? path_.size() - inside : 0;
    std::unique_ptr<VolumeDoc> header;
    if (isRegularFile(where.diskPath)) header = loadVolume(where.diskPath);
    if (folder_ == "\\" && header) bytesTotal_ = header->usedBytes;
    bool go = !records_ || recordVolume(path_.substr(0, startVolumeLength_), header.get());
    if (go && reader_.open(where.diskPath)) folderPass();
  } else if (where.kind == NodeLocation::DiskFolder) {
    folderPass();
  }
  reader_.close();
  flushBlock();
  running_ = false;
  return stop_ ? Status::cancelled(kTextExportStopped) : Status::done();
}

int ExportWalk::collect(Level& level, const EntryRecord& entry, bool onDisk) {
  sink_->step(path_, entry.name);
  if (stop_) return 1;
  Collected& c = level.add();
  c.record = entry;
  c.onDisk = onDisk;
  c.escaped = hasEscape(entry.name);
  c.plain = !c.escaped && isPlainFieldValue(entry.name);
  return 0;
}

void ExportWalk::collectDisk(Level& level) {
  const std::string listed = path_;
  doc_.enumerateChildren(
      listed, [&](const EntryRecord& entry, bool onDisk) { return collect(level, entry, onDisk); });
}

void ExportWalk::collectVolume(Level& level) {
  reader_.listFolder(folder_,
                     [&](const EntryRecord& entry) { return collect(level, entry, false); });
}

void ExportWalk::sortLevel(Level& level) {
  level.order.resize(level.count);
  for (uint32_t i = 0; i < level.count; ++i) {
    const Collected& c = level.items[i];
    SortItem& item = level.order[i];
    item.key = c.escaped ? NameKey{} : nameKey(c.record.name);
    item.index = i;
    item.folder = c.record.isFolder();
    item.escaped = c.escaped;
  }
  // Names that compare equal keep their order in the list.
  std::sort(level.order.begin(), level.order.end(), [&](const SortItem& x, const SortItem& y) {
    if (x.folder != y.folder) return !x.folder;
    int order = 2;
    if (!x.escaped && !y.escaped) order = compareKeys(x.key, y.key);
    if (order == 2) {
      const std::string& a = level.items[x.index].record.name;
      const std::string& b = level.items[y.index].record.name;
      order = !x.escaped && !y.escaped ? compareNoCase(a, b)
                                       : compareNoCase(toRealName(a), toRealName(b));
    }
    return order != 0 ? order < 0 : x.index < y.index;
  });
}

bool ExportWalk::folderPass() {
  if (depth_ >= kMaxDepth) return false;
  if (levels_.size() <= depth_) levels_.push_back(std::make_unique<Level>());
  Level& level = *levels_[depth_];
  level.count = 0;
  ++depth_;
  if (inVolume_)
    collectVolume(level);
  else
    collectDisk(level);
  bool stopped = stop_;
  if (!stopped) {
    sortLevel(level);
    levelFields(level);
    for (const SortItem& item : level.order)
      if ((stopped = entryPass(level, item.index))) break;
  }
  --depth_;
  return stopped;
}

bool ExportWalk::entryPass(Level& level, size_t index) {
  Collected& c = level.items[index];
  const EntryRecord& entry = c.record;
  if (options_.filterFolderOnly && !entry.isFolder()) return false;

  sink_->step(path_, entry.name);
  if (stop_) return true;
  if (bytesTotal_ > 0) {
    bytesDone_ += entry.size;
    sink_->showPercent(static_cast<int>(std::min<uint64_t>(bytesDone_ * 100 / bytesTotal_, 100)));
  }

  // A volume file listed from disk shows its header's fields; an unreadable header leaves them
  // empty (and only a regular file is read: a fifo would wait for a writer).
  std::unique_ptr<VolumeDoc> header;
  bool volumeFile = false;
  if (c.onDisk) {
    nodeText_.assign(path_).append("\\").append(entry.name);
    std::string full = doc_.fullPath(nodeText_);
    if (!isFolder(full)) {
      volumeFile = true;
      BlockReader probe;
      if (isRegularFile(full) && probe.open(full)) header = loadVolume(full);
    }
  }
  if (!records_)
    composeEntry(level, c, volumeFile, header.get());
  else if (volumeFile)
    recordVolume(nodeText_, header.get());
  else if (!c.onDisk)
    recordEntry(level, c);
  if (stop_) return true;

  bool container = c.onDisk || entry.isFolder() || (entry.flags & kEntryFlagArchiveStepped) != 0;
  if (!options_.subfolders || !container || entry.name.empty()) return false;

  PathMark pathMark(path_);
  path_.push_back('\\');
  path_.append(entry.name);
  if (inVolume_) {
    PathMark folderMark(folder_);
    if (folder_.size() != 1) folder_.push_back('\\');
    folder_.append(entry.name);
    return folderPass();
  }
  NodeLocation where = doc_.locate(path_);
  if (where.kind == NodeLocation::DiskFolder) return folderPass();
  if (where.kind != NodeLocation::InVolume || !reader_.open(where.diskPath)) return stop_;
  inVolume_ = true;
  volumeLength_ = path_.size();
  folder_ = where.folderPath;
  bool stopped = folderPass();
  inVolume_ = false;
  reader_.close();
  return stopped;
}

void ExportWalk::levelFields(Level& level) {
  // Volume prefix: the cabinet field is the node path up to the volume (or the folder itself at
  // cabinet level); the folder text is the rest inside the volume, "\" for its root.
  size_t prefix =
      startedInVolume_ ? startVolumeLength_ : (inVolume_ ? volumeLength_ : path_.size());
  prefix = std::min(prefix, path_.size());
  std::string_view stored(path_);
  std::string real;
  level.cabinet.clear();
  if (!startedInVolume_) level.cabinet.assign(realView(stored.substr(0, prefix), real));
  std::string_view folder = stored.substr(prefix);
  if (folder.empty()) folder = "\\";
  level.folder.assign(realView(folder, real));
  level.serial = ++serial_;
  level.plain = (isPlainFieldValue(level.cabinet) ? 1u << kFieldCabinet : 0) |
                (isPlainFieldValue(level.folder) ? 1u << kFieldFolderName : 0);
}

void ExportWalk::composeEntry(const Level& level, const Collected& c, bool volumeFile,
                              const VolumeDoc* header) {
  const EntryRecord& entry = c.record;
  // Every field is set below (a fresh array costs a clearing per line).
  FieldValues& v = values_;
  v[kFieldCabinet] = level.cabinet;
  v[kFieldFolderName] = level.folder;
  if (c.escaped) {
    text_[2] = toRealName(entry.name);
    v[kFieldFileName] = text_[2];
  } else {
    v[kFieldFileName] = entry.name;
  }
  if (composer_.uses(kFieldPath)) {
    text_[3].assign(level.folder);
    if (text_[3].empty() || text_[3].back() != '\\') text_[3].push_back('\\');
    text_[3].append(v[kFieldFileName]);
    v[kFieldPath] = text_[3];
  } else {
    v[kFieldPath] = {};
  }

  char size[24], attributes[24];
  v[kFieldFileSize] = decimal(size, entry.size);
  auto [end, ec] = std::to_chars(attributes, attributes + sizeof attributes, entry.attributes, 16);
  v[kFieldAttributes] = std::string_view(attributes, static_cast<size_t>(end - attributes));
  char times[3][LocalTimeText::kMaxBytes];
  // An entry's times are often the same (written when created).
  v[kFieldTimeUpdate] = std::string_view(times[0], times_.formatTo(entry.timeWrite, times[0]));
  v[kFieldTimeCreate] =
      entry.timeCreate == entry.timeWrite
          ? v[kFieldTimeUpdate]
          : std::string_view(times[1], times_.formatTo(entry.timeCreate, times[1]));
  v[kFieldTimeAccess] =
      entry.timeAccess == entry.timeWrite
          ? v[kFieldTimeUpdate]
          : std::string_view(times[2], times_.formatTo(entry.timeAccess, times[2]));

  char used[24], files[24], folders[24];
  if (volumeFile && header) {
    v[kFieldVolumeLabel] = header->label;
    v[kFieldVolumeSerial] = header->serial;
    v[kFieldCapacityUsed] = decimal(used, header->usedBytes);
    v[kFieldCapacityTotal] = header->totalText;
    v[kFieldFileCount] = decimal(files, header->usedFiles);
    v[kFieldFolderCount] = decimal(folders, header->usedFolders);
    v[kFieldRegistrationTime] = header->registered;
    text_[7].assign(header->computer).append(":").append(header->device);
    v[kFieldRegistrationPcDevice] = text_[7];
    v[kFieldStorageLocation] = header->storageLocation;
    v[kFieldDescription] = header->description;
  } else {
    for (int f = kFieldVolumeLabel; f < kFieldCount; ++f) v[static_cast<size_t>(f)] = {};
  }

  // Numbers and times are plain; a header's texts are looked at.
  constexpr uint32_t kNumbers = 1u << kFieldFileSize | 1u << kFieldAttributes |
                                1u << kFieldTimeUpdate | 1u << kFieldTimeCreate |
                                1u << kFieldTimeAccess | 1u << kFieldCapacityUsed |
                                1u << kFieldFileCount | 1u << kFieldFolderCount;
  constexpr uint32_t kHeaderTexts = 1u << kFieldVolumeLabel | 1u << kFieldVolumeSerial |
                                    1u << kFieldCapacityTotal | 1u << kFieldRegistrationTime |
                                    1u << kFieldRegistrationPcDevice | 1u << kFieldStorageLocation |
                                    1u << kFieldDescription;
  uint32_t plain = kNumbers | level.plain | (header ? 0 : kHeaderTexts);
  if (c.plain)
    plain |= 1u << kFieldFileName | (level.plain & 1u << kFieldFolderName ? 1u << kFieldPath : 0);

  // The cabinet and folder fields, and the header's fields left empty, are the same for every
  // entry of the folder but a volume file with its header.
  constexpr uint32_t kFolderFixed = 1u << kFieldCabinet | 1u << kFieldFolderName;
  constexpr uint32_t kHeaderFields = ~0u << kFieldVolumeLabel & ((1u << kFieldCount) - 1);
  uint64_t serial = header ? 0 : level.serial;
  if (serial != fixedSerial_) {
    composer_.fix(v, header ? 0 : kFolderFixed | kHeaderFields);
    fixedSerial_ = serial;
  }
  composer_.compose(block_, v, "\r\n", plain);
  if (!blocks_ || block_.size() >= kBlockBytes) flushBlock();
}

bool ExportWalk::recordVolume(const std::string& nodePath, const VolumeDoc* header) {
  static const VolumeDoc kNoHeader;
  std::string real;
  if (!records_->volume(realView(nodePath, real), header ? *header : kNoHeader)) stop_ = true;
  return !stop_;
}

void ExportWalk::recordEntry(const Level& level, const Collected& c) {
  std::string real;
  if (!records_->entry(level.folder, c.escaped ? realView(c.record.name, real) : c.record.name,
                       c.record))
    stop_ = true;
}

void ExportWalk::flushBlock() {
  if (block_.size() == 0 || !output_) return;
  if (!output_->writeLine(block_.view())) stop_ = true;
  block_.clear();
}

}  // namespace velmor
