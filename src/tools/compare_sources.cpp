// The three kinds of side: database nodes through MainDoc, folders on disk through FolderReader,
// archive files through ArchiveListing.
#include "tools/compare_sources.h"

#include "platform/fs.h"
#include "register/archive_listing.h"
#include "store/main_doc.h"
#include "store/section_engine.h"
#include "store/windows_volume.h"

namespace velmor {

namespace {

// relative ("a\b") as a path below a folder on disk ("/media/x/a/b").
std::string diskPathBelow(const std::string& folder, std::string_view relative) {
  std::string path = folder;
  if (relative.empty()) return path;
  if (path.empty() || path.back() != '/') path += '/';
  size_t at = path.size();
  path += relative;
  // Stored names never hold "\", so every one here is a separator.
  for (size_t i = at; i < path.size(); ++i)
    if (path[i] == '\\') path[i] = '/';
  return path;
}

class DatabaseSource : public CompareSource {
public:
  DatabaseSource(const MainDoc& doc, std::string nodePath)
      : doc_(doc), nodePath_(std::move(nodePath)) {}

  int list(const std::string& relative, const EntryCallback& each) override {
    std::string node = joinNodePath(nodePath_, relative);
    // Below the volume met last: its folders are read straight from the volume file, without
    // finding the volume on disk again for every folder.
    if (!volumeNode_.empty() && node.compare(0, volumeNode_.size(), volumeNode_) == 0 &&
        (node.size() == volumeNode_.size() || node[volumeNode_.size()] == '\\')) {
      std::string folder =
          node.size() == volumeNode_.size() ? std::string("\\") : node.substr(volumeNode_.size());
      return enumerateFolder(volumes_, volumeFile_, folder, each);
    }
    NodeLocation where = doc_.locate(node);
    if (where.kind == NodeLocation::InVolume) {
      size_t inside = where.folderPath == "\\" ? 0 : where.folderPath.size();
      if (node.size() >= inside &&
          node.compare(node.size() - inside, inside, where.folderPath, 0, inside) == 0) {
        volumeNode_ = node.substr(0, node.size() - inside);
        volumeFile_ = where.diskPath;
      }
      return enumerateFolder(volumes_, where.diskPath, where.folderPath, each);
    }
    return doc_.enumerateChildren(node, each);
  }
  std::string filePath(const std::string&, std::string_view) const override { return {}; }
  bool isDatabase() const override { return true; }

private:
  const MainDoc& doc_;
  std::string nodePath_;
  std::string volumeNode_;  // node path of the volume met last, and its file
  std::string volumeFile_;
  // This side's own reader: the other side's listings never move its place in the file.
  SectionEngine volumes_;
};

class FolderSource : public CompareSource {
public:
  explicit FolderSource(std::string path) : path_(std::move(path)) {}

  int list(const std::string& relative, const EntryCallback& each) override {
    if (!reader_.open(diskPathBelow(path_, relative))) return 0;
    int stop = 0;
    while (stop == 0 && reader_.next(entry_)) stop = each(entry_, false);
    reader_.close();
    return stop;
  }
  std::string filePath(const std::string& relative, std::string_view name) const override {
    std::string path = diskPathBelow(path_, relative);
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
  }

private:
  std::string path_;
  FolderReader reader_;  // one reader for every folder: it keeps its buffer
  EntryRecord entry_;
};

class ArchiveSource : public CompareSource {
public:
  // listing is open.
  explicit ArchiveSource(std::unique_ptr<ArchiveListing> listing) : listing_(std::move(listing)) {}
  ~ArchiveSource() override { listing_->close(); }

  int list(const std::string& relative, const EntryCallback& each) override {
    if (!listing_->beginFolder(relative).ok()) return 0;
    int stop = 0;
    entry_.flags = 0;
    while (stop == 0 && listing_->nextEntry(entry_)) stop = each(entry_, false);
    listing_->endFolder();
    return stop;
  }
  // Members are not files on disk: a content check of them fails.
  std::string filePath(const std::string&, std::string_view) const override { return {}; }

private:
  std::unique_ptr<ArchiveListing> listing_;
  EntryRecord entry_;
};

}  // namespace

std::string joinNodePath(std::string_view path, std::string_view relative) {
  std::string joined(path);
  if (relative.empty()) return joined;
  if (!joined.empty() && joined.back() != '\\') joined += '\\';
  while (!relative.empty() && relative.front() == '\\') relative.remove_prefix(1);
  joined += relative;
  return joined;
}

std::unique_ptr<CompareSource> openCompareSource(const CompareSide& side, const MainDoc* doc) {
  if (side.database) {
    if (!doc) return nullptr;
    return std::make_unique<DatabaseSource>(*doc, side.path);
  }
  if (side.path.empty()) return nullptr;
  if (isFolder(side.path)) return std::make_unique<FolderSource>(side.path);
  EntryRecord facts;
  if (!statPath(side.path, facts)) return nullptr;
  auto listing = std::make_unique<ArchiveListing>();
  if (!listing->open(side.path).ok()) return nullptr;
  return std::make_unique<ArchiveSource>(std::move(listing));
}

bool databaseSideHasDigests(const MainDoc& doc, const std::string& nodePath) {
  NodeLocation where = doc.locate(nodePath);
  if (where.kind != NodeLocation::InVolume) return false;
  VolumeDoc volume;
  volume.readHeader(where.diskPath);
  return volume.digestType == 1;
}

std::string deviceSideFor(const MainDoc& doc, const std::string& nodePath) {
  NodeLocation where = doc.locate(nodePath);
  if (where.kind != NodeLocation::InVolume) return {};
  VolumeDoc volume;
  volume.readHeader(where.diskPath);
  // A drive letter of Windows names no path here: the user gives the medium's path.
  if (volume.device.empty() || isWindowsDevicePath(volume.device)) return {};
  std::string inside = where.folderPath;
  while (!inside.empty() && inside.front() == '\\') inside.erase(0, 1);
  // An FTP location joins like a path on disk: both separate with "/".
  return diskPathBelow(volume.device, inside);
}

}  // namespace velmor
