// The search walk: from a node path downwards through cabinets, volume files and the folders
// recorded inside each volume, every entry is put to a criteria object, which says whether it is
// a hit and whether the walk goes below it. The walk, the stop flag and the drain belong here;
// what makes a hit belongs to the criteria (KeywordCriteria is the keyword search). The Find window
// and velmor-cli run the same walk and differ only in their sink.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/drain_throttle.h"
#include "store/entry_record.h"
#include "store/main_doc.h"
#include "tools/search_index.h"
#include "tools/volume_reader.h"

namespace velmor {

// What every line of a volume file that holds a hit in an entry's name or comment contains, apart
// from lines with an escape ("|" or "\\"). Empty bytes: no such thing is known.
struct LineNeedle {
  std::string bytes;
  // bytes is the whole keyword in lower-case ASCII: it counts in any letter case, and a line with
  // a character beyond ASCII that folds to an ASCII one may hold a hit too. Otherwise bytes stand
  // as they are (one character that no other character folds to).
  bool asciiKeyword = false;
};

// What makes an entry a hit. One object serves any number of runs.
class SearchCriteria {
public:
  virtual ~SearchCriteria() = default;
  // Once before a run and once after it (also after Stop).
  virtual void begin() {}
  virtual void end() {}
  // Called for each walked entry. onDisk: a cabinet folder or a volume file listed from disk;
  // false for an entry read from a volume file. walkPath: the node path of the folder being
  // walked. matched comes in false; descend comes in as the subfolders flag and says on return
  // whether the walk goes below the entry. A non-zero result stops the whole run.
  virtual int test(const EntryRecord& entry, bool onDisk, std::string_view walkPath, bool& matched,
                   bool& descend) = 0;
  // A lower-case ASCII keyword when an entry read from a volume file can be a hit only by holding
  // it in its name or comment: the walk then hands over such entries that cannot hold it with
  // their numbers (size, times, digest) left unread. Empty (the default): every entry is read
  // whole.
  virtual std::string_view entryPrefilter() const { return {}; }
  // A needle when an entry read from a volume file can be a hit only by its name or comment, and
  // whether the walk goes below an entry does not depend on the needle: the walk then reads each
  // volume file once for it and leaves out the folders below which no line holds it (their
  // entries are not tested at all). Empty (the default): every folder is listed.
  virtual LineNeedle lineNeedle() const { return {}; }
  // Whether a volume may be answered from its index: true when an entry read from a volume file
  // can be a hit only by holding `folded` (case-folded as the keyword test folds; empty: any
  // entry) in its folded real name or comment, and the walk goes below entries inside volumes
  // exactly at folders and registered archives (below) or nowhere (!below). The default: false,
  // every volume is walked.
  virtual bool indexNeedle(std::string& folded, bool& below) const { return false; }
  // With indexNeedle: a size every hit inside a volume has at least (0: none known).
  virtual uint64_t indexSizeFloor() const { return 0; }
  // Whether the test looks at an entry's size, times or digest (the default: it may). When neither
  // the criteria nor the sink do, an index answer leaves them unread.
  virtual bool testsNumbers() const { return true; }
};

// Where the hits go: the Find window's result list, or velmor-cli's standard output.
class SearchSink {
public:
  virtual ~SearchSink() = default;
  // A hit: its node path (walk path, "\", entry name; stored form), the entry, the disk flag.
  // The references are valid during the call only.
  virtual void addHit(std::string_view nodePath, const EntryRecord& entry, bool onDisk) = 0;
  // Every 21st entry, from the first: the node path of the entry about to be tested.
  virtual void showProgress(std::string_view nodePath) {}
  // Whether addHit looks at the entry's size, times or digest (the default: it may).
  virtual bool wantsNumbers() const { return true; }

  // Lets the screen catch up (drain) when 30 ms or more have passed since the last time.
  void poll() {
    if (throttle_.take()) drain();
  }

protected:
  // Processes pending window events (repaint, the Stop button).
  virtual void drain() {}

private:
  DrainThrottle throttle_;
};

class SearchWalk {
public:
  // The document must outlive the walk.
  explicit SearchWalk(const MainDoc& doc) : doc_(doc) {}

  // One run: criteria.begin(), the walk from startPath, criteria.end(). startPath is a node path;
  // "" stands for the database's parent folder, of which only the database folder itself is
  // walked (as an entry). A path that names nothing, or a volume file that cannot be read, yields
  // no entries. Ok when the walk ran to its end, Cancelled when Stop or a sink's answer ended it.
  Status run(const std::string& startPath, bool subfolders, SearchCriteria& criteria,
             SearchSink& sink);

  // Sets the stop flag (the window's Stop, during a drain): the run ends at the next entry.
  void requestStop() { stop_ = true; }
  // An index that answers for each volume whose index is current, and is brought up to date for
  // the others (null, the default: every volume is walked). It must outlive the runs.
  void setIndex(SearchIndex* index) { index_ = index; }
  bool running() const { return running_; }
  uint64_t entriesTested() const { return count_; }

private:
  int walkNode();
  int walkDatabaseEntry();
  int walkVolumeFolder();
  int narrowVolume();
  bool mayHoldHits(const std::string& folder);
  bool answerFromIndex(const std::string& volumePath, int& answer);
  int replayIndexed(const std::string& folded, bool deep);
  const std::string& folderNodePath(uint32_t parent);
  int onEntry(const EntryRecord& entry, bool onDisk, bool inVolume);

  const MainDoc& doc_;
  VolumeReader reader_;
  SearchCriteria* criteria_ = nullptr;
  SearchSink* sink_ = nullptr;
  bool subfolders_ = true;
  bool stop_ = false;
  bool running_ = false;
  uint64_t count_ = 0;
  std::string path_;    // node path of the folder being walked; entries are appended in place
  std::string folder_;  // inside a volume: the folder path ("\" for the root)
  std::string progress_;
  // The criteria's needle, and for the open volume file (when narrowed_) the lower-case folders
  // whose sections, or whose subfolders' sections, hold a line that may hold a hit.
  LineNeedle needle_;
  bool narrowed_ = false;
  std::unordered_set<std::string> narrowFolders_;
  // Answers from the index: the open volume, and the node path of the folder last met (entries of
  // one folder follow one another) with the folders on it from the top (chain_) and where each
  // ends in cachedFolder_, so that the next folder reads only the names it does not share.
  SearchIndex* index_ = nullptr;
  VolumeIndex volumeIndex_;
  uint32_t cachedParent_ = VolumeIndex::kNoParent;
  std::string cachedFolder_, hitPath_;
  std::vector<uint32_t> chain_, newFolders_;
  std::vector<uint32_t> passed_;  // the entries whose masks may hold the needle, in walk order
  std::vector<size_t> chainEnds_;
  EntryRecord indexed_;
};

}  // namespace velmor
