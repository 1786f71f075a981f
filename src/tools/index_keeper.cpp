// The index pass over a database's volume files, and the keeper that runs it after edits.
#include "tools/index_keeper.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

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

namespace {

enum class Outcome { Built, Current, Failed, Stopped };

// One side of a pass: its own index and column objects (sharing whether the cache can be
// written), taking volumes in turn from the list both sides share.
struct PassSide {
  PassSide(const SearchIndex& sharedIndex, const DupesColumns& sharedColumns)
      : index(sharedIndex), columns(sharedColumns) {}

  Outcome refresh(const std::string& path, bool rebuild, const std::function<bool()>& keepGoing) {
    Outcome outcome;
    if (!rebuild && index.load(path, volume)) {
      outcome = Outcome::Current;
    } else if (index.build(path, volume, keepGoing, columns.gatherer())) {
      outcome = Outcome::Built;
    } else {
      volume.close();
      return keepGoing && !keepGoing() ? Outcome::Stopped : Outcome::Failed;
    }
    kept.push_back(volume.stamp());
    // A column made with a new index comes from what its build met.
    if ((outcome == Outcome::Built || !columns.current(volume)) &&
        !columns.rebuild(path, volume, column, keepGoing, index.unwritable()) && keepGoing &&
        !keepGoing())
      outcome = Outcome::Stopped;
    column.close();
    volume.close();
    return outcome;
  }

  SearchIndex index;
  DupesColumns columns;  // the duplicates search's columns go with the index
  VolumeIndex volume;
  DupesColumn column;
  std::vector<FileStamp> kept;
};

}  // namespace

IndexPassResult refreshIndex(const MainDoc& doc, SearchIndex& index, const std::string& startNode,
                             bool rebuild, const IndexPassObserver& observer) {
  std::vector<std::string> volumes;
  collectVolumes(doc, startNode, volumes);
  std::vector<std::string> paths;
  for (const std::string& volume : volumes) paths.push_back(doc.fullPath(volume));

  // Two volumes at once on two processors: this thread, which alone talks to the observer, and a
  // helper. The helper only reads volume files and writes cache files of its own volumes.
  std::atomic<size_t> next{0}, done{0};
  std::atomic<size_t> built{0}, current{0}, failed{0};
  std::atomic<bool> stop{false};
  bool stopped = false;
  // Counts a volume's outcome; false when the pass ends there.
  auto tally = [&](const PassSide& side, Outcome outcome) {
    if (outcome == Outcome::Built) ++built;
    if (outcome == Outcome::Current) ++current;
    if (outcome == Outcome::Failed) ++failed;
    ++done;
    // A cache that cannot be written ends the pass: the search walks instead.
    if (outcome == Outcome::Stopped || side.index.unwritable()) stop = true;
    return !stop;
  };
  const std::function<bool()> helperGoing = [&stop] { return !stop; };
  const std::function<bool()> mainGoing = [&] {
    if (!stopped && observer.keepGoing && !observer.keepGoing()) stopped = stop = true;
    return !stop;
  };
  const DupesColumns columns(index.folder());
  PassSide mine(index, columns), helper(index, columns);
  std::future<void> helped;
  if (paths.size() > 1 && std::thread::hardware_concurrency() > 1)
    helped = std::async(std::launch::async, [&] {
      for (size_t i = 0; !stop && (i = next++) < paths.size();)
        if (!tally(helper, helper.refresh(paths[i], rebuild, helperGoing))) break;
    });
  for (size_t i = 0; !stop && (i = next++) < paths.size();) {
    if (observer.volumeStarted) observer.volumeStarted(done, paths.size(), volumes[i]);
    if (!mainGoing()) break;
    const Outcome outcome = mine.refresh(paths[i], rebuild, mainGoing);
    if (outcome == Outcome::Stopped) stopped = true;
    if (!tally(mine, outcome)) break;
  }
  // The helper's last volume: the observer may still stop it.
  if (helped.valid()) {
    while (helped.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
      if (!mainGoing()) stopped = true;
    helped.get();
  }
  IndexPassResult result;
  result.built = built;
  result.current = current;
  result.failed = failed;
  result.stopped = stopped;
  if (result.stopped || index.unwritable()) return result;
  if (startNode == doc.rootNodePath()) {
    std::vector<FileStamp> kept = std::move(mine.kept);
    kept.insert(kept.end(), helper.kept.begin(), helper.kept.end());
    index.prune(kept);
    mine.columns.prune(kept);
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
