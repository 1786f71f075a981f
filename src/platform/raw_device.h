// A whole medium read or written sector by sector: a floppy or other block device, the medium root
// of one (mapped through the mount table to its device), or a disk image file. Reading is allowed
// while the medium stays mounted (its file system is synced first); writing and verifying need the
// medium to be free: a block device is opened with O_EXCL and must not be mounted, an image file
// takes an exclusive flock and must not back a loop device, so nothing is ever written under a
// live file system. Paths are in stored form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmor {

enum class RawAccess {
  ReadShared,          // archiving: the medium may stay mounted; others may read it too
  ReadWriteExclusive,  // restore and verify: nobody else may have it
};

struct RawGeometry {
  uint64_t totalBytes = 0;
  uint64_t cylinders = 0;
  uint32_t heads = 0;
  uint32_t sectorsPerTrack = 0;  // 0 when the device does not tell (then only totalBytes counts)
  uint32_t bytesPerSector = 0;
  bool fromFloppyDriver = false;  // FDGETPRM answered
  bool blockDevice = false;
  bool removable = false;  // a floppy, optical or removable block device
};

class RawDevice {
public:
  RawDevice() = default;
  ~RawDevice();
  RawDevice(const RawDevice&) = delete;
  RawDevice& operator=(const RawDevice&) = delete;

  // Opens the medium and reads its geometry: FDGETPRM, else BLKGETSIZE64 and BLKSSZGET, else
  // the file size with 512-byte sectors. false (error() tells why; EBUSY for a medium in use)
  // when it is no block device or image file, cannot be opened, or is in use for the access asked.
  bool open(const std::string& path, RawAccess access);
  bool isOpen() const { return fd_ >= 0; }
  const RawGeometry& geometry() const { return geometry_; }
  // Sequential transfers from the first byte; the count moved (short only at the end), -1 on error.
  long long read(char* buffer, size_t n);
  long long write(const char* buffer, size_t n);
  // Forces written bytes onto the medium and drops the cached copy, so that reading it again
  // reads the medium itself. false when the data could not be written.
  bool flush();
  void close();
  int error() const { return error_; }

private:
  bool fail(int err);

  int fd_ = -1;
  int error_ = 0;
  RawGeometry geometry_;
};

}  // namespace velmor
