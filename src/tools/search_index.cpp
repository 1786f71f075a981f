// The index file: a header (stamp, counts, where each part starts, a checksum of the header), the
// trigram mask of every entry, the blocks of the other entry columns (for each block of 128
// entries: text offsets, text lengths, parents; one read fetches a block whole), 65,537 bucket
// starts and the postings: for
// each trigram bucket the blocks that hold it, as growing block numbers in variable-length deltas.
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
#include "tools/cache_files.h"
#include "tools/volume_reader.h"

namespace velmor {

namespace {

constexpr char kMagic[8] = {'V', 'L', 'M', 'R', 'I', 'D', 'X', '\n'};
constexpr uint32_t kVersion = 3;
constexpr size_t kBuckets = 65536;
constexpr size_t kHeaderBytes = 96;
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
  uint64_t masksAt = 0, bucketsAt = 0, postingsAt = 0, fileBytes = 0;
};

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
  putAt(out, 80, h.fileBytes);
  putAt(out, 88, fnv1a(out, 88));
}

bool decodeHeader(const char* data, size_t size, Header& h) {
  if (size < kHeaderBytes || std::memcmp(data, kMagic, 8) != 0) return false;
  if (readAt<uint64_t>(data, 88) != fnv1a(data, 88)) return false;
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
  h.fileBytes = readAt<uint64_t>(data, 80);
  if (h.version != kVersion || h.blockEntries != VolumeIndex::kBlockEntries || h.fileBytes != size)
    return false;
  // The parts follow one another in this order, each whole inside the file.
  const uint64_t blocks = (h.entryCount + kB - 1) / kB;
  return h.entryCount <= size && h.masksAt == kHeaderBytes &&
         h.bucketsAt == h.masksAt + 8 * h.entryCount + kBlockBytes * blocks &&
         h.postingsAt == h.bucketsAt + 4 * (kBuckets + 1) && h.postingsAt <= size;
}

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

// Gathers the entries of a volume in walk order, the trigram mask of each, and the trigram buckets
// of each block. Its buffers are kept from one volume to the next.
class Builder {
public:
  bool run(VolumeReader& reader, const std::function<bool()>& keepGoing) {
    reader_ = &reader;
    keepGoing_ = &keepGoing;
    offsets.clear();
    parents.clear();
    lengths.clear();
    masks.clear();
    pairs.clear();
    tooLarge = false;
    std::string folder = "\\";
    if (list(folder, VolumeIndex::kNoParent) != 0) return false;
    finishBlock();
    return true;
  }

  std::vector<uint32_t> offsets, parents;
  std::vector<uint16_t> lengths;
  std::vector<uint64_t> masks;
  std::vector<uint64_t> pairs;  // bucket << 32 | block, in block order
  bool tooLarge = false;

private:
  // The volume reader refuses folders nested deeper than real media go, as it does for the walk.
  int list(std::string& folder, uint32_t parent) {
    return reader_->listFolder(folder, [&](const EntryRecord& entry) {
      const uint64_t at = reader_->entryOffset();
      if (at > UINT32_MAX) {
        tooLarge = true;
        return 1;
      }
      const uint32_t self = static_cast<uint32_t>(offsets.size());
      offsets.push_back(static_cast<uint32_t>(at));
      lengths.push_back(static_cast<uint16_t>(reader_->entryLength()));
      parents.push_back(parent);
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

  void addBucket(uint32_t bucket) {
    mask_ |= maskBit(bucket);
    uint64_t& word = seen_[bucket / 64];
    const uint64_t bit = uint64_t{1} << (bucket % 64);
    if (word & bit) return;
    word |= bit;
    touched_.push_back(bucket);
  }

  void finishBlock() {
    const uint64_t block =
        (offsets.size() + VolumeIndex::kBlockEntries - 1) / VolumeIndex::kBlockEntries - 1;
    for (uint32_t bucket : touched_) {
      pairs.push_back(uint64_t{bucket} << 32 | block);
      seen_[bucket / 64] = 0;
    }
    touched_.clear();
  }

  VolumeReader* reader_ = nullptr;
  const std::function<bool()>* keepGoing_ = nullptr;
  uint64_t mask_ = 0;
  std::string folded_, real_;
  std::vector<uint64_t> seen_ = std::vector<uint64_t>(kBuckets / 64);
  std::vector<uint32_t> touched_;
};

}  // namespace

std::vector<char> buildVolumeIndex(const std::string& volumePath, const StampedFile& volume,
                                   const std::function<bool()>& keepGoing) {
  VolumeReader reader;
  if (volume.size() > UINT32_MAX || !reader.open(volumePath)) return {};
  thread_local Builder builder;  // kept from one volume to the next
  if (!builder.run(reader, keepGoing) || builder.tooLarge) return {};

  // The postings, bucket by bucket: a counting sort of the pairs keeps each bucket's blocks in
  // growing order.
  const size_t n = builder.offsets.size();
  const size_t blocks = (n + kB - 1) / kB;
  std::vector<uint32_t> starts(kBuckets + 1, 0);
  for (uint64_t pair : builder.pairs) ++starts[(pair >> 32) + 1];
  for (size_t b = 0; b < kBuckets; ++b) starts[b + 1] += starts[b];
  std::vector<uint32_t> sorted(builder.pairs.size());
  {
    std::vector<uint32_t> fill(starts.begin(), starts.end() - 1);
    for (uint64_t pair : builder.pairs) sorted[fill[pair >> 32]++] = static_cast<uint32_t>(pair);
  }
  std::vector<char> postings;
  postings.reserve(sorted.size() + sorted.size() / 4);
  std::vector<uint32_t> bucketStarts(kBuckets + 1, 0);
  for (size_t b = 0; b < kBuckets; ++b) {
    bucketStarts[b] = static_cast<uint32_t>(postings.size());
    uint32_t previous = 0;
    for (uint32_t i = starts[b]; i < starts[b + 1]; ++i) {
      appendVarint(postings, sorted[i] - previous);
      previous = sorted[i];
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
  h.fileBytes = h.postingsAt + postings.size();
  std::vector<char> out(h.fileBytes);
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
  return out;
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
    std::fill(here.begin(), here.end(), false);
    uint64_t block = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(postings.data());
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
  if (block != oneBlockAt_) {
    // A damaged file reads as entries of the root folder that hold every trigram.
    if (!file_.readAt(columnsAt_ + block * kBlockBytes, oneBlock_, kBlockBytes))
      std::memset(oneBlock_, 0xff, kBlockBytes);
    oneBlockAt_ = block;
  }
  return oneBlock_;
}

uint64_t VolumeIndex::mask(size_t i) {
  const size_t block = i / kB;
  if (masks_ && block >= masksFirst_ && block < masksLast_) return maskIn(masks(block), i % kB);
  char bytes[8];
  if (i >= count_ || !file_.readAt(masksAt_ + 8 * i, bytes, 8)) return UINT64_MAX;
  return maskIn(bytes, 0);
}

uint32_t VolumeIndex::parent(size_t i) { return parentIn(columns(i), i % kB, i); }

void VolumeIndex::planTexts(const std::vector<uint32_t>& entries) {
  const size_t steps = static_cast<size_t>(volume_.size() / kWindowStep) + 1;
  std::vector<uint32_t> counts(steps, 0);
  for (uint32_t i : entries) {
    const uint64_t at = readAt<uint32_t>(columns(i), kOffsetsAt + 4 * (i % kB));
    if (at < volume_.size()) ++counts[at / kWindowStep];
  }
  denseSteps_.assign(steps, false);
  for (size_t k = 0; k < steps; ++k) denseSteps_[k] = counts[k] >= kTextsPerWindow;
  planned_ = true;
}

std::string_view VolumeIndex::entryText(size_t i) {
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
  std::vector<char>().swap(built_);
  whole_ = masks_ = columns_ = nullptr;
  masksFirst_ = masksLast_ = 0;
  columnSlot_.clear();
  textReads_ = 0;
  planned_ = false;
  for (Window& w : windows_) w = Window{};
  oneBlockAt_ = SIZE_MAX;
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
                        const std::function<bool()>& keepGoing) {
  if (!out.attach(volumePath)) return false;
  out.built_ = buildVolumeIndex(volumePath, out.volume_, keepGoing);
  // The volume reader opened the file by its path: the same version only if the path still has it.
  FileStamp now;
  if (out.built_.empty() || !fileStamp(volumePath, now) || !(now == out.volume_.stamp()))
    return false;
  if (!out.adopt(out.built_.data(), out.built_.size())) return false;
  out.whole_ = out.built_.data();
  out.columns_ = out.whole_ + out.columnsAt_;
  write(out.volume_.stamp(), out.built_);
  return true;
}

bool SearchIndex::open(const std::string& volumePath, VolumeIndex& out,
                       const std::function<bool()>& keepGoing) {
  return load(volumePath, out) || build(volumePath, out, keepGoing);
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
