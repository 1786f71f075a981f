// RawDisk: the medium a floppy image is taken from or written to, moved in whole-sector transfers
// of a size chosen for about twenty steps per medium. Also the medium-type table: the value stored
// by name in the ARCHIVE key media_type and shown by its display text. The type of a medium follows
// from its size and sector size (and, for a floppy drive, from what the driver reports).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/raw_device.h"
#include "platform/status.h"
#include "store/volume_file.h"

namespace velmor {

// The display text of a medium type ("1.44MB 512 3.5\" FD"); "Unknown" outside the table.
const char* mediumDisplayText(MediumType mediumType);

// A standard floppy format: its type and geometry.
struct FloppyFormat {
  MediumType mediumType;
  uint32_t cylinders, heads, sectorsPerTrack, bytesPerSector;
  uint64_t bytes() const { return uint64_t(cylinders) * heads * sectorsPerTrack * bytesPerSector; }
};

// The format of a medium of this size; sectorSize 0 takes any sector size (an image file does not
// tell), preferring 512 bytes. nullptr when no format has that size.
const FloppyFormat* floppyFormatOf(uint64_t totalBytes, uint32_t sectorSize);

// The transfer size for a medium: about a twentieth of it, whole tracks doubled, at most
// 1,000,000 bytes, a whole number of sectors (a 1.44 MB diskette moves in 20 transfers of 73,728).
size_t transferSizeFor(uint64_t totalBytes, uint32_t sectorsPerTrack, uint32_t bytesPerSector);

class RawDisk {
public:
  // Opens the medium (a block device, the medium root of one, or an image file; stored form),
  // works out its type and the transfer size and allocates the transfer block (halving the size
  // while allocation fails). SourceUnavailable on failure (everything released; error() tells).
  Status openMedium(const std::string& path, RawAccess access);
  // The next transfer into block(): the count read, 0 at the end of the medium or on a read error.
  size_t readChunk();
  // Writes n bytes (whole sectors) from block(); the count written, 0 on failure.
  size_t writeChunk(size_t n);
  // Forces written data onto the medium; false when it could not be written.
  bool flush() { return device_.flush(); }
  void closeMedium();

  uint64_t totalBytes() const { return total_; }
  MediumType mediaType() const { return mediaType_; }
  size_t transferSize() const { return transfer_; }
  char* block() { return block_.get(); }
  int error() const { return device_.error(); }

private:
  RawDevice device_;
  uint64_t total_ = 0;
  uint64_t done_ = 0;
  MediumType mediaType_ = MediumType::Unknown;
  size_t transfer_ = 0;
  std::unique_ptr<char[]> block_;
};

}  // namespace velmor
