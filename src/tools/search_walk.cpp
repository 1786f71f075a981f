// The search walk over disk folders (MainDoc's listing) and volume folders (VolumeReader), with
// one path buffer extended and cut back in place, so that no entry costs an allocation.
#include "tools/search_walk.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/fs.h"
#include "platform/text.h"
#include "store/volume_doc.h"
#include "store/volume_keys.h"
#include "tools/path_mark.h"

namespace velmor {

namespace {

// Whether the needle (lower-case ASCII) stands at p in any letter case; the bytes are there.
inline bool needleAt(const unsigned char* p, std::string_view needle) {
  for (size_t k = 1; k < needle.size(); ++k) {
    unsigned char d = p[k];
    if (d >= 'A' && d <= 'Z') d += 32;
    if (d != static_cast<unsigned char>(needle[k])) return false;
  }
  return true;
}

// Whether the text of an entry line may hold an ASCII needle (lower case) in the folded real name
// or comment: it holds the needle in any letter case, or a byte that a plain comparison cannot
// judge (beyond ASCII, which may fold to an ASCII letter; "|" or "\\", escapes of other bytes).
// Sixteen bytes at a time: the index hands over millions of lines for a common word.
bool mayHoldAscii(std::string_view text, std::string_view needle) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size(), m = needle.size();
  const unsigned char first = static_cast<unsigned char>(needle[0]);
  const unsigned char other = first >= 'a' && first <= 'z' ? first - 32 : first;
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i wantFirst = _mm_set1_epi8(static_cast<char>(first));
  const __m128i wantOther = _mm_set1_epi8(static_cast<char>(other));
  const __m128i pipe = _mm_set1_epi8('|'), backslash = _mm_set1_epi8('\\');
  for (; i + 16 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    if (_mm_movemask_epi8(
            _mm_or_si128(x, _mm_or_si128(_mm_cmpeq_epi8(x, pipe), _mm_cmpeq_epi8(x, backslash)))))
      return true;
    unsigned starts = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(x, wantFirst), _mm_cmpeq_epi8(x, wantOther))));
    while (starts) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(starts));
      if (at + m <= n && needleAt(p + at, needle)) return true;
      starts &= starts - 1;
    }
  }
#endif
  for (; i < n; ++i) {
    const unsigned char c = p[i];
    if (c >= 0x80 || c == '|' || c == '\\') return true;
    if ((c == first || c == other) && i + m <= n && needleAt(p + i, needle)) return true;
  }
  return false;
}

bool isAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

Status SearchWalk::run(const std::string& startPath, bool subfolders, SearchCriteria& criteria,
                       SearchSink& sink) {
  criteria_ = &criteria;
  sink_ = &sink;
  subfolders_ = subfolders;
  stop_ = false;
  running_ = true;
  count_ = 0;
  path_ = startPath;
  while (path_.size() > 1 && path_.back() == '\\') path_.pop_back();
  criteria.begin();
  needle_ = criteria.lineNeedle();
  reader_.setPrefilter(criteria.entryPrefilter());
  int answer = path_.empty() ? walkDatabaseEntry() : walkNode();
  criteria.end();
  reader_.close();
  reader_.setPrefilter({});
  narrowed_ = false;
  narrowFolders_.clear();
  running_ = false;
  return answer == 0 ? Status::done() : Status::cancelled();
}

int SearchWalk::walkNode() {
  NodeLocation where = doc_.locate(path_);
  if (where.kind == NodeLocation::InVolume) {
    // An index answers for a whole volume; a walk that starts inside one lists that folder's
    // sections itself (a folder no entry names is listed too).
    int answer = 0;
    if (index_ && where.folderPath == "\\" && answerFromIndex(where.diskPath, answer))
      return answer;
    if (!reader_.open(where.diskPath)) return 0;
    folder_ = where.folderPath;
    if (int answer = narrowVolume()) return answer;
    return walkVolumeFolder();
  }
  if (where.kind != NodeLocation::DiskFolder) return 0;
  const std::string listed = path_;
  return doc_.enumerateChildren(listed, [this](const EntryRecord& entry, bool onDisk) {
    return onEntry(entry, onDisk, false);
  });
}

bool SearchWalk::answerFromIndex(const std::string& volumePath, int& answer) {
  std::string folded;
  bool below = false;
  if (!criteria_->indexNeedle(folded, below)) return false;
  auto keepGoing = [this] {
    sink_->poll();
    return !stop_;
  };
  // Once the cache proved unwritable, a volume without a current index is walked: building an
  // index only to drop it costs more than the walk.
  if (!index_->load(volumePath, volumeIndex_) &&
      (index_->unwritable() || !index_->build(volumePath, volumeIndex_, keepGoing))) {
    volumeIndex_.close();
    if (!stop_) return false;
    answer = 1;
    return true;
  }
  answer = replayIndexed(folded, subfolders_ && below);
  volumeIndex_.close();
  return true;
}

// The entries of the volume in walk order, as the walk would test them: only those of blocks that
// may hold the needle, and only those of the root folder when the walk stays there. An entry whose
// trigram mask, or failing that whose line, shows that it cannot hold the needle is counted but
// not read. The masks are looked at first, a block's in a row, so that only the entries they let
// through have their other columns and texts read.
int SearchWalk::replayIndexed(const std::string& folded, bool deep) {
  VolumeIndex& index = volumeIndex_;
  const std::vector<bool> blocks = index.candidateBlocks(folded);
  const uint64_t want =
      VolumeIndex::maskOf(folded) | VolumeIndex::sizeMask(criteria_->indexSizeFloor());
  const bool screen = !folded.empty() && isAscii(folded);
  // An entry's numbers are read only when the criteria test them or the sink shows them.
  const bool numbers = criteria_->testsNumbers() || sink_->wantsNumbers();
  // With an eighth of the blocks or more every mask is read at once; fewer are read a run of
  // blocks at a time.
  const size_t candidates = static_cast<size_t>(std::count(blocks.begin(), blocks.end(), true));
  const bool most = candidates * 8 >= blocks.size();
  const size_t count = index.entryCount();
  constexpr size_t kRunBlocks = 64;
  passed_.clear();
  std::vector<bool> passedBlocks(blocks.size(), false);
  for (size_t first = 0; first < blocks.size();) {
    if (!blocks[first]) {
      ++first;
      continue;
    }
    size_t last = first + 1;
    while (last < blocks.size() && blocks[last] && last - first < kRunBlocks) ++last;
    if (!index.loadMasks(first, last, most)) return 0;  // a read error: as far as it reads
    if (stop_) return 1;
    sink_->poll();
    for (size_t b = first; b < last; ++b) {
      const char* masks = index.masks(b);
      const size_t base = b * VolumeIndex::kBlockEntries;
      const size_t n = std::min(VolumeIndex::kBlockEntries, count - base);
      const size_t before = passed_.size();
      for (size_t j = 0; j < n; ++j)
        if ((VolumeIndex::maskIn(masks, j) & want) == want)
          passed_.push_back(static_cast<uint32_t>(base + j));
      count_ += n - (passed_.size() - before);
      passedBlocks[b] = passed_.size() != before;
    }
    first = last;
  }
  if (passed_.empty()) return 0;
  if (!index.loadColumns(passedBlocks)) return 0;
  // Past a few entries, reading the index's copies of folder names and noted entries at once costs
  // less than reading each from the volume file (a failed read leaves the volume file to answer).
  constexpr size_t kKeptTextsFrom = 32;
  if (passed_.size() >= kKeptTextsFrom) index.loadKeptTexts();
  index.planTexts(passed_);

  cachedParent_ = VolumeIndex::kNoParent;
  cachedFolder_ = path_;
  chain_.clear();
  chainEnds_.clear();
  for (size_t k = 0; k < passed_.size(); ++k) {
    if (k % 128 == 0) {
      if (stop_) return 1;
      sink_->poll();
    }
    const size_t i = passed_[k];
    const uint32_t parent = index.parent(i);
    if (!deep && parent != VolumeIndex::kNoParent) continue;
    std::string_view text = index.entryText(i);
    if (screen && !mayHoldAscii(text, folded)) {
      ++count_;
      continue;
    }
    if (stop_) return 1;
    if (numbers)
      parseEntryValue(text, indexed_);
    else
      parseEntryText(text, indexed_);
    const std::string& folder = folderNodePath(parent);
    if (count_++ % 21 == 0) {
      progress_.assign(folder).append("\\").append(indexed_.name);
      sink_->showProgress(progress_);
      sink_->poll();
    }
    bool matched = false;
    bool descend = subfolders_;
    if (int answer = criteria_->test(indexed_, false, folder, matched, descend)) return answer;
    if (!matched) continue;
    hitPath_.assign(folder).append("\\").append(indexed_.name);
    sink_->addHit(hitPath_, indexed_, false);
  }
  return 0;
}

const std::string& SearchWalk::folderNodePath(uint32_t parent) {
  if (parent == VolumeIndex::kNoParent) return path_;
  if (parent == cachedParent_) return cachedFolder_;
  // Up from the folder to the first one on the chain last built: entries come depth first, so a
  // folder mostly shares all but its last few folders with the one before.
  newFolders_.clear();
  size_t kept = 0;
  for (uint32_t at = parent; at != VolumeIndex::kNoParent; at = volumeIndex_.parent(at)) {
    auto found = std::find(chain_.begin(), chain_.end(), at);
    if (found != chain_.end()) {
      kept = static_cast<size_t>(found - chain_.begin()) + 1;
      break;
    }
    newFolders_.push_back(at);
  }
  chain_.resize(kept);
  chainEnds_.resize(kept);
  cachedFolder_.resize(kept ? chainEnds_.back() : path_.size());
  for (auto it = newFolders_.rbegin(); it != newFolders_.rend(); ++it) {
    cachedFolder_.append("\\").append(volumeIndex_.folderName(*it));
    chain_.push_back(*it);
    chainEnds_.push_back(cachedFolder_.size());
  }
  cachedParent_ = parent;
  return cachedFolder_;
}

int SearchWalk::walkDatabaseEntry() {
  // An empty start is the database's parent folder, of which only the database folder belongs to
  // the catalogue: its other folders and files are no cabinets and volumes to be read.
  EntryRecord home;
  if (!statPath(doc_.homePath(), home)) return 0;
  home.name = doc_.databaseName();
  return onEntry(home, true, false);
}

// With a needle, one pass over the whole volume file finds the sections that hold a line that
// may hold a hit; the walk then lists only their folders and the folders above them. Without
// subfolders only the start folder is listed, which costs less than the pass.
int SearchWalk::narrowVolume() {
  narrowed_ = false;
  if (needle_.bytes.empty() || !subfolders_) return 0;
  sink_->showProgress(path_);
  std::vector<std::string> sections;
  auto keepGoing = [this] {
    sink_->poll();
    return !stop_;
  };
  switch (reader_.indexWhole(needle_.bytes, needle_.asciiKeyword, sections, keepGoing)) {
    case VolumeReader::IndexResult::Stopped:
      return 1;
    case VolumeReader::IndexResult::Unusable:
      return 0;
    case VolumeReader::IndexResult::Indexed:
      break;
  }
  narrowed_ = true;
  narrowFolders_.clear();
  for (const std::string& section : sections) {
    // "dir:<folder>:<first key>"; other sections are never listed.
    std::string_view name(section);
    size_t colon = name.rfind(':');
    if (name.substr(0, kRunPrefix.size()) != kRunPrefix || colon < kRunPrefix.size()) continue;
    std::string_view folder = name.substr(kRunPrefix.size(), colon - kRunPrefix.size());
    // The folder and each folder above it, up to the root "\".
    while (!folder.empty() && narrowFolders_.emplace(folder).second) {
      size_t cut = folder.rfind('\\');
      if (cut == std::string_view::npos) break;
      folder = folder.substr(0, cut == 0 && folder.size() > 1 ? 1 : cut);
    }
  }
  return 0;
}

bool SearchWalk::mayHoldHits(const std::string& folder) {
  return narrowFolders_.count(toLowerAscii(folder)) != 0;
}

int SearchWalk::walkVolumeFolder() {
  if (narrowed_ && !mayHoldHits(folder_)) return 0;
  return reader_.listFolder(
      folder_, [this](const EntryRecord& entry) { return onEntry(entry, false, true); });
}

int SearchWalk::onEntry(const EntryRecord& entry, bool onDisk, bool inVolume) {
  if (stop_) return 1;
  if (count_++ % 21 == 0) {
    progress_.assign(path_).append("\\").append(entry.name);
    sink_->showProgress(progress_);
    sink_->poll();
  }
  bool matched = false;
  bool descend = subfolders_;
  if (int answer = criteria_->test(entry, onDisk, path_, matched, descend)) return answer;

  PathMark pathMark(path_);
  path_.push_back('\\');
  path_.append(entry.name);
  if (matched) sink_->addHit(path_, entry, onDisk);
  // An empty name would name its own folder again.
  if (!descend || entry.name.empty()) return 0;
  if (!inVolume) return walkNode();
  PathMark folderMark(folder_);
  if (folder_.size() != 1) folder_.push_back('\\');
  folder_.append(entry.name);
  return walkVolumeFolder();
}

}  // namespace velmor
