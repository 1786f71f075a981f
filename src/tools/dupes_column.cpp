// The column file: a header (stamp, counts, the index sample, where each part starts, a checksum
// of the body and one of the header), then the sizes as variable-length differences, the CRC-32s
// (four bytes each, only for a volume registered with digests), the name tags (two bytes each)
// and the entry numbers packed in `bits` bits each. Every part is checked against the file
// before use.
#include "tools/dupes_column.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "platform/block_file.h"
#include "platform/fs.h"
#include "platform/text.h"
#include "store/volume_doc.h"
#include "tools/cache_files.h"

namespace velmor {

namespace {

constexpr char kMagic[8] = {'V', 'L', 'M', 'R', 'D', 'U', 'P', '\n'};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderBytes = 112;
constexpr uint32_t kFlagDigests = 1;
constexpr uint64_t kFnvBasis = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

struct Header {
  uint32_t version = kVersion;
  uint32_t flags = 0;
  FileStamp stamp;
  uint64_t entryCount = 0, fileCount = 0, sample = 0, sizesBytes = 0;
  uint32_t bits = 0;
  uint64_t fileBytes = 0, bodySum = 0;
};

// A checksum of the body eight bytes at a time: a whole catalogue's columns in milliseconds.
uint64_t bodySum(const char* p, size_t n) {
  uint64_t h = 0x9e3779b97f4a7c15ull ^ n;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    h = (h ^ readAt<uint64_t>(p, i)) * kFnvPrime;
    h ^= h >> 29;
  }
  for (; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * kFnvPrime;
  return h;
}

void encodeHeader(const Header& h, std::vector<char>& out) {
  std::memcpy(out.data(), kMagic, 8);
  putAt(out.data(), 8, h.version);
  putAt(out.data(), 12, h.flags);
  putAt(out.data(), 16, h.stamp.size);
  putAt(out.data(), 24, h.stamp.writeTimeNs);
  putAt(out.data(), 32, h.stamp.inode);
  putAt(out.data(), 40, h.stamp.device);
  putAt(out.data(), 48, h.entryCount);
  putAt(out.data(), 56, h.fileCount);
  putAt(out.data(), 64, h.sample);
  putAt(out.data(), 72, h.sizesBytes);
  putAt(out.data(), 80, h.bits);
  putAt(out.data(), 84, uint32_t{0});
  putAt(out.data(), 88, h.fileBytes);
  putAt(out.data(), 96, h.bodySum);
  putAt(out.data(), 104, fnv1a(out.data(), 104));
}

bool decodeHeader(const char* data, size_t size, Header& h) {
  if (size < kHeaderBytes || std::memcmp(data, kMagic, 8) != 0) return false;
  if (readAt<uint64_t>(data, 104) != fnv1a(data, 104)) return false;
  h.version = readAt<uint32_t>(data, 8);
  h.flags = readAt<uint32_t>(data, 12);
  h.stamp.size = readAt<uint64_t>(data, 16);
  h.stamp.writeTimeNs = readAt<int64_t>(data, 24);
  h.stamp.inode = readAt<uint64_t>(data, 32);
  h.stamp.device = readAt<uint64_t>(data, 40);
  h.entryCount = readAt<uint64_t>(data, 48);
  h.fileCount = readAt<uint64_t>(data, 56);
  h.sample = readAt<uint64_t>(data, 64);
  h.sizesBytes = readAt<uint64_t>(data, 72);
  h.bits = readAt<uint32_t>(data, 80);
  h.fileBytes = readAt<uint64_t>(data, 88);
  h.bodySum = readAt<uint64_t>(data, 96);
  return h.version == kVersion && h.fileBytes == size;
}

uint32_t bitsFor(uint64_t entryCount) {
  return entryCount <= 2 ? 1 : static_cast<uint32_t>(std::bit_width(entryCount - 1));
}

// Bytes of n numbers of `bits` bits, with room for the eight-byte reads of the last one.
uint64_t packedBytes(uint64_t n, uint32_t bits) { return (n * bits + 7) / 8 + 8; }

// A sample of the index the column numbers entries of: its entry count and, at 64 places, the
// entry's parent and text. An index made again differently (another walk) samples otherwise.
uint64_t sampleOf(VolumeIndex& index) {
  const size_t n = index.entryCount();
  uint64_t h = kFnvBasis ^ n;
  const size_t step = n / 64 + 1;
  for (size_t i = 0; i < n; i += step) {
    h = (h ^ index.parent(i)) * kFnvPrime;
    for (char c : index.entryText(i)) h = (h ^ static_cast<unsigned char>(c)) * kFnvPrime;
  }
  return h;
}

// The entry reader's reading of a number field: blanks, an optional 0x, hexadecimal digits up to
// the first other byte; nothing gives 0.
uint64_t hexField(const char* p, const char* end) {
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && hexDigitValue(p[2]) >= 0)
    p += 2;
  uint64_t v = 0;
  for (; p < end; ++p) {
    int d = hexDigitValue(*p);
    if (d < 0) break;
    v = (v << 4) | static_cast<uint64_t>(d);
  }
  return v;
}

struct EntryFields {
  std::string_view name;  // stored form, as written
  uint64_t size = 0;
  uint32_t attributes = 0, digest = 0;
};

// Fields 0 to 6 of an entry text, as parseEntryValue reads them.
void readFields(std::string_view text, EntryFields& out) {
  const char* p = text.data();
  const char* end = p + text.size();
  const char* colon = static_cast<const char*>(std::memchr(p, ':', text.size()));
  if (!colon) colon = end;
  out.name = std::string_view(p, static_cast<size_t>(colon - p));
  const char* starts[7];
  const char* ends[7];
  starts[0] = p;
  ends[0] = colon;
  p = colon;
  for (int f = 1; f < 7; ++f) {
    if (p < end) ++p;  // past the colon
    starts[f] = p;
    while (p < end && *p != ':') ++p;
    ends[f] = p;
  }
  out.size = hexField(starts[1], ends[1]);
  out.attributes = static_cast<uint32_t>(hexField(starts[5], ends[5]));
  out.digest = static_cast<uint32_t>(hexField(starts[6], ends[6]));
}

uint16_t tagOfHash(uint64_t h) {
  return static_cast<uint16_t>(h ^ (h >> 16) ^ (h >> 32) ^ (h >> 48));
}

}  // namespace

// ---- DupesNameKey

uint16_t DupesNameKey::tag(std::string_view storedName) {
  // ASCII without escapes folds byte by byte, as the search's folding does.
  if (storedName.size() <= kMaxNameBytes) {
    uint64_t h = kFnvBasis;
    unsigned char odd = 0;
    for (char ch : storedName) {
      unsigned char c = static_cast<unsigned char>(ch);
      odd |= static_cast<unsigned char>((c & 0x80) | (c == '|'));
      if (c >= 'A' && c <= 'Z') c += 32;
      h = (h ^ c) * kFnvPrime;
    }
    if (!odd) return tagOfHash(h);
  }
  return tagOfFolded(folded(storedName));
}

const std::string& DupesNameKey::folded(std::string_view storedName) {
  record_.name.clear();
  parseEntryText(storedName, record_);  // the name field alone: the cap of the entry reader
  foldCaseInto(toRealName(record_.name), folded_);
  return folded_;
}

uint16_t DupesNameKey::tagOfFolded(std::string_view folded) {
  uint64_t h = kFnvBasis;
  for (char ch : folded) h = (h ^ static_cast<unsigned char>(ch)) * kFnvPrime;
  return tagOfHash(h);
}

// ---- building

namespace {

// Sorts rows by size, rows of equal size staying in entry order: a byte of the size at a time
// from the lowest (a stable counting pass each), skipping the bytes all sizes share.
void sortBySize(std::vector<DupesRow>& rows) {
  if (rows.size() < 2) return;
  uint64_t differ = 0;
  for (const DupesRow& r : rows) differ |= r.size ^ rows[0].size;
  thread_local std::vector<DupesRow> into;  // kept: memory met again costs no page faults
  into.resize(rows.size());
  for (uint32_t shift = 0; shift < 64; shift += 8) {
    if (((differ >> shift) & 0xff) == 0) continue;
    size_t starts[257] = {};
    for (const DupesRow& r : rows) ++starts[((r.size >> shift) & 0xff) + 1];
    for (size_t d = 0; d < 256; ++d) starts[d + 1] += starts[d];
    for (const DupesRow& r : rows) into[starts[(r.size >> shift) & 0xff]++] = r;
    rows.swap(into);
  }
}

// The column bytes of these rows (in entry order, sorted by size here) of an index, into out.
void columnOf(std::vector<DupesRow>& rows, VolumeIndex& index, bool withDigests,
              std::vector<char>& out) {
  sortBySize(rows);
  std::vector<char> sizes;
  sizes.reserve(rows.size() + rows.size() / 4);
  uint64_t previous = 0;
  for (const DupesRow& r : rows) {
    uint64_t v = r.size - previous;
    previous = r.size;
    while (v >= 0x80) {
      sizes.push_back(static_cast<char>((v & 0x7f) | 0x80));
      v >>= 7;
    }
    sizes.push_back(static_cast<char>(v));
  }
  const size_t n = index.entryCount();
  Header h;
  h.flags = withDigests ? kFlagDigests : 0;
  h.stamp = index.stamp();
  h.entryCount = n;
  h.fileCount = rows.size();
  h.sample = sampleOf(index);
  h.sizesBytes = sizes.size();
  h.bits = bitsFor(n);
  const uint64_t m = rows.size();
  const uint64_t digestsAt = kHeaderBytes + sizes.size();
  const uint64_t namesAt = digestsAt + (withDigests ? 4 * m : 0);
  const uint64_t entriesAt = namesAt + 2 * m;
  h.fileBytes = entriesAt + packedBytes(m, h.bits);
  out.assign(h.fileBytes, 0);
  if (!sizes.empty()) std::memcpy(out.data() + kHeaderBytes, sizes.data(), sizes.size());
  for (uint64_t k = 0; k < m; ++k) {
    if (withDigests) putAt(out.data(), digestsAt + 4 * k, rows[k].digest);
    putAt(out.data(), namesAt + 2 * k, rows[k].tag);
    const uint64_t bit = k * h.bits;
    const uint64_t at = entriesAt + bit / 8;
    putAt(out.data(), at,
          readAt<uint64_t>(out.data(), at) | (uint64_t{rows[k].entry} << (bit % 8)));
  }
  h.bodySum = bodySum(out.data() + kHeaderBytes, out.size() - kHeaderBytes);
  encodeHeader(h, out);
}

}  // namespace

bool buildDupesColumn(VolumeIndex& index, bool withDigests, std::vector<char>& out,
                      const std::function<bool()>& keepGoing) {
  out.clear();
  const size_t n = index.entryCount();
  if (n > UINT32_MAX) return false;
  std::vector<DupesRow> rows;
  EntryFields fields;
  DupesNameKey key;
  for (size_t i = 0; i < n; ++i) {
    if ((i & 4095) == 4095 && keepGoing && !keepGoing()) return false;
    readFields(index.entryText(i), fields);
    if ((fields.attributes & kAttrFolder) || fields.size == 0) continue;
    rows.push_back(
        DupesRow{fields.size, static_cast<uint32_t>(i), fields.digest, key.tag(fields.name)});
  }
  columnOf(rows, index, withDigests, out);
  return true;
}

// ---- DupesGatherer

void DupesGatherer::buildStarted(const FileStamp& volume) {
  stamp_ = volume;
  entries_ = 0;
  rows_.clear();
}

void DupesGatherer::entryMet(uint32_t entry, const EntryRecord& record) {
  ++entries_;
  if (record.isFolder() || record.size == 0) return;
  rows_.push_back(DupesRow{record.size, entry, record.digest, key_.tag(record.name)});
}

bool DupesGatherer::makeColumn(VolumeIndex& index, bool withDigests, std::vector<char>& out) {
  const bool whole = entries_ != 0 && entries_ == index.entryCount() && stamp_ == index.stamp();
  if (whole) columnOf(rows_, index, withDigests, out);
  rows_.clear();  // its memory is kept for the next volume
  entries_ = 0;
  return whole;
}

// ---- DupesColumn

bool DupesColumn::adopt() {
  Header h;
  if (!decodeHeader(data_, size_, h)) return false;
  const uint64_t m = h.fileCount;
  if (h.bits == 0 || h.bits > 32 || m > size_ || h.sizesBytes > size_) return false;
  sizesAt_ = kHeaderBytes;
  digestsAt_ = sizesAt_ + h.sizesBytes;
  digests_ = (h.flags & kFlagDigests) != 0;
  namesAt_ = digestsAt_ + (digests_ ? 4 * m : 0);
  entriesAt_ = namesAt_ + 2 * m;
  if (entriesAt_ + packedBytes(m, h.bits) != size_) return false;
  if (bodySum(data_ + kHeaderBytes, size_ - kHeaderBytes) != h.bodySum) return false;
  count_ = m;
  bits_ = h.bits;
  stamp_ = h.stamp;
  return true;
}

namespace {

// The variable-length number at `at` (moved past it), never reading at or past `end`.
inline uint64_t readVarint(const unsigned char* p, uint64_t& at, uint64_t end) {
  uint64_t v = 0;
  for (int shift = 0; at < end && shift < 64; shift += 7) {
    const unsigned char c = p[at++];
    v |= uint64_t{c & 0x7fu} << shift;
    if (!(c & 0x80)) break;
  }
  return v;
}

}  // namespace

std::vector<uint64_t> DupesColumn::sizesEvery(size_t every) const {
  std::vector<uint64_t> marks;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(data_);
  uint64_t at = sizesAt_, size = 0;
  for (size_t k = 0; k < count_; ++k) {
    size += readVarint(p, at, digestsAt_);
    if (k % every == 0) marks.push_back(size);
  }
  return marks;
}

void DupesCursor::load() {
  const DupesColumn& c = *column_;
  if (k_ >= c.count_) return;
  if (k_ == 0) at_ = c.sizesAt_;
  file_.size += readVarint(reinterpret_cast<const unsigned char*>(c.data_), at_, c.digestsAt_);
  file_.digest = c.digests_ ? readAt<uint32_t>(c.data_, c.digestsAt_ + 4 * k_) : 0;
  file_.nameTag = readAt<uint16_t>(c.data_, c.namesAt_ + 2 * k_);
  const uint64_t bit = k_ * c.bits_;
  const uint64_t mask = c.bits_ == 32 ? UINT32_MAX : (uint64_t{1} << c.bits_) - 1;
  file_.entry = static_cast<uint32_t>(
      (readAt<uint64_t>(c.data_, c.entriesAt_ + bit / 8) >> (bit % 8)) & mask);
}

void DupesColumn::close() {
  file_.close();
  built_.clear();  // its memory is kept for the next column
  data_ = nullptr;
  size_ = count_ = 0;
}

// ---- DupesColumns

std::string DupesColumns::columnPath(const FileStamp& stamp) const {
  char name[48];
  std::snprintf(name, sizeof name, "%llx-%llx.dup", static_cast<unsigned long long>(stamp.device),
                static_cast<unsigned long long>(stamp.inode));
  return folder_ + "/" + name;
}

bool DupesColumns::load(VolumeIndex& index, DupesColumn& out) {
  out.close();
  if (folder_.empty() || !out.file_.open(columnPath(index.stamp())) ||
      !(out.data_ = out.file_.map())) {
    out.close();
    return false;
  }
  out.size_ = out.file_.size();
  Header h;
  if (!out.adopt() || !decodeHeader(out.data_, out.size_, h) || !(h.stamp == index.stamp()) ||
      h.entryCount != index.entryCount() || h.sample != sampleOf(index)) {
    out.close();
    return false;
  }
  return true;
}

bool DupesColumns::current(VolumeIndex& index) {
  DupesColumn column;
  return load(index, column);
}

bool DupesColumns::open(const std::string& volumePath, VolumeIndex& index, DupesColumn& out,
                        const std::function<bool()>& keepGoing, bool quiet) {
  return load(index, out) || rebuild(volumePath, index, out, keepGoing, quiet);
}

bool DupesColumns::rebuild(const std::string& volumePath, VolumeIndex& index, DupesColumn& out,
                           const std::function<bool()>& keepGoing, bool quiet) {
  out.close();
  // The header is read by path: it belongs to the indexed version only if the path still has it.
  VolumeDoc header;
  header.readHeader(volumePath);
  FileStamp now;
  const bool sameVersion = fileStamp(volumePath, now) && now == index.stamp();
  const bool withDigests = header.digestType == 1;
  if (!gatherer_.makeColumn(index, withDigests, out.built_) &&
      !buildDupesColumn(index, withDigests, out.built_, keepGoing))
    out.built_.clear();
  out.data_ = out.built_.data();
  out.size_ = out.built_.size();
  if (out.built_.empty() || !out.adopt()) {
    out.close();
    return false;
  }
  if (sameVersion) write(index.stamp(), out.built_, quiet);
  return true;
}

void DupesColumns::prune(const std::vector<FileStamp>& kept) {
  std::vector<std::string> keep;
  for (const FileStamp& stamp : kept) keep.push_back(columnPath(stamp));
  pruneCacheFiles(folder_, ".dup", keep);
}

bool DupesColumns::write(const FileStamp& stamp, const std::vector<char>& bytes, bool quiet) {
  if (folder_.empty() || *unwritable_) return false;
  const bool ok =
      writeCacheFile(folder_, columnPath(stamp), std::string_view(bytes.data(), bytes.size()));
  if (!ok && !unwritable_->exchange(true)) {
    if (!quiet)
      std::fprintf(
          stderr,
          "velmor: the duplicates cache cannot be written in %s; reading the volume files\n",
          toRealName(folder_).c_str());
  }
  return ok;
}

}  // namespace velmor
