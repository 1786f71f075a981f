// The volume reader: a block cache over the file, lines cut as the section engine cuts them, an
// index of sections (first occurrence wins, names ASCII case-insensitive) built lazily by the
// listings or whole by one pass for a keyword, and the folder listing of the volume format (keys
// 1, 2, 3 ... in runs "dir:<folder>:<first key>" of 100; an empty value ends the folder).
#include "tools/volume_reader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "platform/block_file.h"
#include "platform/buffer_memory.h"
#include "platform/fs.h"
#include "store/section_lines.h"
#include "store/volume_doc.h"
#include "store/volume_keys.h"
#include "tools/keyword_scan.h"
#include "tools/section_index.h"

namespace velmor {

namespace {

using namespace sectiontext;

// 64 blocks of 64 KiB: deep enough for the runs of every folder on a walk's current path, small
// enough that a walk of any size stays within a few megabytes.
constexpr size_t kBlockBytes = 64 * 1024;
// After a whole-file pass the listings read only the runs of a few folders spread over the file:
// a small block each, instead of copying 64 KiB for a run of a few lines.
constexpr size_t kNarrowBlockBytes = 8 * 1024;
constexpr size_t kBlockCount = 64;
constexpr size_t kMaxDepth = 2048;
// The whole-file pass reads this much at a time: more than the engine's longest line.
constexpr size_t kScanBytes = 128 * 1024;
static_assert(kScanBytes > kMaxLineBytes);

struct Line {
  uint64_t start = 0;
  uint64_t next = 0;
  std::string_view content;  // valid until the next read
  bool endOfText = false;
};

// Decides from an entry's text alone whether its name or comment could hold a keyword: a byte
// table marks the bytes that stop the fast answer (high bytes, escapes) and the keyword's first
// letter in both cases.
class EntryPrefilter {
public:
  void set(std::string_view keyword) {
    keyword_.clear();
    std::memset(kind_, 0, sizeof kind_);
    for (char c : keyword) {
      // Only an ASCII keyword is decided here; any other is left to the full test.
      if (static_cast<unsigned char>(c) & 0x80) return keyword_.clear();
      keyword_.push_back(static_cast<char>(lower(static_cast<unsigned char>(c))));
    }
    if (keyword_.empty()) return;
    for (int c = 0x80; c < 0x100; ++c) kind_[c] = kStop;
    kind_[static_cast<unsigned char>('|')] = kStop;
    kind_[static_cast<unsigned char>('\\')] = kStop;
    unsigned char first = static_cast<unsigned char>(keyword_[0]);
    // A first letter that is itself a stop byte stays one: any text holding it is read whole.
    if (kind_[first] == 0) kind_[first] = kFirst;
    if (first >= 'a' && first <= 'z') kind_[first - 32] = kFirst;
  }
  bool active() const { return !keyword_.empty(); }

  // False only when neither the name nor the comment can hold the keyword.
  bool mayHold(std::string_view text) const {
    const unsigned char* t = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* k = reinterpret_cast<const unsigned char*>(keyword_.data());
    const size_t n = text.size(), m = keyword_.size();
    for (size_t i = 0; i < n; ++i) {
      unsigned char kind = kind_[t[i]];
      if (kind == 0) continue;
      if (kind == kStop) return true;
      if (n - i < m) continue;  // a stop byte may still follow
      size_t j = 1;
      while (j < m && lower(t[i + j]) == k[j]) ++j;
      if (j == m) return true;
    }
    return false;
  }

private:
  static constexpr unsigned char kFirst = 1, kStop = 2;
  static unsigned char lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
  std::string keyword_;
  unsigned char kind_[256] = {};
};

// Whether a line with bytes beyond ASCII may still hold an ASCII keyword once its texts are folded
// as the keyword test folds them: it holds the keyword in any letter case, an escape, or a
// character that folds to an ASCII one. The line is decoded exactly as the fold decodes a text.
bool mayHoldBeyondAscii(std::string_view line, std::string_view keyword) {
  for (size_t i = 0; i < line.size();) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (c < 0x80) {
      if (c == '|' || c == '\\') return true;
      ++i;
      continue;
    }
    // A character beyond Unicode folds to a single byte, which may be ASCII too.
    uint32_t folded = foldCodePoint(nextCodePoint(line, i));
    if (folded < 0x80 ||
        (folded >= 0x110000u && static_cast<unsigned char>(folded - 0x110000u) < 0x80))
      return true;
  }
  for (size_t at = 0; at + keyword.size() <= line.size(); ++at)
    if (startsWithAsciiNoCase(line.substr(at), keyword)) return true;
  return false;
}

// The same for a keyword character that only itself folds to: the line holds it as it stands, an
// escape, or a character spelt the long way or beyond Unicode (whose fold may spell it).
bool mayHoldAsItStands(std::string_view line, std::string_view keyword) {
  if (line.find(keyword) != std::string_view::npos ||
      line.find_first_of("|\\") != std::string_view::npos)
    return true;
  for (size_t i = 0; i < line.size();) {
    if (static_cast<unsigned char>(line[i]) < 0x80) {
      ++i;
      continue;
    }
    size_t start = i;
    uint32_t cp = nextCodePoint(line, i);
    size_t length = i - start;
    if (length == 1) continue;  // a byte that starts no character stands as it is
    if (cp >= 0x110000u || cp < (length == 2 ? 0x80u : length == 3 ? 0x800u : 0x10000u))
      return true;
  }
  return false;
}

struct Block {
  uint64_t start = UINT64_MAX;
  size_t length = 0;
  uint64_t lastUse = 0;
  char* data = nullptr;
};

}  // namespace

struct VolumeReader::Impl {
  std::string path;
  BlockReader file;
  bool open = false;

  // kBlockCount blocks, then indexWhole's buffer; allocated on the first open, all pages present.
  PresentBuffer storage;
  Block blocks[kBlockCount];
  Block* lastBlock = nullptr;
  size_t blockBytes = kBlockBytes;  // a divisor of kBlockBytes
  uint64_t useClock = 0;
  std::string joined;  // a line that crosses blocks

  EntryPrefilter prefilter;
  bool textOnly = false;
  uint64_t entryAt = 0;  // the listed entry's text in the file
  size_t entryBytes = 0;
  std::string_view entryText;

  SectionIndex index;
  uint64_t scanEnd = 0;
  bool scanDone = false;
  std::string scratch;

  // One record per listing depth, so that a nested listing never overwrites its parent's entry.
  struct Level {
    EntryRecord record;
    std::string folder;  // a copy: the caller may change its own buffer while we list
    std::string section;
  };
  std::vector<std::unique_ptr<Level>> levels;
  size_t depth = 0;

  // The cached blocks are read again on their next use, at the size blockBytes has then.
  void forgetBlocks(size_t newBlockBytes) {
    for (Block& b : blocks) b.start = UINT64_MAX, b.length = 0;
    lastBlock = nullptr;
    blockBytes = newBlockBytes;
  }

  void reset() {
    file.close();
    open = false;
    forgetBlocks(kBlockBytes);
    index.clear();
    scanEnd = 0;
    scanDone = false;
  }

  // The block holding `pos` (aligned), read when not cached; null when the read fails.
  const Block* blockAt(uint64_t pos) {
    uint64_t start = pos - pos % blockBytes;
    if (lastBlock && lastBlock->start == start) return lastBlock;
    Block* victim = &blocks[0];
    for (Block& b : blocks) {
      if (b.start == start) {
        b.lastUse = ++useClock;
        return lastBlock = &b;
      }
      if (b.lastUse < victim->lastUse) victim = &b;
    }
    long long got = file.readAt(start, victim->data, blockBytes);
    if (got < 0) return nullptr;  // a read error ends the text here
    victim->start = start;
    victim->length = static_cast<size_t>(got);
    victim->lastUse = ++useClock;
    return lastBlock = victim;
  }

  // Skips the rest of an over-long line from `pos`; returns where the next line starts.
  uint64_t skipLongLine(uint64_t pos, bool& endOfText) {
    for (;;) {
      const Block* b = blockAt(pos);
      if (!b) return pos;
      size_t at = static_cast<size_t>(pos - b->start);
      if (at >= b->length) return pos;
      bool found = false;
      size_t n = skipRemainder(b->data + at, b->length - at, endOfText, found);
      pos += n;
      if (found) return pos;
    }
  }

  // Reads the line at `pos` as the section engine does; false when nothing is left there.
  bool readLine(uint64_t pos, Line& line) {
    const Block* b = blockAt(pos);
    if (!b) return false;
    size_t at = static_cast<size_t>(pos - b->start);
    if (at >= b->length) return false;
    const char* data = b->data + at;
    size_t avail = b->length - at;
    bool blockAtEnd = b->length < blockBytes;
    LineCut cut;
    // Most lines end inside their block: one search for the line feed, one for the end-of-text
    // byte within the line, as the engine's cut decides them.
    const void* lf = std::memchr(data, '\n', avail);
    if (lf || blockAtEnd) {
      size_t limit = lf ? static_cast<size_t>(static_cast<const char*>(lf) - data) + 1 : avail;
      if (const void* eot = std::memchr(data, kEndOfText, limit)) {
        cut.content = cut.next = static_cast<size_t>(static_cast<const char*>(eot) - data);
        cut.endOfText = true;
      } else {
        cut.content = cut.next = limit;
      }
    } else {
      // The line runs into the next block: join up to one capped line (or to its line feed).
      joined.assign(data, avail);
      uint64_t p = pos + avail;
      bool atEnd = false;
      while (joined.size() < kMaxLineBytes) {
        const Block* nb = blockAt(p);
        if (!nb || nb->length == 0) {
          atEnd = true;
          break;
        }
        size_t take = std::min(nb->length, kMaxLineBytes - joined.size());
        const void* nlf = std::memchr(nb->data, '\n', take);
        size_t upto =
            nlf ? static_cast<size_t>(static_cast<const char*>(nlf) - nb->data) + 1 : take;
        joined.append(nb->data, upto);
        p += upto;
        if (nlf) break;
        if (upto == nb->length && nb->length < blockBytes) {
          atEnd = true;
          break;
        }
      }
      data = joined.data();
      cut = cutLine(data, joined.size(), atEnd);
    }
    line.start = pos;
    line.content = std::string_view(data, cut.content);
    line.endOfText = cut.endOfText;
    if (cut.capped) {
      // The content may live in `joined` or a block; skipping reads further blocks, so keep a
      // copy of the content first when it is a block's.
      if (line.content.data() != joined.data()) {
        joined.assign(line.content);
        line.content = joined;
      }
      bool eot = false;
      line.next = skipLongLine(pos + kMaxLineBytes, eot);
      line.endOfText = eot;
    } else {
      line.next = pos + cut.next;
    }
    return true;
  }

  // Whether the header line of a known section names `name`: exactly, or with ASCII case ignored.
  bool headerNames(const IndexedSection& info, std::string_view name, bool exact = true) {
    Line line;
    std::string_view header;
    return readLine(info.header, line) && sectionName(line.content, header) &&
           (exact ? header == name : equalsAsciiNoCase(header, name));
  }

  // The first section of exactly that name, else (with caseFallback) the first whose name differs
  // in ASCII case only, as the section engine finds them.
  IndexedSection* findSection(std::string_view name, bool caseFallback = true,
                              bool* otherCase = nullptr) {
    const uint64_t hash = hashSectionName(name);
    auto named = [this, name](const IndexedSection& info) { return headerNames(info, name); };
    if (IndexedSection* known = index.find(hash, named)) return known;
    if (!scanDone) {
      Line line;
      uint64_t pos = scanEnd;
      bool ended = false;
      while (readLine(pos, line)) {
        if (isMarkerLine(line.content, line.endOfText)) {
          scanEnd = line.start;
          ended = true;
          break;
        }
        pos = scanEnd = line.next;
        std::string_view header;
        if (!sectionName(line.content, header)) continue;
        const uint64_t headerHash = hashSectionName(header);
        const bool wanted = headerHash == hash && header == name;
        // Telling two names of one hash apart reads other lines, so the header is copied first.
        bool copied = false;
        auto sameAsHeader = [&](const IndexedSection& info) {
          if (!copied) scratch.assign(header), copied = true;
          return headerNames(info, scratch);
        };
        bool added = false;
        IndexedSection* info = index.insert(headerHash, line.start, pos, sameAsHeader, added);
        if (added && wanted) return info;
      }
      if (!ended) scanEnd = pos;
      scanDone = true;
    }
    if (!caseFallback) return nullptr;
    auto folded = [this, name](const IndexedSection& info) {
      return headerNames(info, name, false);
    };
    IndexedSection* found = index.findFirst(hash, folded);
    if (found && otherCase) *otherCase = true;
    return found;
  }

  // The name of a known section as its header spells it.
  bool headerName(const IndexedSection& info, std::string& out) {
    Line line;
    std::string_view header;
    if (!readLine(info.header, line) || !sectionName(line.content, header)) return false;
    out.assign(header);
    return true;
  }

  bool searchKey(std::string_view key, uint64_t from, uint64_t stop, Line& line,
                 std::string_view& value) {
    uint64_t pos = from;
    while (pos < stop) {
      if (!readLine(pos, line)) return false;
      if (endsSection(line.content, line.endOfText)) return false;
      if (keyValue(line.content, key, value)) return true;
      pos = line.next;
    }
    return false;
  }

  // The key's value in the section, searched from after the last key found there and then from
  // the section's start, as the engine continues sequential reads.
  bool findKey(IndexedSection& info, std::string_view key, std::string_view& value,
               uint64_t& valueAt) {
    Line line;
    bool found = info.hasLast ? (searchKey(key, info.lastFound, UINT64_MAX, line, value) ||
                                 searchKey(key, info.body, info.lastFound, line, value))
                              : searchKey(key, info.body, UINT64_MAX, line, value);
    info.hasLast = found;
    if (found) {
      info.lastFound = line.next;
      // The content is the line's first bytes, wherever they were joined or copied to.
      valueAt = line.start + static_cast<uint64_t>(value.data() - line.content.data());
    }
    return found;
  }
};

VolumeReader::VolumeReader() : impl_(std::make_unique<Impl>()) {}
VolumeReader::~VolumeReader() = default;

bool VolumeReader::open(const std::string& volumePath) {
  Impl& m = *impl_;
  m.reset();
  m.path = volumePath;
  // Only a regular file is read: opening a fifo or a device would wait or read without end.
  if (!isRegularFile(volumePath) || !m.file.open(volumePath)) return false;
  if (!m.storage.data()) {
    if (!m.storage.allocate(kBlockBytes * kBlockCount + kScanBytes)) return false;
    for (size_t i = 0; i < kBlockCount; ++i) m.blocks[i].data = m.storage.data() + i * kBlockBytes;
  }
  m.open = true;
  return true;
}

void VolumeReader::close() {
  impl_->reset();
  impl_->path.clear();
}

bool VolumeReader::isOpen() const { return impl_->open; }
const std::string& VolumeReader::path() const { return impl_->path; }
uint64_t VolumeReader::entryOffset() const { return impl_->entryAt; }
size_t VolumeReader::entryLength() const { return impl_->entryBytes; }
std::string_view VolumeReader::entryText() const { return impl_->entryText; }

void VolumeReader::setPrefilter(std::string_view keyword) { impl_->prefilter.set(keyword); }

void VolumeReader::setTextOnly(bool textOnly) { impl_->textOnly = textOnly; }

VolumeReader::IndexResult VolumeReader::indexWhole(std::string_view keyword, bool asciiKeyword,
                                                   std::vector<std::string>& candidateSections,
                                                   const std::function<bool()>& keepGoing) {
  Impl& m = *impl_;
  candidateSections.clear();
  if (!m.open || keyword.empty()) return IndexResult::Unusable;
  m.index.clear();
  auto fail = [&m](IndexResult result) {
    m.index.clear();
    m.scanEnd = 0;
    m.scanDone = false;
    return result;
  };

  const KeywordScan scan(keyword);
  // Small enough to stay in the processor's cache between the read and the scan.
  char* buffer = m.storage.data() + kBlockBytes * kBlockCount;
  const size_t capacity = kScanBytes;
  std::string section;  // the lower-case name of the section the scan is in; empty before the first
  bool sectionRecorded = false;
  uint64_t chunkStart = 0;
  for (;;) {
    long long got = m.file.readAt(chunkStart, buffer, capacity);
    if (got < 0) return fail(IndexResult::Unusable);
    size_t length = static_cast<size_t>(got);
    // The text ends at the first end-of-text byte or at the end of the file; a full block is
    // taken up to its last whole line, and the next block starts there.
    bool last = length < capacity;
    if (const void* eot = std::memchr(buffer, kEndOfText, length)) {
      length = static_cast<size_t>(static_cast<const char*>(eot) - buffer);
      last = true;
    }
    size_t limit = length;
    if (!last) {
      const void* lf = memrchr(buffer, '\n', length);
      if (!lf) return fail(IndexResult::Unusable);
      limit = static_cast<size_t>(static_cast<const char*>(lf) - buffer) + 1;
    }

    size_t at = 0, lineStart = 0;
    while (at < limit) {
      bool keywordAt = false;
      size_t place = scan.next(buffer, at, limit, keywordAt);
      if (place >= limit) break;
      if (const void* lf = memrchr(buffer + at, '\n', place - at))
        lineStart = static_cast<size_t>(static_cast<const char*>(lf) - buffer) + 1;
      const void* lf = std::memchr(buffer + place, '\n', limit - place);
      size_t lineEnd = lf ? static_cast<size_t>(static_cast<const char*>(lf) - buffer) + 1 : limit;
      // The engine would cut a longer line and skip its rest: leave such a file to the listings.
      if (lineEnd - lineStart > kMaxLineBytes) return fail(IndexResult::Unusable);
      std::string_view line(buffer + lineStart, lineEnd - lineStart);
      std::string_view header;
      if (sectionName(line, header)) {
        section.assign(header);
        auto sameAsHeader = [&m, header](const IndexedSection& info) {
          return m.headerNames(info, header);
        };
        bool added = false;
        m.index.insert(hashSectionName(header), chunkStart + lineStart, chunkStart + lineEnd,
                       sameAsHeader, added);
        sectionRecorded = false;
      } else if (!keywordAt && buffer[place] == '[') {
        // A bracket inside an entry's text: the rest of the line still counts.
        at = place + 1;
        continue;
      } else if (!keywordAt && static_cast<unsigned char>(buffer[place]) >= 0x80 &&
                 !(asciiKeyword ? mayHoldBeyondAscii(line, keyword)
                                : mayHoldAsItStands(line, keyword))) {
        // Names in other scripts: they make a hit only by holding the keyword where the line
        // shows it, and it is not there.
      } else if (!section.empty() && !sectionRecorded) {
        candidateSections.push_back(toLowerAscii(section));
        sectionRecorded = true;
      }
      at = lineStart = lineEnd;
    }
    chunkStart += limit;
    if (last) break;
    if (!keepGoing()) return fail(IndexResult::Stopped);
  }
  m.scanDone = true;
  m.scanEnd = chunkStart;
  m.forgetBlocks(kNarrowBlockBytes);
  return IndexResult::Indexed;
}

int VolumeReader::listFolderImpl(std::string_view folderPath, Thunk thunk, void* context) {
  Impl& m = *impl_;
  if (!m.open) return 0;
  size_t level = m.depth++;
  struct DepthGuard {
    size_t& depth;
    ~DepthGuard() { --depth; }
  } guard{m.depth};
  // A damaged file can name folders without end; real media nest far less deep than this.
  if (level >= kMaxDepth) return 0;
  if (m.levels.size() <= level) m.levels.push_back(std::make_unique<Impl::Level>());
  Impl::Level& here = *m.levels[level];
  EntryRecord& record = here.record;
  std::string& section = here.section;
  here.folder.assign(folderPath);

  IndexedSection* info = nullptr;
  char key[16];
  for (uint32_t number = 1; number != 0; ++number) {
    auto [keyEnd, ec] = std::to_chars(key, key + sizeof key, number);
    std::string_view keyText(key, static_cast<size_t>(keyEnd - key));
    if (number % kRunEntries == 1) {
      section.assign(kRunPrefix).append(here.folder).append(":").append(keyText);
      // The first run decides the folder's spelling (exact, else another case); the later runs
      // are taken in that spelling only, so that the runs of Docs and docs never mix.
      bool otherCase = false;
      info = m.findSection(section, number == 1, &otherCase);
      if (otherCase && m.headerName(*info, section))
        // The folder between "dir:" and the first run's ":1".
        here.folder.assign(section, kRunPrefix.size(), section.size() - kRunPrefix.size() - 2);
    }
    if (!info) return 0;
    std::string_view value;
    uint64_t valueAt = 0;
    if (!m.findKey(*info, keyText, value, valueAt)) return 0;
    value = value.substr(0, std::min(value.size(), kEntryValueBytes - 1));
    if (const void* zero = std::memchr(value.data(), '\0', value.size()))
      value = value.substr(0, static_cast<size_t>(static_cast<const char*>(zero) - value.data()));
    if (value.empty()) return 0;
    m.entryAt = valueAt;
    m.entryBytes = value.size();
    m.entryText = value;
    if (m.textOnly || (m.prefilter.active() && !m.prefilter.mayHold(value)))
      parseEntryText(value, record);
    else
      parseEntryValue(value, record);
    if (record.name == "." || record.name == "..") continue;
    if (int answer = thunk(context, record)) return answer;
  }
  return 0;
}

}  // namespace velmor
