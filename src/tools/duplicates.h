// Duplicates: the files of the catalogue below a node that hold the same contents. Two files are
// one group when both were registered with digests and have equal size and equal CRC-32, or, when
// either has no digest (a volume registered without digests, an archive member, a file whose CRC
// reads 0), equal size and equal name ignoring letter case (the search's folding): such a group is
// "probable". Folders and files shorter than the minimum size (never under one byte) take no part.
// Groups come sorted by the bytes they waste, size x (files - 1), largest first.
//
// The files of each volume are read from its duplicates column (see dupes_column.h; made from its
// search index when missing or stale), so that millions of files cost one pass over small cache
// files; only the members of groups get their node paths, through their volumes' indexes, and a
// member whose volume changed in between is dropped unless it still holds the same file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/main_doc.h"
#include "tools/search_index.h"

namespace velmor {

struct DuplicateFile {
  std::string nodePath;  // stored form
  uint64_t size = 0;
  uint32_t digest = 0;  // 0: none
  uint32_t timeWrite = kNoTime;
};

struct DuplicateGroup {
  uint64_t size = 0;
  uint32_t digest = 0;               // the group's CRC-32; 0 for a probable group
  bool probable = false;             // matched by size and name, not by digest
  std::vector<DuplicateFile> files;  // by node path (byte order)

  uint64_t wastedBytes() const { return files.empty() ? 0 : size * (files.size() - 1); }
};

// What a search shows while it runs; the window draws it, velmor-cli draws a progress bar.
class DuplicateSink {
public:
  virtual ~DuplicateSink() = default;
  // volume: the node path of the volume being read; done and total count the steps: one per
  // volume, and, once the groups are known, one more per volume that holds members of them.
  virtual void showVolume(std::string_view volumeNodePath, size_t done, size_t total) {}
  // Asked now and then (at least every few thousand entries); false stops the search.
  virtual bool keepGoing() { return true; }
};

struct DuplicateSummary {
  size_t volumes = 0;          // volume files read
  size_t unreadable = 0;       // volume files that could not be read (left out)
  uint64_t filesCompared = 0;  // files at or over the minimum size
  bool stopped = false;
};

class DuplicateFinder {
public:
  // The document must outlive the finder. index: where volume indexes are read and kept (null: a
  // SearchIndex of the document's own cache folder).
  explicit DuplicateFinder(const MainDoc& doc, SearchIndex* index = nullptr);

  // Files shorter than this take no part (1 at least: empty files are never duplicates).
  void setMinimumSize(uint64_t bytes) { minimumSize_ = bytes < 1 ? 1 : bytes; }
  uint64_t minimumSize() const { return minimumSize_; }

  // The groups of the files at or below nodePath (a database, cabinet, volume or a folder inside a
  // volume). A path that names nothing gives no groups. When the sink stops the search, the
  // summary says so and the groups are empty.
  std::vector<DuplicateGroup> find(const std::string& nodePath, DuplicateSink& sink,
                                   DuplicateSummary& summary);

private:
  struct Item;
  struct VolumeSlot;

  void collectVolumes(const std::string& nodePath, std::vector<VolumeSlot>& out) const;

  const MainDoc& doc_;
  SearchIndex ownIndex_;
  SearchIndex* index_;
  uint64_t minimumSize_ = 1;
};

// A byte count as typed: decimal digits with an optional K, M, G or T (powers of 1024, either
// letter case, an optional "B" or "iB" after it). false for anything else or a value over 2^64-1.
bool parseByteCount(std::string_view text, uint64_t& bytes);

// The groups as CSV (RFC 4180, comma, CRLF line ends, UTF-8): a heading line, then one line per
// file: group number (from 1, in the groups' order), match ("crc" or "probable"), size, CRC-32
// (eight hexadecimal digits, empty without one), files in the group, bytes wasted by the group,
// node path (stored form), update time ("%Y-%m-%d %H:%M:%S" local, empty for none).
std::string duplicatesCsvHeading();
// The lines of one group (group is its number from 1), appended to out.
void appendDuplicatesCsv(const DuplicateGroup& group, size_t number, std::string& out);

}  // namespace velmor
