// Files of a database's cache folder ($XDG_CACHE_HOME/lanterfel/index/<database>): search indexes
// and duplicates columns. Each is written whole under a temporary name and renamed, so that a
// reader, or a second program, never meets half a file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmor {

// Writes `bytes` as the file `target` inside `folder`, making the folder and its parents when
// missing. False when anything cannot be written; no temporary file is left then.
bool writeCacheFile(const std::string& folder, const std::string& target, std::string_view bytes);

// Removes the files of `folder` whose names end in `suffix`, but those named in `kept` (paths).
void pruneCacheFiles(const std::string& folder, std::string_view suffix, const std::vector<std::string>& kept);

}  // namespace velmor
