// VolumeReader: the folders of one volume file as the tool walks (search, export, print) read
// them, depth first over millions of entries. It reads the file the way the section engine does
// (the same lines, section names, key lookup with its continuation, value limits), so that a walk
// lists exactly what EnumerateFolder lists, but it keeps a small cache of file blocks instead of
// one buffer: a depth-first walk returns to a parent folder's run after each subfolder, and with
// one buffer every return would read the block again. Memory stays bounded by the cache and the
// index of run sections of the one open file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "store/entry_record.h"

namespace velmor {

class VolumeReader {
public:
  VolumeReader();
  ~VolumeReader();
  VolumeReader(const VolumeReader&) = delete;
  VolumeReader& operator=(const VolumeReader&) = delete;

  // Opens a volume file (stored form). false when it is not a regular file or cannot be opened;
  // a file that cannot be read to its end is listed as far as it reads.
  bool open(const std::string& volumePath);
  void close();
  bool isOpen() const;
  const std::string& path() const;

  // A keyword (lower-case ASCII; empty for none) that lets a listing skip the numbers of entries
  // that cannot hold it. An entry whose text is plain ASCII without escapes ('|' in the name, '\\'
  // in the comment) and has no case-insensitive occurrence of the keyword is handed over with only
  // its name, attributes, flags and comment (see parseEntryText): its name and comment cannot hold
  // the keyword either. Every other entry is read whole. Kept until changed, also across open().
  void setPrefilter(std::string_view keyword);
  // Every entry handed over as parseEntryText reads it (name, attributes, flags, comment), its
  // numbers left unread: for the search index, which keeps the text's place, never its numbers.
  void setTextOnly(bool textOnly);

  enum class IndexResult { Indexed, Unusable, Stopped };

  // Right after open(): reads the whole file once and indexes every section as later listings
  // would find them; collects into candidateSections the names (lower-case, in file order) of the
  // sections holding a line that may hold `keyword` in an entry's name or comment: a line with the
  // keyword or an escape ("|" or "\"). With asciiKeyword the keyword is lower-case ASCII and
  // counts in any letter case, and a line with a character beyond ASCII that folds to an ASCII
  // one counts too; otherwise the keyword's bytes stand as they are (a character that no other
  // character folds to). Not empty.
  // keepGoing is asked after each block; false ends the pass (Stopped). Unusable: a line over the
  // engine's line limit or a read error. Stopped and Unusable leave the index empty, so listings
  // read the file their own way.
  IndexResult indexWhole(std::string_view keyword, bool asciiKeyword,
                         std::vector<std::string>& candidateSections,
                         const std::function<bool()>& keepGoing);

  // Lists one folder ("\" for the root, "\Photos\2003" below it) in stored order, skipping "."
  // and "..". The callback gets each entry in a record owned by the listing (valid during the
  // call) and may list other folders of this reader before it returns. A non-zero answer stops
  // the listing and becomes the result; 0 when the folder ran to its end.
  // During a listing's callback: where the entry's text (the value parseEntryValue read, cut as the
  // listing cut it) lies in the file, and its length in bytes.
  uint64_t entryOffset() const;
  size_t entryLength() const;
  // The entry's text itself, valid until the callback lists another folder.
  std::string_view entryText() const;

  template <class F>
  int listFolder(std::string_view folderPath, F&& onEntry) {
    return listFolderImpl(folderPath, &thunk<std::remove_reference_t<F>>, &onEntry);
  }

private:
  using Thunk = int (*)(void* context, const EntryRecord& entry);
  template <class F>
  static int thunk(void* context, const EntryRecord& entry) {
    return (*static_cast<F*>(context))(entry);
  }
  int listFolderImpl(std::string_view folderPath, Thunk thunk, void* context);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace velmor
