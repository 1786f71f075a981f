// The export walk: folder pass (collect, sort, write each entry, descend) and line composition.
// Collected entries live in per-depth lists that keep their capacity between folders, so a walk
// over millions of entries allocates only while its lists grow to the largest folder.
#include "tools/export_walk.h"

#include <algorithm>
#include <charconv>

#include "platform/fs.h"
#include "platform/text.h"
#include "store/volume_doc.h"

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

int compareNames(const std::string& a, const std::string& b) {
  if (a.find('|') == std::string::npos && b.find('|') == std::string::npos) return compareNoCase(a, b);
  return compareNoCase(toRealName(a), toRealName(b));
}

struct PathMark {
  std::string& path;
  size_t size;
  explicit PathMark(std::string& p) : path(p), size(p.size()) {}
  ~PathMark() { path.resize(size); }
};

template <class T>
std::string_view decimal(char (&buffer)[24], T value) {
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string_view(buffer, static_cast<size_t>(end - buffer));
}

}  // namespace

struct ExportWalk::Collected {
  EntryRecord record;
  bool onDisk = false;
};

struct ExportWalk::Level {
  std::vector<Collected> items;
  size_t count = 0;
  std::vector<uint32_t> order;

  Collected& add() {
    if (count == items.size()) items.emplace_back();
    return items[count++];
  }
};

ExportWalk::ExportWalk(const MainDoc& doc) : doc_(doc) {}
ExportWalk::~ExportWalk() = default;

int ExportWalk::run(const std::string& nodePath, const OutputOptions& options, ExportOutput& output,
                    ExportSink& sink) {
  output_ = &output;
  sink_ = &sink;
  options_ = options;
  style_ = FieldStyle{options.fieldQuote, true, true};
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
    if (folder_ == "\\" && isRegularFile(where.diskPath)) bytesTotal_ = loadVolume(where.diskPath)->usedBytes;
    if (reader_.open(where.diskPath)) folderPass();
  } else if (where.kind == NodeLocation::DiskFolder) {
    folderPass();
  }
  reader_.close();
  running_ = false;
  return stop_ ? kMsgExportStopped : kMsgExportFinished;
}

void ExportWalk::collectDisk(Level& level) {
  const std::string listed = path_;
  doc_.enumerateChildren(listed, [&](const EntryRecord& entry, bool onDisk) {
    sink_->step(path_, entry.name);
    if (stop_) return 1;
    Collected& c = level.add();
    c.record = entry;
    c.onDisk = onDisk;
    return 0;
  });
}

void ExportWalk::collectVolume(Level& level) {
  reader_.listFolder(folder_, [&](const EntryRecord& entry) {
    sink_->step(path_, entry.name);
    if (stop_) return 1;
    Collected& c = level.add();
    c.record = entry;
    c.onDisk = false;
    return 0;
  });
}

void ExportWalk::sortLevel(Level& level) {
  level.order.resize(level.count);
  for (uint32_t i = 0; i < level.count; ++i) level.order[i] = i;
  std::stable_sort(level.order.begin(), level.order.end(), [&](uint32_t a, uint32_t b) {
    const EntryRecord& x = level.items[a].record;
    const EntryRecord& y = level.items[b].record;
    if (x.isFolder() != y.isFolder()) return !x.isFolder();
    return compareNames(x.name, y.name) < 0;
  });
}

bool ExportWalk::folderPass() {
  if (depth_ >= kMaxDepth) return false;
  if (levels_.size() <= depth_) levels_.push_back(std::make_unique<Level>());
  Level& level = *levels_[depth_];
  level.count = 0;
  ++depth_;
  if (inVolume_) collectVolume(level);
  else collectDisk(level);
  bool stopped = stop_;
  if (!stopped) {
    sortLevel(level);
    for (uint32_t index : level.order)
      if ((stopped = entryPass(level, index))) break;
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
  composeEntry(entry, volumeFile, header.get());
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

void ExportWalk::composeEntry(const EntryRecord& entry, bool volumeFile, const VolumeDoc* header) {
  FieldValues v{};
  // Volume prefix: the cabinet field is the node path up to the volume (or the folder itself at
  // cabinet level); the folder text is the rest inside the volume, "\" for its root.
  size_t prefix = startedInVolume_ ? startVolumeLength_ : (inVolume_ ? volumeLength_ : path_.size());
  prefix = std::min(prefix, path_.size());
  std::string_view stored(path_);
  if (!startedInVolume_) v[kFieldCabinet] = realView(stored.substr(0, prefix), text_[0]);
  std::string_view folder = stored.substr(prefix);
  if (folder.empty()) folder = "\\";
  v[kFieldFolderName] = realView(folder, text_[1]);
  v[kFieldFileName] = realView(entry.name, text_[2]);
  text_[3].assign(v[kFieldFolderName]);
  if (text_[3].empty() || text_[3].back() != '\\') text_[3].push_back('\\');
  text_[3].append(v[kFieldFileName]);
  v[kFieldPath] = text_[3];

  char size[24], attributes[24];
  v[kFieldFileSize] = decimal(size, entry.size);
  auto [end, ec] = std::to_chars(attributes, attributes + sizeof attributes, entry.attributes, 16);
  v[kFieldAttributes] = std::string_view(attributes, static_cast<size_t>(end - attributes));
  text_[4].assign(times_.format(entry.timeWrite));
  text_[5].assign(times_.format(entry.timeCreate));
  text_[6].assign(times_.format(entry.timeAccess));
  v[kFieldTimeUpdate] = text_[4];
  v[kFieldTimeCreate] = text_[5];
  v[kFieldTimeAccess] = text_[6];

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
  }

  line_.clear();
  composeLine(line_, v, options_, style_);
  line_.append("\r\n");
  if (!output_->writeLine(line_)) stop_ = true;
}

}  // namespace velmor
