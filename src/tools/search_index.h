// The search index: a cache beside the catalogue, one file per volume file, under
// $XDG_CACHE_HOME/lanterfel/index/<database>/ (never in the database folder). An index file holds
// the entries of its volume in the order the search walk meets them (depth first, stored order,
// below folders and registered archives), each as a 64-bit mask of the trigrams of its folded name
// and comment and of its size, the place of its text in the volume file and its parent; for
// every block of entries the trigrams they hold; and a copy of a few texts: the names of folders
// and the texts of entries with a comment. It is stamped with the size, write time and inode
// of the volume file it was built from; any other stamp, version or a damaged file makes it
// unusable, and the volume is read as without an index.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mapped_file.h"
#include "store/entry_record.h"

namespace velmor {

// Hears the entries of a volume as an index build meets them, numbered as the index numbers
// them: columns of other caches are made in the same pass over the volume file.
class IndexBuildListener {
public:
  virtual ~IndexBuildListener() = default;
  // Before the first entry of a build of the volume file of this version.
  virtual void buildStarted(const FileStamp& volume) = 0;
  virtual void entryMet(uint32_t entry, const EntryRecord& record) = 0;
};

// One volume file with its current index, both held open for the length of one answer: every
// entry read through it comes from the version of the volume file the index was built from.
// An answer reads the trigram masks of the blocks it may need first, then the other columns of the
// blocks where a mask let an entry through, then the texts of those entries: one by one where they
// are few in a stretch of the volume file, by windows where they are many.
class VolumeIndex {
public:
  static constexpr uint32_t kNoParent = UINT32_MAX;
  static constexpr size_t kBlockEntries = 128;
  // The masks are one column of their own (8 bytes an entry), so that a filter reads only them;
  // the other columns come in blocks: the text offsets, text lengths and parents of its entries.
  static constexpr size_t kOffsetsAt = 0, kLengthsAt = 4 * kBlockEntries,
                          kParentsAt = 6 * kBlockEntries, kBlockBytes = 10 * kBlockEntries;

  // Closes both files (the next answer opens them again).
  void close();
  size_t entryCount() const { return count_; }
  size_t blockCount() const { return (count_ + kBlockEntries - 1) / kBlockEntries; }
  // The version of the volume file this answer reads.
  const FileStamp& stamp() const { return volume_.stamp(); }

  // The blocks (of kBlockEntries entries, in order) that may hold an entry whose folded name or
  // comment holds `folded`: one flag per block. Every block for a text shorter than three bytes.
  std::vector<bool> candidateBlocks(std::string_view folded) const;
  // The trigram mask an entry must cover to hold `folded` (0 for a text shorter than three bytes).
  static uint64_t maskOf(std::string_view folded);
  // The mask an entry of at least `floor` bytes covers.
  static uint64_t sizeMask(uint64_t floor);

  // Reads the masks of blocks [first, last) at once for the masks read next; with `all`, those of
  // every block instead, once. false: a read failed.
  bool loadMasks(size_t first, size_t last, bool all);
  // The masks of block b from what loadMasks read (b within it), and the jth of them.
  const char* masks(size_t b) const;
  static uint64_t maskIn(const char* masks, size_t j) {
    uint64_t mask;
    std::memcpy(&mask, masks + 8 * j, sizeof mask);
    return mask;
  }
  // Reads the other columns of the flagged blocks (one flag per block), each run of them at once,
  // or every block at once when most are flagged. Blocks not read are read one at a time when
  // asked for. false: a read failed.
  bool loadColumns(const std::vector<bool>& wanted);
  // Reads the texts the index keeps (folder names, the texts of entries with a comment) at once:
  // for an answer that reads many entries, which then read no volume file for them. false: a
  // read failed (the volume file is read instead).
  bool loadKeptTexts();
  // The texts of these entries (growing numbers) are read next: where many of them lie in one
  // stretch of the volume file, it is read whole; elsewhere each text on its own.
  void planTexts(const std::vector<uint32_t>& entries);

  // The entry's trigram mask, and its parent (an earlier entry, or kNoParent for an entry of the
  // root folder).
  uint64_t mask(size_t i);
  uint32_t parent(size_t i);
  static uint32_t parentIn(const char* block, size_t j, size_t i) {
    uint32_t parent;
    std::memcpy(&parent, block + kParentsAt + 4 * j, sizeof parent);
    // A parent always comes before its children: anything else is damage, read as the root.
    return parent < i ? parent : kNoParent;
  }
  // The columns of entry i's block, valid until the next read of a block not loaded.
  const char* columns(size_t i);
  // The entry's text in the volume file as the walk read it (parseEntryValue reads it). Valid
  // until the next call.
  std::string_view entryText(size_t i);
  // The name of a folder the walk goes below (a parent), as parseEntryText reads it from the
  // entry's text. Valid until the next call.
  std::string_view folderName(size_t i);

private:
  friend class SearchIndex;
  bool attach(const std::string& volumePath);
  bool adopt(const char* header, size_t fileBytes);
  // The text at `at` from a window of the volume file (read now if no window holds it), or empty.
  std::string_view windowText(uint64_t at, size_t length);

  // A part of texts kept in the index: its entries' numbers, growing, and their texts.
  struct KeptTexts {
    const char* entries = nullptr;  // count numbers
    const char* starts = nullptr;   // count + 1 places in texts
    const char* texts = nullptr;
    size_t count = 0;
    uint64_t textBytes = 0;
    // Where the last look stopped: entries are mostly asked for in growing order.
    size_t cursor = 0;
    // Points into a part of `bytes` bytes at `part`; false when it does not fit.
    bool attach(const char* part, uint64_t bytes, size_t n);
    bool find(uint32_t entry, std::string_view& text);
  };

  // A buffer kept from one volume to the next (an answer reads many volumes in turn), filled
  // without being cleared first.
  struct Buffer {
    std::unique_ptr<char[]> bytes;
    size_t capacity = 0;
    char* reserve(size_t n);
  };

  StampedFile volume_;
  StampedFile file_;               // the index file, when it was read from the cache
  std::vector<char> built_;        // the index built just now
  const char* whole_ = nullptr;    // all of the index in memory (built_), or null
  const char* masks_ = nullptr;    // the masks of blocks [masksFirst_, masksLast_), or null
  const char* columns_ = nullptr;  // the columns of every block, or null
  size_t masksFirst_ = 0, masksLast_ = 0;
  Buffer masksRead_, columnsRead_;
  // The columns of the blocks loadColumns read in runs: where each block's lie in columnsRead_.
  std::vector<uint32_t> columnSlot_;
  // The volume file is read in windows into buffers kept from one volume to the next where many
  // texts lie close together: reading into memory already in use costs less than mapping each
  // file (on virtual machines, first touches of new pages cost most). A few windows, since the
  // walk order returns to a parent folder's run after each subfolder.
  struct Window {
    uint64_t at = UINT64_MAX;  // where in the file; UINT64_MAX: empty
    size_t bytes = 0;
    uint64_t used = 0;  // when last used, for replacing the oldest
  };
  static constexpr size_t kReadsBeforeWindows = 256;
  static constexpr size_t kWindows = 8, kWindowStep = size_t{1} << 18,
                          kWindowBytes = kWindowStep + 65536;
  // A window costs about as much as reading this many texts one by one.
  static constexpr size_t kTextsPerWindow = 24;
  Window windows_[kWindows];
  Buffer windowBytes_;
  uint64_t windowClock_ = 0;
  size_t textReads_ = 0;
  // After planTexts: for each step of the volume file, whether its texts are read by windows.
  std::vector<bool> denseSteps_;
  bool planned_ = false;
  // The last blocks read on their own: naming a hit's folder goes up its chain of parents and
  // down again, meeting each of their blocks twice.
  struct OneBlock {
    size_t at = SIZE_MAX;  // the block's number; SIZE_MAX: empty
    uint64_t used = 0;     // when last used, for replacing the oldest
    char bytes[kBlockBytes];
  };
  static constexpr size_t kOneBlocks = 8;
  OneBlock oneBlocks_[kOneBlocks];
  uint64_t oneBlockClock_ = 0;
  std::string entry_;   // the text of the last entryText read by position
  EntryRecord folder_;  // the last folder name read from its text
  KeptTexts names_, texts_;
  bool kept_ = false;  // whether names_ and texts_ are loaded
  Buffer keptRead_;
  size_t count_ = 0;
  uint64_t masksAt_ = 0, columnsAt_ = 0, bucketsAt_ = 0, postingsAt_ = 0, fileBytes_ = 0;
  uint64_t namesAt_ = 0, namesCount_ = 0, textsAt_ = 0, textsCount_ = 0;
};

// The index folder of one database and the index files in it.
class SearchIndex {
public:
  // folder: the database's index folder (see folderFor); made when the first index is written.
  // Copies share whether the cache can be written (and the one line that says it cannot), so
  // that copies may build on other threads.
  explicit SearchIndex(std::string folder)
      : folder_(std::move(folder)), unwritable_(std::make_shared<std::atomic<bool>>(false)) {}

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
  // A listener hears every entry the build meets (and must outlive the call).
  bool build(const std::string& volumePath, VolumeIndex& out,
             const std::function<bool()>& keepGoing = {}, IndexBuildListener* listener = nullptr);
  // load(), or build() when there is no current index.
  bool open(const std::string& volumePath, VolumeIndex& out,
            const std::function<bool()>& keepGoing = {}, IndexBuildListener* listener = nullptr);
  // Removes the index of a volume file about to be deleted or replaced.
  void forget(const std::string& volumePath);
  // Removes every index file of the folder but those of these volume file versions (a pass over
  // the whole database calls it; another program's unfinished writes are left alone).
  void prune(const std::vector<FileStamp>& kept);
  bool unwritable() const { return *unwritable_; }

  // The index file of a volume file of this stamp.
  std::string indexPath(const FileStamp& stamp) const;

private:
  bool write(const FileStamp& stamp, const std::vector<char>& bytes);

  std::string folder_;
  std::shared_ptr<std::atomic<bool>> unwritable_;
};

// Builds the index bytes of an open volume file into `out` (exposed for tests). false when the
// volume file is too large for the index's 32-bit offsets or the build was stopped.
bool buildVolumeIndex(const std::string& volumePath, const StampedFile& volume,
                      std::vector<char>& out, const std::function<bool()>& keepGoing = {},
                      IndexBuildListener* listener = nullptr);

}  // namespace velmor
