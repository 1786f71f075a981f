// Keeping the search index of a database current: the volume files at or below a node, a pass
// that brings their index files up to date (and removes those no volume file has any more), and
// IndexKeeper, which hears the store's change reports and runs that pass once the edit is done,
// so that registration, import, copy, comment and description edits, rename and delete leave a
// current index behind. A database without an index folder is left alone: its first search makes
// one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "store/catalogue_events.h"
#include "store/main_doc.h"
#include "tools/search_index.h"

namespace velmor {

// Every volume file at or below a node, as node paths in the walk's order.
void collectVolumes(const MainDoc& doc, const std::string& nodePath, std::vector<std::string>& out);

struct IndexPassResult {
  size_t built = 0, current = 0, failed = 0;
  bool stopped = false;
};

// What an index pass asks of its caller: where it is, and whether to go on (asked between
// volumes and now and then while one is built).
struct IndexPassObserver {
  std::function<void(size_t done, size_t total, const std::string& nodePath)> volumeStarted;
  std::function<bool()> keepGoing;
};

// Loads or builds the index of each volume at or below startNode (every one again with rebuild),
// and its duplicates column alike. A pass over the whole database (startNode its root) also removes
// the index files and columns of volume files that no longer exist.
IndexPassResult refreshIndex(const MainDoc& doc, SearchIndex& index, const std::string& startNode,
                             bool rebuild, const IndexPassObserver& observer = {});

class IndexKeeper {
public:
  // Listens to the store from now on, for changes below doc's home folder; doc must outlive the
  // keeper. The listener it replaces is restored by the destructor.
  explicit IndexKeeper(const MainDoc& doc);
  ~IndexKeeper();
  IndexKeeper(const IndexKeeper&) = delete;
  IndexKeeper& operator=(const IndexKeeper&) = delete;

  // Called on the first change after a flush (the window schedules its flush from there).
  void setChangeHandler(std::function<void()> handler) { onChange_ = std::move(handler); }
  bool pending() const { return pending_; }
  // After a change: brings the database's index current when it has an index folder.
  void flush(const IndexPassObserver& observer = {});

private:
  const MainDoc& doc_;
  CatalogueListener previous_;
  std::function<void()> onChange_;
  bool pending_ = false;
};

}  // namespace velmor
