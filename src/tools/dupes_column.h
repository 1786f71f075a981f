// The duplicates column: for each volume file a small cache file beside its search index (same
// folder, "<device>-<inode>.dup") holding what the duplicates search needs of each file entry of
// one byte or more: its size, its CRC-32 (0 for none), a 16-bit tag of its folded name, and its
// number in the volume's index (from which its node path is rebuilt). Files are sorted by size,
// sizes stored as growing differences, numbers in as few bits as the volume needs.
//
// A column is stamped like the index (size, write time, inode and device of the volume file) and
// with the entry count and a sample of the index it was made from; any other stamp or sample, a
// damaged, truncated or other-version file makes it unusable and it is made again from the index.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mapped_file.h"
#include "store/entry_record.h"
#include "tools/search_index.h"

namespace velmor {

// The name as the duplicates search compares it: the real name (capped as the entry reader caps
// it), case folded, and a 16-bit tag of that; equal names always have equal tags.
class DupesNameKey {
public:
  uint16_t tag(std::string_view storedName);
  const std::string& folded(std::string_view storedName);
  static uint16_t tagOfFolded(std::string_view folded);

private:
  EntryRecord record_;
  std::string folded_;
};

// One file of a column.
struct DupesFile {
  uint64_t size = 0;
  uint32_t digest = 0;  // 0: none
  uint16_t nameTag = 0;
  uint32_t entry = 0;  // its number in the volume's index
};

// A file of a column while the column is made, in entry order until sorted.
struct DupesRow {
  uint64_t size;
  uint32_t entry;
  uint32_t digest;
  uint16_t tag;
};

// The files of a volume as an index build meets them (DupesColumns::gatherer()): a column made
// right after that build takes them instead of reading every entry's text again.
class DupesGatherer : public IndexBuildListener {
public:
  void buildStarted(const FileStamp& volume) override;
  void entryMet(uint32_t entry, const EntryRecord& record) override;

private:
  friend class DupesColumns;
  // Makes the column bytes of the index from the rows, when they are those of every entry of its
  // version (false otherwise); the rows are forgotten either way.
  bool makeColumn(VolumeIndex& index, bool withDigests, std::vector<char>& out);

  FileStamp stamp_;
  size_t entries_ = 0;  // entries heard since buildStarted
  std::vector<DupesRow> rows_;
  DupesNameKey key_;
};

// One volume's column, read from the cache or made just now.
class DupesColumn {
public:
  size_t fileCount() const { return count_; }
  const FileStamp& stamp() const { return stamp_; }
  // The sizes of files 0, every, 2 x every... (every > 0): marks for reading many columns in step.
  std::vector<uint64_t> sizesEvery(size_t every) const;
  void close();

private:
  friend class DupesColumns;
  friend class DupesCursor;
  bool adopt();

  StampedFile file_;
  std::vector<char> built_;
  const char* data_ = nullptr;
  size_t size_ = 0;
  size_t count_ = 0;
  FileStamp stamp_;
  bool digests_ = false;
  uint32_t bits_ = 0;
  uint64_t sizesAt_ = 0, digestsAt_ = 0, namesAt_ = 0, entriesAt_ = 0;
};

// Reads a column's files one at a time in order of size; the column must stay open meanwhile.
class DupesCursor {
public:
  explicit DupesCursor(const DupesColumn& column) : column_(&column) { load(); }
  bool atEnd() const { return k_ >= column_->count_; }
  // The file at the cursor (not atEnd()).
  const DupesFile& file() const { return file_; }
  size_t position() const { return k_; }
  void advance() {
    ++k_;
    load();
  }

private:
  void load();

  const DupesColumn* column_;
  size_t k_ = 0;
  uint64_t at_ = 0;  // the next size difference
  DupesFile file_;
};

// The columns of one database, kept in its search index folder.
class DupesColumns {
public:
  // Copies share whether the cache can be written (and the one line that says it cannot), so
  // that copies may make columns on other threads.
  explicit DupesColumns(std::string folder)
      : folder_(std::move(folder)), unwritable_(std::make_shared<std::atomic<bool>>(false)) {}

  // The column of the volume file the open index reads, from the cache when it is current for
  // that index, else made from the index and written. false only when the build was stopped
  // (keepGoing answered false) or the index holds more entries than a column can number. A cache
  // that cannot be written leaves out usable; unwritable() then tells, and one line goes to
  // standard error on the first failure unless `quiet`.
  bool open(const std::string& volumePath, VolumeIndex& index, DupesColumn& out,
            const std::function<bool()>& keepGoing = {}, bool quiet = false);
  // Whether the cache holds a current column for the open index.
  bool current(VolumeIndex& index);
  // Makes the column again even when the cache holds a current one.
  bool rebuild(const std::string& volumePath, VolumeIndex& index, DupesColumn& out,
               const std::function<bool()>& keepGoing = {}, bool quiet = false);
  // Hand it to the build of an index opened next: the column of that index is then made from what
  // the build met.
  IndexBuildListener* gatherer() { return &gatherer_; }
  // Removes every column of the folder but those of these volume file versions.
  void prune(const std::vector<FileStamp>& kept);
  bool unwritable() const { return *unwritable_; }
  std::string columnPath(const FileStamp& stamp) const;

private:
  bool load(VolumeIndex& index, DupesColumn& out);
  bool write(const FileStamp& stamp, const std::vector<char>& bytes, bool quiet);

  std::string folder_;
  std::shared_ptr<std::atomic<bool>> unwritable_;
  DupesGatherer gatherer_;
};

// The column bytes of an open index into out, read from its entries' texts (exposed for tests).
// withDigests: the volume was registered with digests (else every file is taken as having none).
// false when stopped.
bool buildDupesColumn(VolumeIndex& index, bool withDigests, std::vector<char>& out,
                      const std::function<bool()>& keepGoing = {});

}  // namespace velmor
