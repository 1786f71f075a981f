// The search index: a cache beside the catalogue, one file per volume file, under
// $XDG_CACHE_HOME/lanterfel/index/<database>/ (never in the database folder). An index file holds
// the entries of its volume in the order the search walk meets them (depth first, stored order,
// below folders and registered archives), each as the place of its text in the volume file and its
// parent, and for every block of entries the trigrams of their folded names and comments. It is
// stamped with the size, write time and inode of the volume file it was built from; any other
// stamp, version or a damaged file makes it unusable, and the volume is read as without an index.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mapped_file.h"
#include "store/entry_record.h"

namespace velmor {

// One volume file with its current index, both mapped for the length of one answer: every entry
// read through it comes from the version of the volume file the index was built from.
class VolumeIndex {
public:
  static constexpr uint32_t kNoParent = UINT32_MAX;
  static constexpr size_t kBlockEntries = 128;

  // Unmaps both files (the next answer maps them again).
  void close();
  size_t entryCount() const { return count_; }
  // The version of the volume file this answer reads.
  const FileStamp& stamp() const { return volume_.stamp(); }
  // The entry's parent (an earlier entry), or kNoParent for an entry of the root folder.
  uint32_t parent(size_t i) const;
  // The entry's text in the volume file as the walk read it (parseEntryValue reads it).
  std::string_view entryText(size_t i) const;
  // The blocks (of kBlockEntries entries, in order) that may hold an entry whose folded name or
  // comment holds `folded`: one flag per block. Every block for a text shorter than three bytes.
  std::vector<bool> candidateBlocks(std::string_view folded) const;

private:
  friend class SearchIndex;
  bool attach(const std::string& volumePath);
  bool adopt();

  MappedFile volume_;
  MappedFile file_;          // the index file, when it was read from the cache
  std::vector<char> built_;  // or the index built just now
  const char* data_ = nullptr;
  size_t size_ = 0;
  size_t count_ = 0;
  uint64_t offsetsAt_ = 0, lengthsAt_ = 0, parentsAt_ = 0, bucketsAt_ = 0, postingsAt_ = 0, postingsEnd_ = 0;
};

// The index folder of one database and the index files in it.
class SearchIndex {
public:
  // folder: the database's index folder (see folderFor); made when the first index is written.
  explicit SearchIndex(std::string folder) : folder_(std::move(folder)) {}

  // $XDG_CACHE_HOME/lanterfel/index (or ~/.cache/lanterfel/index) + a folder named after the
  // database's absolute home path.
  static std::string folderFor(const std::string& homePath);
  const std::string& folder() const { return folder_; }

  // Opens the volume file with its index when the index is current. false: no index, a stale,
  // damaged or foreign one, or the volume cannot be read.
  bool load(const std::string& volumePath, VolumeIndex& out);
  // Builds the index of a volume file, writes it to the cache (one write and a rename, so that no
  // reader ever sees half a file) and opens both in out. keepGoing is asked now and then; false
  // ends the build (false returned). A cache that cannot be written leaves out usable all the
  // same; unwritable() then tells, and one line went to standard error on the first failure.
  bool build(const std::string& volumePath, VolumeIndex& out, const std::function<bool()>& keepGoing = {});
  // load(), or build() when there is no current index.
  bool open(const std::string& volumePath, VolumeIndex& out, const std::function<bool()>& keepGoing = {});
  // Removes the index of a volume file about to be deleted or replaced.
  void forget(const std::string& volumePath);
  // Removes every index file of the folder but those of these volume file versions (a pass over
  // the whole database calls it; another program's unfinished writes are left alone).
  void prune(const std::vector<FileStamp>& kept);
  bool unwritable() const { return unwritable_; }

  // The index file of a volume file of this stamp.
  std::string indexPath(const FileStamp& stamp) const;

private:
  bool write(const FileStamp& stamp, const std::vector<char>& bytes);

  std::string folder_;
  bool unwritable_ = false;
};

// Builds the index bytes of a mapped volume file (exposed for tests). Empty when the volume file
// is too large for the index's 32-bit offsets or the build was stopped.
std::vector<char> buildVolumeIndex(const std::string& volumePath, const MappedFile& volume,
                                   const std::function<bool()>& keepGoing);

}  // namespace velmor
