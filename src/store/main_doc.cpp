// MainDoc: opening the home folder, the mapping of node paths to the disk, listings, and the
// structural operations other than transfer (main_doc_transfer.cpp).
#include "store/main_doc.h"

#include <vector>

#include "platform/block_file.h"
#include "platform/fs.h"
#include "platform/text.h"
#include "platform/write_lock.h"
#include "store/catalogue_events.h"
#include "store/section_engine.h"
#include "store/write_outcome.h"

namespace velmor {

namespace {

size_t lastSeparator(std::string_view path) { return path.find_last_of("\\/"); }

bool matchesPattern(const std::string& name, const std::string& pattern) {
  return pattern == "*" || equalsNoCase(name, pattern);
}

// Removes the contents of a folder depth first, then the folder. A link or file is removed
// itself; only real folders (as the no-follow listing reports them) are descended into.
bool removeTree(const std::string& folder) {
  std::vector<EntryRecord> entries;
  {
    FolderReader reader;
    if (reader.open(folder)) {
      EntryRecord entry;
      while (reader.next(entry)) entries.push_back(entry);
    }
  }
  for (const EntryRecord& entry : entries) {
    std::string path = folder + "/" + entry.name;
    if (entry.isFolder())
      removeTree(path);
    else
      removeFile(path);
  }
  return removeFolder(folder);
}

// Removes the leftovers of killed copies and edits below a folder whose writers are gone; a
// living writer holds its leftover's lock, so its file stays.
void removeLeftovers(const std::string& folder) {
  std::vector<std::string> folders;
  {
    FolderReader reader;
    if (!reader.open(folder)) return;
    EntryRecord entry;
    EntryKind kind;
    while (reader.next(entry, kind)) {
      if (entry.isFolder() && !kind.link)
        folders.push_back(folder + "/" + entry.name);
      else if (kind.regular && isReplacementLeftover(entry.name))
        removeAbandonedFile(folder + "/" + entry.name);
    }
  }
  for (const std::string& sub : folders) removeLeftovers(sub);
}

// Takes the lock a rename or removal of a volume or cabinet needs: the volume's (shared with other
// readers of it, so that no writer is cut off mid-write) or the cabinet folder's (exclusive).
// A file that is no volume (a fifo, a link to a device) needs none; false only when another
// program kept it past the wait (a lock that cannot be had at all leaves the change to the system).
bool lockForChange(const std::string& full, WriteLock& lock) {
  if (isFolder(full)) return lock.lockFolderTree(full) != LockResult::Busy;
  if (!isRegularFile(full)) return true;
  return lock.lockFile(full, WriteLock::Mode::Read) != LockResult::Busy;
}

}  // namespace

bool isPlainNodeName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string_view::npos;
}

bool isPlainNodePath(std::string_view nodePath) {
  // Both kinds begin with their separator: "\DB\Cab" or "/media/cd".
  if (nodePath == "/") return true;
  if (nodePath.size() < 2 || (nodePath[0] != '\\' && nodePath[0] != '/')) return false;
  size_t start = 1;
  for (;;) {
    size_t end = nodePath.find_first_of("\\/", start);
    std::string_view part =
        nodePath.substr(start, end == std::string_view::npos ? end : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

std::string parentNodePath(const std::string& nodePath) {
  size_t cut = lastSeparator(nodePath);
  if (cut == 0 && nodePath[0] == '/') return "/";  // an entry of the disk's root
  return cut == std::string::npos ? std::string() : nodePath.substr(0, cut);
}

std::string lastNodeName(const std::string& nodePath) {
  size_t cut = lastSeparator(nodePath);
  return cut == std::string::npos ? nodePath : nodePath.substr(cut + 1);
}

void MainDoc::open(const std::string& homePath) {
  std::string home = homePath;
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  size_t cut = home.find_last_of('/');
  if (cut == std::string::npos) {
    parentFolder_.clear();
    databaseName_ = home;
  } else {
    parentFolder_ = home.substr(0, cut);
    databaseName_ = home.substr(cut + 1);
  }
  if (!velmor::pathExists(home)) createFolder(home);
  usable_ = isFolder(home);
  if (usable_) removeLeftovers(home);
}

std::string MainDoc::fullPath(const std::string& nodePath) const {
  std::string full;
  if (nodePath.empty() || nodePath[0] != '/') {
    full.reserve(parentFolder_.size() + nodePath.size());
    full = parentFolder_;
  }
  size_t start = full.size();
  full += nodePath;
  for (size_t i = start; i < full.size(); ++i)
    if (full[i] == '\\') full[i] = '/';
  return full;
}

size_t MainDoc::existingPart(const std::string& full, bool& wholeIsFolder,
                             bool& partIsFolder) const {
  wholeIsFolder = false;
  partIsFolder = false;
  size_t whole = full.size();
  while (whole > 1 && full[whole - 1] == '/') --whole;
  size_t end = whole;
  std::string part;
  while (end > 0) {
    part.assign(full, 0, end);
    if (velmor::pathExists(part)) {
      partIsFolder = isFolder(part);
      wholeIsFolder = partIsFolder && end == whole;
      return end;
    }
    size_t cut = full.find_last_of('/', end - 1);
    if (cut == std::string::npos) break;
    end = cut;
  }
  return 0;
}

NodeLocation MainDoc::locate(const std::string& nodePath) const {
  NodeLocation where;
  if (!isPlainNodePath(nodePath)) return where;
  std::string full = fullPath(nodePath);
  bool wholeIsFolder = false, partIsFolder = false;
  size_t length = existingPart(full, wholeIsFolder, partIsFolder);
  if (length == 0) return where;
  if (wholeIsFolder) {
    where.kind = NodeLocation::DiskFolder;
    where.diskPath = full;
    return where;
  }
  if (partIsFolder) return where;  // a folder exists, the node below it does not
  where.kind = NodeLocation::InVolume;
  where.diskPath = full.substr(0, length);
  std::string rest = full.substr(length);
  while (rest.size() > 1 && rest.back() == '/') rest.pop_back();
  for (char& c : rest)
    if (c == '/') c = '\\';
  where.folderPath = rest.empty() ? "\\" : rest;
  return where;
}

int MainDoc::enumerateChildren(const std::string& nodePath, const EntryCallback& callback,
                               const std::string& pattern) const {
  NodeLocation where = locate(nodePath);
  if (where.kind == NodeLocation::InVolume) {
    int answer = 0;
    const auto each = [&](const EntryRecord& entry, bool) {
      if (!matchesPattern(entry.name, pattern)) return 0;
      answer = callback(entry, false);
      return answer;
    };
    if (listing_) {
      SectionEngine own;
      enumerateFolder(own, where.diskPath, where.folderPath, each);
    } else {
      listing_ = true;
      enumerateFolder(volumes_, where.diskPath, where.folderPath, each);
      listing_ = false;
    }
    return answer;
  }
  if (where.kind != NodeLocation::DiskFolder) return 0;
  FolderReader reader;
  if (!reader.open(where.diskPath)) return 0;
  const bool inDatabase = nodePath[0] == '\\';  // a cabinet, not a folder on disk
  EntryRecord entry;
  EntryKind kind;
  while (reader.next(entry, kind)) {
    if (isReplacementLeftover(entry.name)) continue;
    if (!matchesPattern(entry.name, pattern)) continue;
    // Only regular files are volumes; a link counts by what it points to.
    if (inDatabase && !entry.isFolder() && !kind.regular &&
        (!kind.link || !isRegularFile(where.diskPath + "/" + entry.name)))
      entry.flags |= kEntryFlagNotVolume;
    if (int answer = callback(entry, true)) return answer;
  }
  return 0;
}

bool MainDoc::findEntry(const std::string& folderNodePath, const std::string& name,
                        EntryRecord* out) const {
  bool found = false;
  enumerateChildren(folderNodePath, [&](const EntryRecord& entry, bool) {
    if (!equalsNoCase(entry.name, name)) return 0;
    bool exact = entry.name == name;
    if (!found || exact) {
      found = true;
      if (out) *out = entry;
    }
    return exact ? 1 : 0;
  });
  return found;
}

bool MainDoc::exists(const std::string& folderNodePath, const std::string& name) const {
  return findEntry(folderNodePath, name, nullptr);
}

bool MainDoc::exists(const std::string& nodePath) const {
  return exists(parentNodePath(nodePath), lastNodeName(nodePath));
}

bool MainDoc::pathExists(const std::string& nodePath) const {
  return velmor::pathExists(fullPath(nodePath));
}

int MainDoc::volumePartLength(const std::string& nodePath) const {
  std::string full = fullPath(nodePath);
  bool wholeIsFolder = false, partIsFolder = false;
  size_t length = existingPart(full, wholeIsFolder, partIsFolder);
  if (wholeIsFolder) return -1;
  size_t prefix = full.size() - nodePath.size();  // the parent folder, when one was put in front
  return length > prefix ? static_cast<int>(length - prefix) : 0;
}

Status MainDoc::createCabinet(const std::string& parentNodePath, const std::string& name) {
  if (!isPlainNodePath(parentNodePath) || !isPlainNodeName(name) || exists(parentNodePath, name))
    return Status::refused();
  if (!createFolder(fullPath(parentNodePath) + "/" + name)) return writeFailure();
  return Status::done();
}

Status MainDoc::deleteVolume(const std::string& nodePath) {
  if (!isPlainNodePath(nodePath)) return Status::refused();
  std::string full = fullPath(nodePath);
  WriteLock lock;
  if (!lockForChange(full, lock)) return Status::busy(kTextVolumeBusy);
  bool removed = removeFile(full);
  catalogueChanged(full);
  return removed ? Status::done() : writeFailure();
}

Status MainDoc::deleteCabinet(const std::string& nodePath) {
  if (!isPlainNodePath(nodePath)) return Status::refused();
  std::string full = fullPath(nodePath);
  EntryRecord self;
  if (!statPath(full, self)) return Status::notFound();
  if (!self.isFolder()) {  // a link to a folder: remove the link only
    if (!removeFile(full)) return writeFailure();
    return Status::done();
  }
  WriteLock lock;
  if (!lockForChange(full, lock)) return Status::busy(kTextVolumeBusy);
  removeTree(full);
  catalogueChanged(full);
  return velmor::pathExists(full) ? Status::writeFailed() : Status::done();
}

Status MainDoc::rename(const std::string& folderNodePath, const std::string& oldName,
                       const std::string& newName) {
  // An empty folder node path is the parent folder: the home folder itself is being renamed.
  if (!(folderNodePath.empty() || isPlainNodePath(folderNodePath)) || !isPlainNodeName(oldName) ||
      !isPlainNodeName(newName))
    return Status::refused();
  std::string folder = fullPath(folderNodePath);
  if (folder == "/") folder.clear();
  std::string from = folder + "/" + oldName;
  std::string to = folder + "/" + newName;
  if (!velmor::pathExists(from)) return Status::notFound();
  if (newName == oldName) return Status::done();
  // A case change of the same entry is a rename; any other entry of that name blocks it.
  if (equalsNoCase(oldName, newName)) {
    if (velmor::pathExists(to)) return Status::refused();
  } else if (exists(folderNodePath, newName)) {
    return Status::refused();
  }
  WriteLock lock;
  if (!lockForChange(from, lock)) return Status::busy(kTextVolumeBusy);
  bool moved = movePath(from, to, /*noReplace=*/true);
  catalogueChanged(to);
  return moved ? Status::done() : writeFailure();
}

Status MainDoc::setComment(const std::string& nodePath, const std::string& comment) {
  if (comment.size() > kMaxCommentBytes) return Status::refused();
  NodeLocation where = locate(nodePath);
  if (where.kind != NodeLocation::InVolume || where.isVolume()) return Status::refused();
  return setEntryComment(where.diskPath, where.folderPath, comment);
}

std::string freeCabinetName(const MainDoc& doc, const std::string& parentNodePath) {
  std::string name = "NEW";
  for (int n = 2; doc.exists(parentNodePath, name); ++n) name = "NEW" + std::to_string(n);
  return name;
}

}  // namespace velmor
