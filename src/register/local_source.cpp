// LocalSource over the platform's folder reader and volume facts.
#include "register/local_source.h"

#include <cerrno>
#include <cstring>

#include "platform/file_reader.h"
#include "platform/volume_facts.h"
#include "platform/write_lock.h"
#include "register/archive_listing.h"
#include "register/source_messages.h"

namespace velmor {

namespace {

// The volume identifier of an ISO 9660 image's primary volume descriptor (the first descriptor of
// type 1 from sector 16 on), blanks at its end dropped. false when the file holds no such
// descriptor.
bool readIsoVolumeLabel(const std::string& path, std::string& label, uint64_t& size) {
  FileReader file;
  if (!file.open(path, FileReader::Access::Random)) return false;
  size = file.size();
  constexpr int64_t kSector = 2048;
  unsigned char sector[kSector];
  for (int64_t n = 16; n < 16 + 32; ++n) {
    if (file.seek(n * kSector, 0) < 0 || file.read(sector, sizeof sector) != kSector) return false;
    if (std::string_view(reinterpret_cast<char*>(sector) + 1, 5) != "CD001") return false;
    if (sector[0] == 255) return false;  // the set terminator: no primary descriptor
    if (sector[0] != 1) continue;
    std::string_view id(reinterpret_cast<char*>(sector) + 40, 32);
    while (!id.empty() && (id.back() == ' ' || id.back() == '\0')) id.remove_suffix(1);
    label.assign(id);
    return true;
  }
  return false;
}

}  // namespace

std::string normaliseLocalPath(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (!p.empty() && p.front() != '/') p = absolutePath(p);
  return p;
}

LocalSource::LocalSource() {
  separator_ = '/';
  local_ = true;
}

Status LocalSource::open(std::string& path, const std::string& user, const std::string& password) {
  displayPrefix_.clear();
  rootPath_ = normaliseLocalPath(path);
  path = rootPath_;

  VolumeFacts facts;
  if (rootPath_.empty() || !readVolumeFacts(rootPath_, facts)) return Status::sourceUnavailable();
  info_.label = facts.label;
  info_.fileSystemName = facts.fileSystemName;
  info_.fileSystemFlags = facts.fileSystemFlags;
  info_.serialNumber = facts.serialNumber;
  info_.capacityTotal = facts.isNetwork ? 0 : facts.capacityTotal;
  info_.capacityFree = facts.capacityFree;
  info_.sectorSize = facts.sectorSize;
  info_.clusterSize = facts.clusterSize;
  if (facts.isMediumRoot && facts.capacityTotal >= facts.capacityFree)
    progressTotal_ = facts.capacityTotal - facts.capacityFree;
  device_ = deviceOf(rootPath_);

  // A disc image registered as a location is the disc: its own label and its size.
  std::string isoLabel;
  uint64_t imageSize = 0;
  int row = ArchiverLibrary::selectRow(rootPath_);
  if (row >= 0 && archiverRows()[static_cast<size_t>(row)].prefix == "iso9660" &&
      readIsoVolumeLabel(rootPath_, isoLabel, imageSize)) {
    info_.label = isoLabel;
    info_.fileSystemName = "iso9660";
    info_.capacityTotal = imageSize;
    info_.capacityFree = 0;
  }
  return Status::done();
}

Status LocalSource::beginListing(const std::string& folderPath, ArchiveListing* listing) {
  listing_ = listing;
  if (listing) {
    // The folder inside the archive is what follows the archive file's own path.
    const std::string& archive = listing->archivePath();
    std::string_view inside(folderPath);
    if (inside.substr(0, archive.size()) == archive) inside.remove_prefix(archive.size());
    // A listing that cannot begin lists nothing; the archive's own report names why.
    static_cast<void>(listing->beginFolder(inside));
    return Status::done();
  }
  // A single file registered as a volume (an image, an archive not stepped into) has no listing:
  // that is no folder left out.
  if (!reader_.open(folderPath, device_) && lastError() != ENOTDIR)
    reportSkipped(folderPath, kMsgSkippedFolder, systemErrorText(lastError()));
  folderPath_ = folderPath;
  return Status::done();
}

void LocalSource::endListing() {
  reader_.close();
  if (listing_) listing_->endFolder();
  listing_ = nullptr;
}

bool LocalSource::nextEntry(ListedEntry& out, EntryKind& kind) {
  if (listing_) {
    kind = EntryKind{};
    return listing_->nextEntry(out);
  }
  if (reader_.next(out, kind)) return true;
  if (reader_.failed())
    reportSkipped(folderPath_, kMsgSkippedFolderEnd, systemErrorText(lastError()));
  return false;
}

}  // namespace velmor
