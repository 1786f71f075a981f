// The index file: a header (stamp, counts, where each part starts, a checksum of the header), the
// trigram mask of every entry, the blocks of the other entry columns (for each block of 128
// entries: text offsets, text lengths, parents; one read fetches a block whole), 65,537 bucket
// starts and the postings, then the kept texts. The postings give for each trigram bucket the
// blocks that hold it: as growing block numbers in variable-length deltas, or, for a bucket most
// blocks hold, as a bitmap of the blocks (a bucket's postings are a bitmap exactly when their
// length is that of a bitmap). Two parts of kept texts follow, each its entries' numbers
// (growing), where each text starts, and the texts: the names of the folders the walk goes below,
// so that naming a hit's folder reads no volume file, and the whole texts of the entries with a
// comment, the ones a search of notes hits.
// Every number read from a file is checked against the file before use: a damaged file gives
// wrong candidates at worst, never a read outside it.
#include "tools/search_index.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/block_file.h"
#include "platform/fs.h"
#include "platform/text.h"
#include "store/volume_doc.h"
#include "tools/cache_files.h"
#include "tools/volume_reader.h"

namespace velmor {

namespace {

constexpr char kMagic[8] = {'V', 'L', 'M', 'R', 'I', 'D', 'X', '\n'};
constexpr uint32_t kVersion = 4;
constexpr size_t kBuckets = 65536;
constexpr size_t kHeaderBytes = 128;
constexpr size_t kB = VolumeIndex::kBlockEntries;
constexpr size_t kOffsetsAt = VolumeIndex::kOffsetsAt;
constexpr size_t kLengthsAt = VolumeIndex::kLengthsAt, kParentsAt = VolumeIndex::kParentsAt;
constexpr size_t kBlockBytes = VolumeIndex::kBlockBytes;

struct Header {
  uint32_t version = kVersion;
  uint32_t blockEntries = VolumeIndex::kBlockEntries;
  uint64_t volumeSize = 0;
  int64_t writeTimeNs = 0;
  uint64_t inode = 0;
  uint64_t device = 0;
  uint64_t entryCount = 0;
  // The masks start at masksAt; the blocks of columns follow them.
  uint64_t masksAt = 0, bucketsAt = 0, postingsAt = 0;
  // The kept folder names and entry texts: where each part starts, and how many it holds.
  uint64_t namesAt = 0, namesCount = 0, textsAt = 0, textsCount = 0;
  uint64_t fileBytes = 0;
};

// The bytes of a kept part of `count` texts holding `textBytes` bytes of text.
uint64_t keptBytes(uint64_t count, uint64_t textBytes) { return 8 * count + 4 + textBytes; }

void encodeHeader(const Header& h, char* out) {
  std::memcpy(out, kMagic, 8);
  putAt(out, 8, h.version);
  putAt(out, 12, h.blockEntries);
  putAt(out, 16, h.volumeSize);
  putAt(out, 24, h.writeTimeNs);
  putAt(out, 32, h.inode);
  putAt(out, 40, h.device);
  putAt(out, 48, h.entryCount);
  putAt(out, 56, h.masksAt);
  putAt(out, 64, h.bucketsAt);
  putAt(out, 72, h.postingsAt);
  putAt(out, 80, h.namesAt);
  putAt(out, 88, h.namesCount);
  putAt(out, 96, h.textsAt);
  putAt(out, 104, h.textsCount);
  putAt(out, 112, h.fileBytes);
  putAt(out, 120, fnv1a(out, 120));
}

bool decodeHeader(const char* data, size_t size, Header& h) {
  if (size < kHeaderBytes || std::memcmp(data, kMagic, 8) != 0) return false;
  if (readAt<uint64_t>(data, 120) != fnv1a(data, 120)) return false;
  h.version = readAt<uint32_t>(data, 8);
  h.blockEntries = readAt<uint32_t>(data, 12);
  h.volumeSize = readAt<uint64_t>(data, 16);
  h.writeTimeNs = readAt<int64_t>(data, 24);
  h.inode = readAt<uint64_t>(data, 32);
  h.device = readAt<uint64_t>(data, 40);
  h.entryCount = readAt<uint64_t>(data, 48);
  h.masksAt = readAt<uint64_t>(data, 56);
  h.bucketsAt = readAt<uint64_t>(data, 64);
  h.postingsAt = readAt<uint64_t>(data, 72);
  h.namesAt = readAt<uint64_t>(data, 80);
  h.namesCount = readAt<uint64_t>(data, 88);
  h.textsAt = readAt<uint64_t>(data, 96);
  h.textsCount = readAt<uint64_t>(data, 104);
  h.fileBytes = readAt<uint64_t>(data, 112);
  if (h.version != kVersion || h.blockEntries != VolumeIndex::kBlockEntries || h.fileBytes != size)
    return false;
  // The parts follow one another in this order, each whole inside the file.
  const uint64_t blocks = (h.entryCount + kB - 1) / kB;
  return h.entryCount <= size && h.masksAt == kHeaderBytes &&
         h.bucketsAt == h.masksAt + 8 * h.entryCount + kBlockBytes * blocks &&
         h.postingsAt == h.bucketsAt + 4 * (kBuckets + 1) && h.postingsAt <= h.namesAt &&
         h.namesCount <= h.entryCount && h.textsCount <= h.entryCount && h.namesAt <= size &&
         keptBytes(h.namesCount, 0) <= size - h.namesAt &&
         h.namesAt + keptBytes(h.namesCount, 0) <= h.textsAt && h.textsAt <= size &&
         keptBytes(h.textsCount, 0) <= size - h.textsAt;
}

// The length of a bucket's postings written as a bitmap of this many blocks.
uint64_t bitmapBytes(uint64_t blocks) { return (blocks + 7) / 8; }

// The bucket of a trigram; the builder's pass over ASCII text computes it alike.
inline uint32_t bucketOf(unsigned char a, unsigned char b, unsigned char c) {
  uint32_t v = (uint32_t{a} << 16) | (uint32_t{b} << 8) | c;
  return (v * 2654435761u) >> 16;
}

// A mask: a bit for each trigram bucket modulo 60, and four bits of the entry's size, set from
// 1 KiB, 1 MiB, 1 GiB and 1 TiB up, so that a size floor narrows the way a trigram does.
constexpr uint32_t kTrigramBits = 60;
inline uint64_t maskBit(uint32_t bucket) { return uint64_t{1} << (bucket % kTrigramBits); }

uint64_t sizeBits(uint64_t size) {
  uint64_t bits = 0;
  for (uint32_t k = 0; k < 4; ++k)
    if (size >= uint64_t{1} << (10 * (k + 1))) bits |= uint64_t{1} << (kTrigramBits + k);
  return bits;
}

// The trigram buckets of a folded text, handed to `add`.
template <class Add>
void forEachTrigram(std::string_view folded, Add&& add) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(folded.data());
  for (size_t i = 0; i + 3 <= folded.size(); ++i) add(bucketOf(p[i], p[i + 1], p[i + 2]));
}

void appendVarint(std::vector<char>& out, uint32_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7f) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

// Texts kept in the index while it is built: each entry's number and its text.
struct KeptBuilder {
  std::vector<uint32_t> entries, starts;
  std::string texts;

  void clear() {
    entries.clear();
    starts.clear();
    texts.clear();
  }
  void add(uint32_t entry, std::string_view text) {
    entries.push_back(entry);
    starts.push_back(static_cast<uint32_t>(texts.size()));
    texts.append(text);
  }
  uint64_t bytes() const { return keptBytes(entries.size(), texts.size()); }
  void writeTo(char* out) const {
    const size_t n = entries.size();
    if (n) std::memcpy(out, entries.data(), 4 * n);
    if (n) std::memcpy(out + 4 * n, starts.data(), 4 * n);
    putAt(out, 8 * n, static_cast<uint32_t>(texts.size()));
    if (!texts.empty()) std::memcpy(out + 8 * n + 4, texts.data(), texts.size());
  }
};

// Gathers the entries of a volume in walk order, the trigram mask of each, the trigram buckets
// of each block and the texts the index keeps. Its buffers are kept from one volume to the next.
class Builder {
public:
  bool run(VolumeReader& reader, const std::function<bool()>& keepGoing,
           IndexBuildListener* listener) {
    reader_ = &reader;
    keepGoing_ = &keepGoing;
    listener_ = listener;
    offsets.clear();
    parents.clear();
    lengths.clear();
    masks.clear();
    for (std::vector<uint32_t>& part : pairs) part.clear();
    names.clear();
    texts.clear();
    tooLarge = false;
    std::string folder = "\\";
    if (list(folder, VolumeIndex::kNoParent) != 0) return false;
    finishBlock();
    return true;
  }

  std::vector<uint32_t> offsets, parents;
  std::vector<uint16_t> lengths;
  std::vector<uint64_t> masks;
  // The blocks of each trigram bucket, in block order: by the bucket's high byte, each as the
  // bucket's low byte << 24 | block (a pass of 256 streams sorts them, where one of 65,536 would
  // miss the cache at every step).
  std::vector<uint32_t> pairs[256];
  KeptBuilder names, texts;
  bool tooLarge = false;
  // The parts of the file made from the above.
  std::vector<char> postings;
  std::vector<uint32_t> bucketStarts, sorted;

private:
  // The volume reader refuses folders nested deeper than real media go, as it does for the walk.
  int list(std::string& folder, uint32_t parent) {
    return reader_->listFolder(folder, [&](const EntryRecord& entry) {
      const uint64_t at = reader_->entryOffset();
      if (at > UINT32_MAX || offsets.size() >= kMaxEntries) {
        tooLarge = true;
        return 1;
      }
      const uint32_t self = static_cast<uint32_t>(offsets.size());
      if (!entry.comment.empty()) texts.add(self, reader_->entryText());
      offsets.push_back(static_cast<uint32_t>(at));
      lengths.push_back(static_cast<uint16_t>(reader_->entryLength()));
      parents.push_back(parent);
      if (listener_) listener_->entryMet(self, entry);
      mask_ = sizeBits(entry.size);
      addText(entry.name.find('|') == std::string::npos
                  ? std::string_view(entry.name)
                  : std::string_view(real_ = toRealName(entry.name)));
      addText(entry.comment);
      masks.push_back(mask_);
      if (offsets.size() % VolumeIndex::kBlockEntries == 0) {
        finishBlock();
        if (*keepGoing_ && !(*keepGoing_)()) return 1;
      }
      // The walk goes below folders and registered archives; an empty name would name its own
      // folder again.
      const bool container = entry.isFolder() || (entry.flags & kEntryFlagArchiveStepped) != 0;
      if (!container || entry.name.empty()) return 0;
      names.add(self, entry.name);
      const size_t mark = folder.size();
      if (folder.size() != 1) folder.push_back('\\');
      folder.append(entry.name);
      int answer = list(folder, self);
      folder.resize(mark);
      return answer;
    });
  }

  void addText(std::string_view text) {
    if (text.size() < 3) return;
    // ASCII, as most names are: folded and cut into trigrams in one pass. Past the first other
    // byte the text is folded whole (a trigram met twice changes nothing).
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    uint32_t last3 = 0;
    size_t i = 0;
    for (; i < text.size() && p[i] < 0x80; ++i) {
      const unsigned char c = p[i] >= 'A' && p[i] <= 'Z' ? p[i] + 32 : p[i];
      last3 = (last3 << 8 | c) & 0xffffff;
      if (i >= 2) addBucket((last3 * 2654435761u) >> 16);
    }
    if (i == text.size()) return;
    foldCaseInto(text, folded_);
    forEachTrigram(folded_, [this](uint32_t bucket) { addBucket(bucket); });
  }

  // Without a branch on whether the block has met the bucket before: which it has is random.
  void addBucket(uint32_t bucket) {
    mask_ |= maskBit(bucket);
    uint64_t& word = seen_[bucket / 64];
    const uint64_t bit = uint64_t{1} << (bucket % 64);
    touched_[touchedCount_] = bucket;
    touchedCount_ += (word & bit) == 0;
    word |= bit;
  }

  void finishBlock() {
    const uint32_t block = static_cast<uint32_t>(
        (offsets.size() + VolumeIndex::kBlockEntries - 1) / VolumeIndex::kBlockEntries - 1);
    for (size_t k = 0; k < touchedCount_; ++k) {
      const uint32_t bucket = touched_[k];
      pairs[bucket >> 8].push_back((bucket & 0xff) << 24 | block);
      seen_[bucket / 64] = 0;
    }
    touchedCount_ = 0;
  }

  // Block numbers take 24 bits in the pairs.
  static constexpr size_t kMaxEntries = (size_t{1} << 24) * VolumeIndex::kBlockEntries;

  VolumeReader* reader_ = nullptr;
  const std::function<bool()>* keepGoing_ = nullptr;
  IndexBuildListener* listener_ = nullptr;
  uint64_t mask_ = 0;
  std::string folded_, real_;
  std::vector<uint64_t> seen_ = std::vector<uint64_t>(kBuckets / 64);
  std::unique_ptr<uint32_t[]> touched_ = std::make_unique<uint32_t[]>(kBuckets + 1);
  size_t touchedCount_ = 0;
};

}  // namespace

bool buildVolumeIndex(const std::string& volumePath, const StampedFile& volume,
                      std::vector<char>& out, const std::function<bool()>& keepGoing,
                      IndexBuildListener* listener) {
  out.clear();
  // Kept from one volume to the next, reader included: memory met again costs no page faults.
  thread_local Builder builder;
  thread_local VolumeReader reader;
  if (volume.size() > UINT32_MAX || !reader.open(volumePath)) return false;
  if (listener) listener->buildStarted(volume.stamp());
  const bool done = builder.run(reader, keepGoing, listener) && !builder.tooLarge;
  reader.close();
  if (!done) return false;

  // The postings, bucket by bucket: a counting sort of each high byte's pairs by the low byte
  // keeps each bucket's blocks in growing order.
  const size_t n = builder.offsets.size();
  const size_t blocks = (n + kB - 1) / kB;
  const size_t bitmap = bitmapBytes(blocks);
  size_t pairCount = 0;
  for (const std::vector<uint32_t>& part : builder.pairs) pairCount += part.size();
  std::vector<char>& postings = builder.postings;
  postings.clear();
  postings.reserve(pairCount / 2 + 4096);
  std::vector<uint32_t>& bucketStarts = builder.bucketStarts;
  bucketStarts.assign(kBuckets + 1, 0);
  std::vector<uint32_t>& sorted = builder.sorted;
  for (size_t high = 0; high < 256; ++high) {
    const std::vector<uint32_t>& part = builder.pairs[high];
    uint32_t starts[257] = {};
    for (uint32_t pair : part) ++starts[(pair >> 24) + 1];
    for (size_t low = 0; low < 256; ++low) starts[low + 1] += starts[low];
    sorted.resize(part.size());
    {
      uint32_t fill[256];
      std::memcpy(fill, starts, sizeof fill);
      for (uint32_t pair : part) sorted[fill[pair >> 24]++] = pair & 0xffffff;
    }
    for (size_t low = 0; low < 256; ++low) {
      const size_t at = postings.size();
      bucketStarts[high << 8 | low] = static_cast<uint32_t>(at);
      const uint32_t from = starts[low], to = starts[low + 1];
      if (to - from < bitmap) {
        uint32_t previous = 0;
        for (uint32_t i = from; i < to; ++i) {
          appendVarint(postings, sorted[i] - previous);
          previous = sorted[i];
        }
        if (postings.size() - at < bitmap) continue;
        postings.resize(at);  // as long as a bitmap would be: a bitmap it is
      }
      postings.resize(at + bitmap, 0);
      for (uint32_t i = from; i < to; ++i)
        postings[at + sorted[i] / 8] |= static_cast<char>(1u << (sorted[i] % 8));
    }
  }
  bucketStarts[kBuckets] = static_cast<uint32_t>(postings.size());

  Header h;
  h.volumeSize = volume.stamp().size;
  h.writeTimeNs = volume.stamp().writeTimeNs;
  h.inode = volume.stamp().inode;
  h.device = volume.stamp().device;
  h.entryCount = n;
  h.masksAt = kHeaderBytes;
  const uint64_t columnsAt = h.masksAt + 8 * n;
  h.bucketsAt = columnsAt + kBlockBytes * blocks;
  h.postingsAt = h.bucketsAt + 4 * (kBuckets + 1);
  h.namesAt = h.postingsAt + postings.size();
  h.namesCount = builder.names.entries.size();
  h.textsAt = h.namesAt + builder.names.bytes();
  h.textsCount = builder.texts.entries.size();
  h.fileBytes = h.textsAt + builder.texts.bytes();
  out.resize(h.fileBytes);
  encodeHeader(h, out.data());
  if (n) std::memcpy(out.data() + h.masksAt, builder.masks.data(), 8 * n);
  for (size_t b = 0; b < blocks; ++b) {
    const size_t first = b * kB, count = std::min(kB, n - first);
    char* block = out.data() + columnsAt + b * kBlockBytes;
    std::memcpy(block + kOffsetsAt, builder.offsets.data() + first, 4 * count);
    std::memcpy(block + kLengthsAt, builder.lengths.data() + first, 2 * count);
    std::memcpy(block + kParentsAt, builder.parents.data() + first, 4 * count);
  }
  std::memcpy(out.data() + h.bucketsAt, bucketStarts.data(), 4 * (kBuckets + 1));
  if (!postings.empty()) std::memcpy(out.data() + h.postingsAt, postings.data(), postings.size());
  builder.names.writeTo(out.data() + h.namesAt);
  builder.texts.writeTo(out.data() + h.textsAt);
  return true;
}

// ---- VolumeIndex

uint64_t VolumeIndex::sizeMask(uint64_t floor) { return sizeBits(floor); }

uint64_t VolumeIndex::maskOf(std::string_view folded) {
  uint64_t mask = 0;
  forEachTrigram(folded, [&mask](uint32_t bucket) { mask |= maskBit(bucket); });
  return mask;
}

std::vector<bool> VolumeIndex::candidateBlocks(std::string_view folded) const {
  const size_t blocks = blockCount();
  std::vector<bool> result(blocks, true);
  if (folded.size() < 3) return result;
  std::vector<uint32_t> buckets;
  forEachTrigram(folded, [&buckets](uint32_t b) { buckets.push_back(b); });
  std::vector<bool> here(blocks);
  std::string postings;
  for (uint32_t b : buckets) {
    char range[8];
    if (whole_)
      std::memcpy(range, whole_ + bucketsAt_ + 4 * b, 8);
    else if (!file_.readAt(bucketsAt_ + 4 * b, range, 8))
      return std::vector<bool>(blocks, true);
    const uint64_t from = postingsAt_ + readAt<uint32_t>(range, 0);
    const uint64_t to = postingsAt_ + readAt<uint32_t>(range, 4);
    if (from > to || to > fileBytes_) return std::vector<bool>(blocks, true);
    postings.resize(to - from);
    if (whole_)
      std::memcpy(postings.data(), whole_ + from, to - from);
    else if (!file_.readAt(from, postings.data(), to - from))
      return std::vector<bool>(blocks, true);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(postings.data());
    if (postings.size() == bitmapBytes(blocks)) {
      for (size_t i = 0; i < blocks; ++i) result[i] = result[i] && (p[i / 8] >> (i % 8) & 1);
      continue;
    }
    std::fill(here.begin(), here.end(), false);
    uint64_t block = 0;
    for (size_t at = 0; at < postings.size();) {
      uint64_t delta = 0;
      for (int shift = 0; at < postings.size() && shift < 35; shift += 7) {
        unsigned char c = p[at++];
        delta |= uint64_t{c & 0x7fu} << shift;
        if (!(c & 0x80)) break;
      }
      block += delta;
      if (block < blocks) here[block] = true;
    }
    for (size_t i = 0; i < blocks; ++i) result[i] = result[i] && here[i];
  }
  return result;
}

char* VolumeIndex::Buffer::reserve(size_t n) {
  if (n > capacity) {
    bytes.reset(new char[n]);
    capacity = n;
  }
  return bytes.get();
}

bool VolumeIndex::loadMasks(size_t first, size_t last, bool all) {
  if (masks_ && masksFirst_ == 0 && masksLast_ == blockCount()) return true;
  if (all) {
    first = 0;
    last = blockCount();
  }
  last = std::min(last, blockCount());
  if (first >= last) return true;
  const uint64_t at = masksAt_ + 8 * kB * first;
  const size_t bytes =
      static_cast<size_t>(std::min<uint64_t>(8 * kB * (last - first), columnsAt_ - at));
  if (whole_) {
    masks_ = whole_ + at;
  } else {
    char* into = masksRead_.reserve(bytes);
    masks_ = nullptr;
    if (!file_.readAt(at, into, bytes)) return false;
    masks_ = into;
  }
  masksFirst_ = first;
  masksLast_ = last;
  return true;
}

const char* VolumeIndex::masks(size_t b) const { return masks_ + 8 * kB * (b - masksFirst_); }

bool VolumeIndex::loadColumns(const std::vector<bool>& wanted) {
  if (columns_) return true;
  const size_t blocks = std::min(wanted.size(), blockCount());
  const size_t count =
      static_cast<size_t>(std::count(wanted.begin(), wanted.begin() + blocks, true));
  columnSlot_.assign(blockCount(), UINT32_MAX);
  if (whole_ || count * 4 >= blocks) {
    // Most blocks: every one in one read.
    if (whole_) {
      columns_ = whole_ + columnsAt_;
      return true;
    }
    const size_t bytes = static_cast<size_t>(bucketsAt_ - columnsAt_);
    char* into = columnsRead_.reserve(bytes);
    if (!file_.readAt(columnsAt_, into, bytes)) return false;
    columns_ = into;
    return true;
  }
  char* into = columnsRead_.reserve(count * kBlockBytes);
  size_t used = 0;
  for (size_t first = 0; first < blocks;) {
    if (!wanted[first]) {
      ++first;
      continue;
    }
    size_t last = first + 1;
    while (last < blocks && wanted[last]) ++last;
    const size_t bytes = (last - first) * kBlockBytes;
    if (!file_.readAt(columnsAt_ + first * kBlockBytes, into + used, bytes)) return false;
    for (size_t b = first; b < last; ++b)
      columnSlot_[b] = static_cast<uint32_t>(used + (b - first) * kBlockBytes);
    used += bytes;
    first = last;
  }
  return true;
}

const char* VolumeIndex::columns(size_t i) {
  const size_t block = i / kB;
  if (columns_) return columns_ + block * kBlockBytes;
  if (block < columnSlot_.size() && columnSlot_[block] != UINT32_MAX)
    return columnsRead_.bytes.get() + columnSlot_[block];
  OneBlock* oldest = &oneBlocks_[0];
  for (OneBlock& one : oneBlocks_) {
    if (one.at == block) {
      one.used = ++oneBlockClock_;
      return one.bytes;
    }
    if (one.used < oldest->used) oldest = &one;
  }
  // A damaged file reads as entries of the root folder that hold every trigram.
  if (!file_.readAt(columnsAt_ + block * kBlockBytes, oldest->bytes, kBlockBytes))
    std::memset(oldest->bytes, 0xff, kBlockBytes);
  oldest->at = block;
  oldest->used = ++oneBlockClock_;
  return oldest->bytes;
}

uint64_t VolumeIndex::mask(size_t i) {
  const size_t block = i / kB;
  if (masks_ && block >= masksFirst_ && block < masksLast_) return maskIn(masks(block), i % kB);
  char bytes[8];
  if (i >= count_ || !file_.readAt(masksAt_ + 8 * i, bytes, 8)) return UINT64_MAX;
  return maskIn(bytes, 0);
}

uint32_t VolumeIndex::parent(size_t i) { return parentIn(columns(i), i % kB, i); }

bool VolumeIndex::KeptTexts::attach(const char* part, uint64_t bytes, size_t n) {
  if (keptBytes(n, 0) > bytes) return false;
  entries = part;
  starts = part + 4 * n;
  texts = part + 8 * n + 4;
  count = n;
  textBytes = bytes - keptBytes(n, 0);
  cursor = 0;
  return true;
}

bool VolumeIndex::KeptTexts::find(uint32_t entry, std::string_view& text) {
  auto at = [this](size_t k) { return readAt<uint32_t>(entries, 4 * k); };
  size_t k = cursor;
  if (k > count) k = 0;
  const bool after = k == 0 || at(k - 1) < entry;
  if (!after || (k < count && at(k) < entry)) {
    // Halving [0, k) when the entry lies before the last look, else (k, count).
    size_t low = after ? k + 1 : 0, high = after ? count : k;
    while (low < high) {
      const size_t mid = low + (high - low) / 2;
      if (at(mid) < entry)
        low = mid + 1;
      else
        high = mid;
    }
    k = low;
  }
  cursor = k;
  if (k >= count || at(k) != entry) return false;
  const uint32_t from = readAt<uint32_t>(starts, 4 * k), to = readAt<uint32_t>(starts, 4 * k + 4);
  if (from > to || to > textBytes) return false;  // damage: the volume file answers
  text = std::string_view(texts + from, to - from);
  return true;
}

bool VolumeIndex::loadKeptTexts() {
  if (kept_) return true;
  const char* bytes = nullptr;
  if (whole_) {
    bytes = whole_ + namesAt_;
  } else {
    const size_t n = static_cast<size_t>(fileBytes_ - namesAt_);
    char* into = keptRead_.reserve(n);
    if (!file_.readAt(namesAt_, into, n)) return false;
    bytes = into;
  }
  kept_ = names_.attach(bytes, textsAt_ - namesAt_, namesCount_) &&
          texts_.attach(bytes + (textsAt_ - namesAt_), fileBytes_ - textsAt_, textsCount_);
  return kept_;
}

std::string_view VolumeIndex::folderName(size_t i) {
  std::string_view name;
  if (kept_ && names_.find(static_cast<uint32_t>(i), name)) return name;
  parseEntryText(entryText(i), folder_);
  return folder_.name;
}

void VolumeIndex::planTexts(const std::vector<uint32_t>& entries) {
  const size_t steps = static_cast<size_t>(volume_.size() / kWindowStep) + 1;
  std::vector<uint32_t> counts(steps, 0);
  std::string_view kept;
  for (uint32_t i : entries) {
    if (kept_ && texts_.find(i, kept)) continue;
    const uint64_t at = readAt<uint32_t>(columns(i), kOffsetsAt + 4 * (i % kB));
    if (at < volume_.size()) ++counts[at / kWindowStep];
  }
  denseSteps_.assign(steps, false);
  for (size_t k = 0; k < steps; ++k) denseSteps_[k] = counts[k] >= kTextsPerWindow;
  planned_ = true;
}

std::string_view VolumeIndex::entryText(size_t i) {
  std::string_view kept;
  if (kept_ && texts_.find(static_cast<uint32_t>(i), kept)) return kept;
  const char* base = columns(i);
  const uint64_t at = readAt<uint32_t>(base, kOffsetsAt + 4 * (i % kB));
  const uint64_t length = readAt<uint16_t>(base, kLengthsAt + 2 * (i % kB));
  if (at + length > volume_.size()) return {};
  // Past a few texts by windows, unless a plan tells where texts are few.
  const bool windows =
      planned_ ? denseSteps_[at / kWindowStep] : ++textReads_ > kReadsBeforeWindows;
  if (windows) return windowText(at, length);
  entry_.resize(length);
  if (!volume_.readAt(at, entry_.data(), length)) return {};
  return entry_;
}

std::string_view VolumeIndex::windowText(uint64_t at, size_t length) {
  Window* oldest = &windows_[0];
  for (Window& w : windows_) {
    if (w.at != UINT64_MAX && at >= w.at && at + length <= w.at + w.bytes) {
      w.used = ++windowClock_;
      return std::string_view(
          windowBytes_.bytes.get() + (&w - windows_) * kWindowBytes + (at - w.at), length);
    }
    if (w.used < oldest->used) oldest = &w;
  }
  // A window starts at a step boundary and reaches past the next by more than any entry's text.
  char* bytes = windowBytes_.reserve(kWindows * kWindowBytes) + (oldest - windows_) * kWindowBytes;
  const uint64_t start = at / kWindowStep * kWindowStep;
  const size_t n = static_cast<size_t>(std::min<uint64_t>(kWindowBytes, volume_.size() - start));
  oldest->at = UINT64_MAX;
  if (!volume_.readAt(start, bytes, n)) return {};
  oldest->at = start;
  oldest->bytes = n;
  oldest->used = ++windowClock_;
  return std::string_view(bytes + (at - start), length);
}

bool VolumeIndex::adopt(const char* header, size_t fileBytes) {
  Header h;
  if (!decodeHeader(header, fileBytes, h)) return false;
  const FileStamp& s = volume_.stamp();
  if (h.volumeSize != s.size || h.writeTimeNs != s.writeTimeNs || h.inode != s.inode ||
      h.device != s.device)
    return false;
  count_ = h.entryCount;
  masksAt_ = h.masksAt;
  columnsAt_ = h.masksAt + 8 * h.entryCount;
  bucketsAt_ = h.bucketsAt;
  postingsAt_ = h.postingsAt;
  namesAt_ = h.namesAt;
  namesCount_ = h.namesCount;
  textsAt_ = h.textsAt;
  textsCount_ = h.textsCount;
  fileBytes_ = h.fileBytes;
  return true;
}

// ---- SearchIndex

std::string SearchIndex::folderFor(const std::string& homePath) {
  std::string root;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') {
    root = toStoredName(xdg);
  } else if (const char* home = std::getenv("HOME"); home && home[0]) {
    root = toStoredName(home) + "/.cache";
  } else {
    return {};
  }
  // Readable at a glance and unique: the database's name and a hash of its absolute path.
  std::string absolute = absolutePath(homePath);
  size_t slash = absolute.rfind('/');
  std::string name = absolute.substr(slash == std::string::npos ? 0 : slash + 1);
  char hash[24];
  std::snprintf(hash, sizeof hash, "%016llx",
                static_cast<unsigned long long>(fnv1a(absolute.data(), absolute.size())));
  return root + "/lanterfel/index/" + (name.empty() ? "root" : name) + "-" + hash;
}

std::string SearchIndex::indexPath(const FileStamp& stamp) const {
  char name[48];
  std::snprintf(name, sizeof name, "%llx-%llx.idx", static_cast<unsigned long long>(stamp.device),
                static_cast<unsigned long long>(stamp.inode));
  return folder_ + "/" + name;
}

void VolumeIndex::close() {
  volume_.close();
  file_.close();
  built_.clear();  // its memory is kept for the next build
  whole_ = masks_ = columns_ = nullptr;
  masksFirst_ = masksLast_ = 0;
  columnSlot_.clear();
  kept_ = false;
  names_ = texts_ = KeptTexts{};
  textReads_ = 0;
  planned_ = false;
  for (Window& w : windows_) w = Window{};
  for (OneBlock& one : oneBlocks_) one.at = SIZE_MAX;
  count_ = 0;
}

bool VolumeIndex::attach(const std::string& volumePath) {
  close();
  return volume_.open(volumePath);
}

bool SearchIndex::load(const std::string& volumePath, VolumeIndex& out) {
  if (folder_.empty() || !out.attach(volumePath)) return false;
  if (!out.file_.open(indexPath(out.volume_.stamp()))) return false;
  char header[kHeaderBytes];
  return out.file_.size() >= kHeaderBytes && out.file_.readAt(0, header, kHeaderBytes) &&
         out.adopt(header, out.file_.size());
}

bool SearchIndex::build(const std::string& volumePath, VolumeIndex& out,
                        const std::function<bool()>& keepGoing, IndexBuildListener* listener) {
  if (!out.attach(volumePath)) return false;
  const bool built = buildVolumeIndex(volumePath, out.volume_, out.built_, keepGoing, listener);
  // The volume reader opened the file by its path: the same version only if the path still has it.
  FileStamp now;
  if (!built || !fileStamp(volumePath, now) || !(now == out.volume_.stamp())) return false;
  if (!out.adopt(out.built_.data(), out.built_.size())) return false;
  out.whole_ = out.built_.data();
  out.columns_ = out.whole_ + out.columnsAt_;
  write(out.volume_.stamp(), out.built_);
  return true;
}

bool SearchIndex::open(const std::string& volumePath, VolumeIndex& out,
                       const std::function<bool()>& keepGoing, IndexBuildListener* listener) {
  return load(volumePath, out) || build(volumePath, out, keepGoing, listener);
}

void SearchIndex::forget(const std::string& volumePath) {
  FileStamp stamp;
  if (!folder_.empty() && fileStamp(volumePath, stamp)) removeFile(indexPath(stamp));
}

void SearchIndex::prune(const std::vector<FileStamp>& kept) {
  std::vector<std::string> keep;
  for (const FileStamp& stamp : kept) keep.push_back(indexPath(stamp));
  pruneCacheFiles(folder_, ".idx", keep);
}

bool SearchIndex::write(const FileStamp& stamp, const std::vector<char>& bytes) {
  if (folder_.empty() || *unwritable_) return false;
  const bool ok =
      writeCacheFile(folder_, indexPath(stamp), std::string_view(bytes.data(), bytes.size()));
  if (!ok && !unwritable_->exchange(true)) {
    std::fprintf(stderr, "velmor: the search index cannot be written in %s; searching without it\n",
                 toRealName(folder_).c_str());
  }
  return ok;
}

}  // namespace velmor
