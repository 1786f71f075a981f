// LocalSource over the platform's folder reader and volume facts.
#include "register/local_source.h"

#include "platform/volume_facts.h"
#include "register/archive_listing.h"

namespace velmor {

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

int LocalSource::open(std::string& path, const std::string& user, const std::string& password) {
  displayPrefix_.clear();
  rootPath_ = normaliseLocalPath(path);
  path = rootPath_;

  VolumeFacts facts;
  if (rootPath_.empty() || !readVolumeFacts(rootPath_, facts)) return 3;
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
  return 0;
}

int LocalSource::beginListing(const std::string& folderPath, ArchiveListing* listing) {
  listing_ = listing;
  if (listing) {
    // The folder inside the archive is what follows the archive file's own path.
    const std::string& archive = listing->archivePath();
    std::string_view inside(folderPath);
    if (inside.substr(0, archive.size()) == archive) inside.remove_prefix(archive.size());
    listing->beginFolder(inside);
    return 0;
  }
  reader_.open(folderPath, device_);
  return 0;
}

void LocalSource::endListing() {
  reader_.close();
  if (listing_) listing_->endFolder();
  listing_ = nullptr;
}

bool LocalSource::nextEntry(ListedEntry& out, EntryKind& kind) {
  if (listing_) {
    kind = EntryKind{};
    return listing_->nextEntry(out) == 0;
  }
  return reader_.next(out, kind);
}

}  // namespace velmor
