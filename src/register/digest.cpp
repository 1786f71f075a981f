// CRC-32 through libdeflate (carry-less multiply) and the buffered file reading around it.
#include "register/digest.h"

#include <algorithm>
#include <cstring>
#include <libdeflate.h>
#include <new>
#include <optional>

#include "platform/file_reader.h"

namespace velmor {

uint32_t crc32Update(uint32_t crc, const void* data, size_t size) {
  return libdeflate_crc32(crc, data, size);
}

FileBuffer::FileBuffer(size_t wishedSize) {
  // A wish of 1000000 is tried as 1000000, 500000 and so on down to 7812; the next half, 3906, is
  // below the minimum. A wish of 0 allocates nothing.
  for (size_t size = wishedSize; size >= kMinFileBuffer; size /= 2) {
    block_.reset(new (std::nothrow) unsigned char[size]);
    if (block_) {
      size_ = size;
      return;
    }
  }
}

int fileDigest(uint32_t& digestOut, const std::string& path, FileBuffer* buffer,
               const ReadProgress& progress) {
  FileReader file;
  if (!file.open(path)) return 0;
  return fileDigest(digestOut, file, buffer, progress);
}

int fileDigest(uint32_t& digestOut, FileReader& file, FileBuffer* buffer,
               const ReadProgress& progress) {
  if (!file.isOpen()) return 0;
  std::optional<FileBuffer> own;
  // Declared outside the if so that a buffer made here lives until the function returns.
  if (!buffer) buffer = &own.emplace(kDefaultFileBlock);
  if (!buffer->valid()) return 0;

  const size_t block = buffer->size();
  uint32_t crc = 0;
  uint64_t offset = 0;
  for (;;) {
    if (progress) {
      if (int stop = progress(offset)) {
        digestOut = crc;
        return stop;
      }
    }
    int64_t got = file.read(buffer->data(), block);
    if (got > 0) crc = crc32Update(crc, buffer->data(), static_cast<size_t>(got));
    offset += block;
    // Anything but a full block ends the loop, a negative result included. With 1000000-byte
    // blocks a file of 2500000 bytes ends on its third read, after progress saw 0, 1000000 and
    // 2000000.
    if (got != static_cast<int64_t>(block)) break;
  }
  // A file that could not be read to its end has no digest: a part's CRC would pass for one.
  digestOut = file.error() != 0 ? 0 : crc;
  return 0;
}

bool compareFileContents(const std::string& pathA, const std::string& pathB, FileBuffer* bufferA,
                         FileBuffer* bufferB, const ReadProgress& progress) {
  FileReader a, b;
  bool openA = a.open(pathA);
  bool openB = b.open(pathB);
  size_t chunk = kDefaultFileBlock;
  if (bufferA) chunk = std::min(chunk, bufferA->size());
  if (bufferB) chunk = std::min(chunk, bufferB->size());
  std::optional<FileBuffer> ownA, ownB;
  if (!bufferA) bufferA = &ownA.emplace(chunk);
  if (!bufferB) bufferB = &ownB.emplace(chunk);
  if (!bufferA->valid() || !bufferB->valid() || !openA || !openB) return false;
  // A buffer made above may have come out smaller than asked, so the block is lowered again to fit
  // both. The validity test has to come first, since a buffer without a block has size 0.
  chunk = std::min({chunk, bufferA->size(), bufferB->size()});
  // Files of different sizes cannot hold the same bytes; no need to read them.
  if (a.size() != b.size()) return false;

  uint64_t offset = 0;
  for (;;) {
    if (progress && progress(offset) != 0) return false;
    int64_t gotA = a.read(bufferA->data(), chunk);
    int64_t gotB = b.read(bufferB->data(), chunk);
    // Two failed reads could give equal negative results, so equality alone is not enough to go
    // on.
    if (gotA != gotB || gotA < 0) return false;
    // Both files ended together with every earlier block equal; two empty files are equal too.
    if (gotA == 0) return true;
    if (std::memcmp(bufferA->data(), bufferB->data(), static_cast<size_t>(gotA)) != 0) return false;
    offset += chunk;
  }
}

}  // namespace velmor
