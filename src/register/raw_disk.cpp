// RawDisk: medium types, the transfer size rule, and the transfers themselves.
#include "register/raw_disk.h"

#include <algorithm>
#include <new>

namespace velmor {

namespace {

// Indexed by the numeric value of MediumType, so the order of the texts must follow the enum. A
// new type needs its text at the matching place: the array takes its length from kMediumTypeCount,
// and a missing text at the end would be a null pointer.
const char* const kDisplayTexts[kMediumTypeCount] = {
    "Unknown",
    "1.2MB 512 5.25\" FD",
    "1.44MB 512 3.5\" FD",
    "2.88MB 512 3.5\" FD",
    "20.8MB 512 3.5\" FD",
    "720KB 512 3.5\" FD",
    "360KB 512 5.25\" FD",
    "320KB 512 5.25\" FD",
    "320KB 1024 5.25\" FD",
    "180KB 512 5.25\" FD",
    "160KB 512 5.25\" FD",
    "RemovableMedia",
    "FixedMedia",
    "120MB 512 3.5\" FD",
    "640MB 512 3.5\"",
    "640MB 512 5.25\"",
    "720KB 512 5.25\"",
    "1.2MB 512 3.5\"",
    "1.23MB 1024 3.5\"",
    "1.23MB 1024 5.25\"",
    "128MB 512 3.5\" MO",
    "230MB 512 3.5\" MO",
    "256KB 8\"",
};

// Formats of the same size and sector size appear once, as the drive that commonly wrote them:
// 720 KB and 640 KB as 3.5", 1.2 MB and 1.23 MB as the PC formats of their day.
constexpr FloppyFormat kFormats[] = {
    {MediumType::F3_1440_512, 80, 2, 18, 512},   // 1.44 MB
    {MediumType::F3_720_512, 80, 2, 9, 512},     // 720 KB
    {MediumType::F5_1200_512, 80, 2, 15, 512},   // 1.2 MB
    {MediumType::F3_2880_512, 80, 2, 36, 512},   // 2.88 MB
    {MediumType::F5_360_512, 40, 2, 9, 512},     // 360 KB
    {MediumType::F5_320_512, 40, 2, 8, 512},     // 320 KB
    {MediumType::F5_320_1024, 40, 2, 4, 1024},   // 320 KB, 1024-byte sectors
    {MediumType::F5_180_512, 40, 1, 9, 512},     // 180 KB
    {MediumType::F5_160_512, 40, 1, 8, 512},     // 160 KB
    {MediumType::F3_640_512, 80, 2, 8, 512},     // 640 KB
    {MediumType::F3_1230_1024, 77, 2, 8, 1024},  // 1.23 MB
    {MediumType::F8_256_128, 77, 1, 26, 128},    // 8" 256 KB
};

}  // namespace

const char* mediumDisplayText(MediumType mediumType) {
  const int index = static_cast<int>(mediumType);
  if (index < 0 || index >= kMediumTypeCount) return kDisplayTexts[0];
  return kDisplayTexts[index];
}

// The first match wins, so the order of kFormats decides between formats of equal size. 327,680
// bytes with sectorSize 0 gives F5_320_512, which stands before F5_320_1024; only a sectorSize of
// 1024 reaches the latter.
const FloppyFormat* floppyFormatOf(uint64_t totalBytes, uint32_t sectorSize) {
  for (const FloppyFormat& f : kFormats)
    if (f.bytes() == totalBytes && (sectorSize == 0 || f.bytesPerSector == sectorSize)) return &f;
  return nullptr;
}

// Starts from one track and doubles while the result stays within a twentieth of the medium. For
// 737,280 bytes with 9 sectors of 512 the goal is 36,864, and 4,608 doubles three times to reach
// exactly that.
size_t transferSizeFor(uint64_t totalBytes, uint32_t sectorsPerTrack, uint32_t bytesPerSector) {
  if (bytesPerSector == 0) bytesPerSector = 512;
  uint64_t goal = static_cast<uint32_t>(totalBytes) / 20;
  if (goal < 1) goal = 1;
  uint64_t size = uint64_t(sectorsPerTrack) * bytesPerSector;
  // With no track length known the doubling starts from one sector; from 0 it would never end.
  if (size == 0) size = bytesPerSector;
  while (size * 2 <= goal) size *= 2;
  while (size > 1000000) size /= 2;
  size -= size % bytesPerSector;
  // A sector larger than the limit was rounded down to 0 above; one whole sector is then the least
  // that can be moved.
  if (size == 0) size = bytesPerSector;
  return static_cast<size_t>(size);
}

Status RawDisk::openMedium(const std::string& path, RawAccess access) {
  // Dropping the old block and counts first means a failed open leaves nothing for readChunk or
  // writeChunk to move.
  closeMedium();
  if (!device_.open(path, access)) return Status::sourceUnavailable();
  const RawGeometry& g = device_.geometry();
  uint32_t sectorsPerTrack = g.sectorsPerTrack;
  uint32_t bytesPerSector = g.bytesPerSector;
  total_ = g.totalBytes;

  const FloppyFormat* format = floppyFormatOf(total_, g.blockDevice ? bytesPerSector : 0);
  if (format) {
    mediaType_ = format->mediumType;
    // Geometry reported by the floppy driver is kept; otherwise the table's replaces it, as the
    // transfer size is built from whole tracks.
    if (!g.fromFloppyDriver) {
      sectorsPerTrack = format->sectorsPerTrack;
      bytesPerSector = format->bytesPerSector;
    }
  } else if (g.blockDevice) {
    mediaType_ =
        g.removable || g.fromFloppyDriver ? MediumType::RemovableMedia : MediumType::FixedMedia;
  } else {
    mediaType_ = MediumType::Unknown;
  }

  size_t size = transferSizeFor(total_, sectorsPerTrack, bytesPerSector);
  const size_t sector = bytesPerSector ? bytesPerSector : 512;
  // Each failed allocation halves the size and rounds it down to whole sectors (4,608 becomes
  // 2,048 with 512-byte sectors), giving up below one sector.
  while (size >= sector) {
    block_.reset(new (std::nothrow) char[size]);
    if (block_) break;
    size = size / 2 - (size / 2) % sector;
  }
  if (!block_) {
    device_.close();
    return Status::sourceUnavailable();
  }
  transfer_ = size;
  done_ = 0;
  return Status::done();
}

size_t RawDisk::readChunk() {
  if (!block_ || done_ >= total_) return 0;
  // The last transfer shrinks to what is left of total_.
  const size_t want = static_cast<size_t>(std::min<uint64_t>(transfer_, total_ - done_));
  const long long got = device_.read(block_.get(), want);
  if (got <= 0) return 0;
  done_ += static_cast<uint64_t>(got);
  return static_cast<size_t>(got);
}

size_t RawDisk::writeChunk(size_t n) {
  if (!block_ || n > transfer_) return 0;
  const long long put = device_.write(block_.get(), n);
  // A partial write counts as a failure and leaves done_ unchanged.
  if (put != static_cast<long long>(n)) return 0;
  done_ += n;
  return n;
}

void RawDisk::closeMedium() {
  device_.close();
  block_.reset();
  transfer_ = 0;
  total_ = 0;
  done_ = 0;
  mediaType_ = MediumType::Unknown;
}

}  // namespace velmor
