// The index pass over a database's volume files, and the keeper that runs it after edits.
#include "tools/index_keeper.h"

#include "platform/fs.h"
#include "tools/dupes_column.h"

namespace velmor {

void collectVolumes(const MainDoc& doc, const std::string& nodePath,
                    std::vector<std::string>& out) {
  NodeLocation where = doc.locate(nodePath);
  if (where.kind == NodeLocation::InVolume) {
    if (where.isVolume()) out.push_back(nodePath);
    return;
  }
  if (where.kind != NodeLocation::DiskFolder) return;
  std::vector<std::string> children;
  doc.enumerateChildren(nodePath, [&](const EntryRecord& entry, bool onDisk) {
    if (onDisk && !entry.name.empty()) children.push_back(nodePath + "\\" + entry.name);
    return 0;
  });
  for (const std::string& child : children) collectVolumes(doc, child, out);
}

IndexPassResult refreshIndex(const MainDoc& doc, SearchIndex& index, const std::string& startNode,
                             bool rebuild, const IndexPassObserver& observer) {
  IndexPassResult result;
  std::vector<std::string> volumes;
  collectVolumes(doc, startNode, volumes);
  std::vector<FileStamp> kept;
  VolumeIndex volume;
  DupesColumns columns(index.folder());  // the duplicates search's columns go with the index
  DupesColumn column;
  for (size_t i = 0; i < volumes.size(); ++i) {
    if (observer.volumeStarted) observer.volumeStarted(i, volumes.size(), volumes[i]);
    if (observer.keepGoing && !observer.keepGoing()) {
      result.stopped = true;
      return result;
    }
    const std::string path = doc.fullPath(volumes[i]);
    if (!rebuild && index.load(path, volume)) {
      ++result.current;
    } else if (index.build(path, volume, observer.keepGoing)) {
      ++result.built;
    } else if (observer.keepGoing && !observer.keepGoing()) {
      result.stopped = true;
      return result;
    } else {
      ++result.failed;
      continue;
    }
    kept.push_back(volume.stamp());
    if ((rebuild || !columns.current(volume)) &&
        !columns.rebuild(path, volume, column, observer.keepGoing, index.unwritable()) &&
        observer.keepGoing && !observer.keepGoing()) {
      result.stopped = true;
      return result;
    }
    column.close();
    volume.close();
    if (index.unwritable()) return result;
  }
  if (startNode == doc.rootNodePath()) {
    index.prune(kept);
    columns.prune(kept);
  }
  return result;
}

IndexKeeper::IndexKeeper(const MainDoc& doc) : doc_(doc) {
  previous_ = setCatalogueListener([this](const std::string& path) {
    const std::string home = doc_.homePath();
    if (path.compare(0, home.size(), home) != 0 ||
        (path.size() > home.size() && path[home.size()] != '/'))
      return;
    if (pending_) return;
    pending_ = true;
    if (onChange_) onChange_();
  });
}

IndexKeeper::~IndexKeeper() { setCatalogueListener(std::move(previous_)); }

void IndexKeeper::flush(const IndexPassObserver& observer) {
  if (!pending_) return;
  pending_ = false;
  SearchIndex index(SearchIndex::folderFor(doc_.homePath()));
  if (index.folder().empty() || !isFolder(index.folder())) return;
  refreshIndex(doc_, index, doc_.rootNodePath(), false, observer);
}

}  // namespace velmor
