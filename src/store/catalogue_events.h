// Changes on disk that a cache of the catalogue (the search index) must hear of: every edit of a
// volume file, and every copy, move, rename or removal of volume files and cabinets, reports the
// path it touched. One listener for the process; none by default. Reports are also counted, so that
// a reader keeping a volume file open can tell that it may have been replaced.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace velmor {

// Called on the thread that made the change, after it (stored form; a file or a folder).
using CatalogueListener = std::function<void(const std::string& path)>;

// Installs the listener (an empty one removes it); returns the one it replaces.
CatalogueListener setCatalogueListener(CatalogueListener listener);

// Reports a change to the listener, if any, and counts it.
void catalogueChanged(const std::string& path);

// The number of changes reported so far in this process.
uint64_t catalogueChangeCount();

}  // namespace velmor
