// Whole-file writes and pruning of the cache folder's files.
#include "tools/cache_files.h"

#include <algorithm>

#include "platform/block_file.h"
#include "platform/fs.h"
#include "platform/mapped_file.h"

namespace velmor {

bool writeCacheFile(const std::string& folder, const std::string& target, std::string_view bytes) {
  // The folders up to the database's own, one level at a time.
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    // For "/a/b" the parts are "/a", then "/a/b" once no slash is left; searching from 1 skips the
    // empty part before the root slash.
    std::string part = folder.substr(0, slash);
    if (!isFolder(part)) createFolder(part);
    if (slash == std::string::npos) break;
  }
  const std::string temp = folder + "/" + processUniqueName(".building");
  BlockWriter writer;
  // The move comes last and only after a successful close, so a failed step before it leaves an
  // existing target untouched.
  const bool ok =
      writer.create(temp) && writer.write(bytes) && writer.close() && movePath(temp, target, false);
  if (!ok) removeFile(temp);
  return ok;
}

void pruneCacheFiles(const std::string& folder, std::string_view suffix,
                     const std::vector<std::string>& kept) {
  // Names are gathered first and removed after the reader closes, so no removal disturbs the
  // listing.
  std::vector<std::string> stale;
  FolderReader reader;
  EntryRecord entry;
  if (folder.empty() || !reader.open(folder)) return;
  while (reader.next(entry)) {
    // Compared as plain text with `kept`, whose paths must therefore spell the folder exactly as
    // `folder` does.
    const std::string path = folder + "/" + entry.name;
    // The size test keeps the subtraction from wrapping and spares a file named just `suffix`.
    if (entry.name.size() > suffix.size() &&
        entry.name.compare(entry.name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
        std::find(kept.begin(), kept.end(), path) == kept.end())
      stale.push_back(path);
  }
  reader.close();
  for (const std::string& path : stale) removeFile(path);
}

}  // namespace velmor
