// The catalogue's one check sum, CRC-32 (IEEE 802.3, as zlib computes it), over buffers and over
// the contents of files, and the byte-by-byte comparison of two files. Registration stores a file's
// digest in its entry line; the compare engine uses both file operations; the floppy image archive
// uses the buffer form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/file_reader.h"

namespace velmor {

// Continues a CRC-32 over more bytes: start with crc 0 (the digest of nothing); the result of each
// call is the digest of everything fed so far and is what the next call continues from.
uint32_t crc32Update(uint32_t crc, const void* data, size_t size);
inline uint32_t crc32Of(const void* data, size_t size) { return crc32Update(0, data, size); }

// Block size of a file operation given no buffer; decimal, as the progress offsets show it.
constexpr size_t kDefaultFileBlock = 1000000;
constexpr size_t kMinFileBuffer = 4096;

// A work buffer for the file operations. Allocation is tried at the wished size and, while it
// fails, at half of it, as long as the size stays at least kMinFileBuffer; a wish below that, or no
// success, leaves the buffer without a block (valid() false) and the operations then read nothing.
class FileBuffer {
public:
  explicit FileBuffer(size_t wishedSize = kDefaultFileBlock);
  bool valid() const { return block_ != nullptr; }
  size_t size() const { return size_; }
  unsigned char* data() { return block_.get(); }

private:
  std::unique_ptr<unsigned char[]> block_;
  size_t size_ = 0;
};

// Progress of a file operation: called before each read with the count of bytes requested so far
// (a multiple of the block size). A non-zero answer stops the operation. May be empty.
using ReadProgress = std::function<int(uint64_t requestedSoFar)>;

// Computes the CRC-32 of the whole file at path (stored form) into digestOut and returns 0, or
// returns the progress callback's non-zero answer when it stopped the reading (digestOut then holds
// the digest of the bytes read so far, which callers discard). A file that cannot be opened
// (missing, vanished since it was listed, a folder, a link, a fifo, a device) or a buffer without a
// block returns 0 and leaves digestOut untouched: callers preset it to 0. A read error ends the
// file there and gives the digest 0 (none); the reader's error() then tells why. buffer may be
// null: a kDefaultFileBlock buffer is then made for the call.
int fileDigest(uint32_t& digestOut, const std::string& path, FileBuffer* buffer,
               const ReadProgress& progress);
// The same over a file the caller opened (a walk opens it inside the folder it holds open); reads
// from the reader's position to its end. A closed reader is a file that cannot be opened.
int fileDigest(uint32_t& digestOut, FileReader& file, FileBuffer* buffer,
               const ReadProgress& progress);

// True when both files (stored form) open and hold exactly the same bytes; false when they differ,
// when either cannot be opened, when a buffer has no block, or when the callback stopped the work.
// The block is kDefaultFileBlock, lowered to the size of a smaller given buffer; null buffers are
// made for the call.
bool compareFileContents(const std::string& pathA, const std::string& pathB, FileBuffer* bufferA,
                         FileBuffer* bufferB, const ReadProgress& progress);

}  // namespace velmor
