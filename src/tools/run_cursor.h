// RunCursor: the folders of an old volume read in file order, for an update whose walk meets the
// folders in the order the last walk wrote them: one pass over the file, a block at a time, in
// place of a lookup of every run and key. It serves only a file whose runs RunOrderCheck found in
// writer order (a folder's runs one after the other, each run's keys in order, no folder's first
// run twice): there the folder read here is exactly the one a listing finds. Internal to the
// update.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/block_file.h"
#include "store/entry_record.h"

namespace velmor {

// Told every section name and every key of a run section in file order, answers whether the runs
// stand in writer order. Keeps one number per folder until done().
class RunOrderCheck {
public:
  void section(std::string_view name);
  // The key text of a line of the section last told (only lines of run sections need telling).
  void key(std::string_view key);
  bool inOrder();  // at the end of the file

private:
  bool broken_ = false;
  bool inRun_ = false;
  std::string folder_;     // the folder of the last run section
  uint64_t runFirst_ = 0;  // the number the last run section starts at
  uint32_t runKeys_ = 0;   // keys seen in it so far
  std::vector<uint64_t> folderHashes_;
};

class RunCursor {
public:
  RunCursor();
  ~RunCursor();

  // Opens the volume file (stored form) at its start; false when it cannot be read.
  bool open(const std::string& volumePath);

  enum class Listing {
    Listed,   // the folder's entries were handed over
    NotNext,  // the next run section is another folder's, or none is left: nothing handed over
    Broken,   // the file is not as the order check found it: what was handed over is void
  };

  // Lists the folder ("\" for the root, "\a\b" below) when its first run is the next run section
  // of the file, and moves past its runs. The callback gets each entry in a record valid during
  // the call. After Broken the cursor lists nothing more.
  template <class F>
  Listing listNext(std::string_view folder, F&& onEntry) {
    return listNextImpl(folder, &thunk<std::remove_reference_t<F>>, &onEntry);
  }

  // After a folder was read elsewhere (a listing by lookup): when `offset`, the file position of
  // its last entry's text, lies ahead, the cursor goes on from there.
  void skipPast(uint64_t offset);

private:
  using Thunk = void (*)(void* context, const EntryRecord& entry);
  template <class F>
  static void thunk(void* context, const EntryRecord& entry) {
    (*static_cast<F*>(context))(entry);
  }
  Listing listNextImpl(std::string_view folder, Thunk thunk, void* context);
  // The line at the cursor, its line feed included; false at the end of the file or on a failure
  // (broken_ then set).
  bool peekLine(std::string_view& line);
  void consume(std::string_view line) { begin_ += line.size(); }

  BlockReader file_;
  std::unique_ptr<char[]> buffer_;
  uint64_t bufferAt_ = 0;  // the file offset of buffer_[0]
  size_t begin_ = 0, end_ = 0;
  bool atEnd_ = false;  // nothing of the file lies beyond end_
  bool broken_ = false;
  std::string expected_;  // a run section's name looked for
  EntryRecord record_;
};

}  // namespace velmor
