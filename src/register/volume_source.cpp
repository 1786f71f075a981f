// The walk shared by every source: one folder listed completely, then its subfolders in listing
// order, each with its whole subtree. Archive files met on a local source are walked as folders
// through their own ArchiveListing; an archive inside an archive stays a plain entry.
#include "register/volume_source.h"

#include <algorithm>

#include "register/archive_listing.h"
#include "register/source_messages.h"

namespace velmor {

VolumeSource::~VolumeSource() = default;

void VolumeSource::init(ProgressSink& sink) {
  sink_ = &sink;
  progressTotal_ = 1;
  bytesSoFar_ = 0;
}

void VolumeSource::reportSkipped(std::string path, const char* reason, std::string detail) {
  if (entries_) sink().pathSkipped(std::move(path), reason, std::move(detail));
}

namespace {

// An archive that could not be read whole: the archiver's refusal, or a damaged file. The reason
// is a kMsgSkipped text.
const char* archiveUnread(const ArchiveListing& archive, std::string& detail) {
  detail.clear();
  if (archive.errorCode() != 0) {
    detail = archive.errorText();
    return kMsgSkippedArchive;
  }
  if (!archive.damaged()) return nullptr;
  return archive.memberCount() ? kMsgSkippedArchivePart : kMsgSkippedArchive;
}

}  // namespace

std::string VolumeSource::fullPath(std::string_view folderPath) const {
  if (rootPath_.size() == 1 && rootPath_[0] == separator_ && !folderPath.empty())
    return std::string(folderPath);
  std::string path = rootPath_;
  path += folderPath;
  return path;
}

Status VolumeSource::scan(EntrySink* entries, bool includeSubfolders, bool stepIntoArchives,
                          bool selfExtracting) {
  if (!sink_) sink_ = &silent_;
  entries_ = entries;
  if (entries) encryptedMembers_ = 0;
  includeSubfolders_ = includeSubfolders;
  stepIntoArchives_ = stepIntoArchives;
  selfExtracting_ = selfExtracting;
  sink_->setStepLabel(entries ? "STEP 2" : "STEP 1");
  archiveTypes_.refresh();

  // A volume that is itself an archive file is the archive's contents.
  std::unique_ptr<ArchiveListing> rootListing;
  if (local_) {
    EntryRecord root;
    EntryKind kind;
    if (statPath(rootPath_, root, kind) && kind.regular &&
        archiveTypes_.isArchiveFile(rootPath_, "", "", true)) {
      rootListing = std::make_unique<ArchiveListing>();
      // An archive that cannot be read is reported after the walk (archiveUnread).
      if (rootListing->open(rootPath_).ok() && entries && rootListing->beginFolder("").ok())
        encryptedMembers_ += rootListing->encryptedMembers();
    }
  }

  errorText_.clear();
  int walked = walkFolder(std::string(), rootListing.get());
  std::string detail;
  if (rootListing && walked == 0)
    if (const char* reason = archiveUnread(*rootListing, detail))
      reportSkipped(rootPath_, reason, detail);
  if (rootListing) rootListing->close();
  rootListing.reset();
  sink_->setPathLine("");
  entries_ = nullptr;

  if (!errorText_.empty()) return Status::sourceFailed(errorText_);
  if (walked != 0) return Status::cancelled();
  progressTotal_ = bytesSoFar_ ? bytesSoFar_ : 1;
  bytesSoFar_ = 0;
  return Status::done();
}

int VolumeSource::walkFolder(const std::string& folderPath, ArchiveListing* listing) {
  if (!beginListing(fullPath(folderPath), listing).ok()) {
    if (!errorText_.empty()) errorText_ += folderPath;  // else Cancel stopped it
    return 1;
  }
  int result = sink_->cancelPoll() ? 1 : 0;

  // The subfolders and archives to descend into, in listing order: name and, for an archive, its
  // member list, read when the archive was met so that a damaged one is written as a plain file.
  struct Descent {
    std::string name;
    std::unique_ptr<ArchiveListing> archive;
  };
  std::vector<Descent> descents;

  pathLine_ = displayPrefix_;
  pathLine_ += fullPath(folderPath);
  pathLine_ += separator_;
  const size_t pathLineBase = pathLine_.size();
  const bool stepArchives = !listing && local_ && stepIntoArchives_;

  ListedEntry entry;
  EntryKind kind;
  uint32_t number = 0;
  while (result == 0 && nextEntry(entry, kind)) {
    const std::string& name = entry.name;
    if (name.empty() || name == "." || name == "..") continue;
    pathLine_.resize(pathLineBase);
    pathLine_ += name;
    sink_->setPathLine(pathLine_);
    if (!listing) bytesSoFar_ += entry.size;
    if (entries_ && progressTotal_ > 1)
      sink_->setMainPosition(
          static_cast<int>(std::min<uint64_t>(100, bytesSoFar_ * 100 / progressTotal_)));

    entry.flags = 0;
    std::unique_ptr<ArchiveListing> archive;
    if (stepArchives && kind.regular &&
        archiveTypes_.isArchiveFile(name, folderPath, rootPath_, selfExtracting_)) {
      archive = std::make_unique<ArchiveListing>();
      std::string archivePath = fullPath(folderPath);
      archivePath += separator_;
      archivePath += name;
      if (archive->open(archivePath).ok() && archive->beginFolder("").ok() && !archive->damaged()) {
        archive->endFolder();
        entry.flags |= kEntryFlagArchiveStepped;
        if (entries_) encryptedMembers_ += archive->encryptedMembers();
      } else {
        // A damaged archive is written as a plain file; the registration says it was not read.
        std::string detail;
        if (const char* reason = archiveUnread(*archive, detail))
          reportSkipped(archivePath, reason, detail);
        archive.reset();
      }
    }

    ++number;
    if (entries_) {
      if (!entries_->onEntry(entry, kind, folderPath, number).ok()) {
        result = 1;
        break;
      }
    }
    if (archive || (includeSubfolders_ && entry.isFolder() && !kind.link && !kind.otherDevice))
      descents.push_back({name, std::move(archive)});
    if (sink_->cancelPoll()) result = 1;
  }

  endListing();
  if (!errorText_.empty()) {
    result = 1;
    errorText_ += folderPath;
  }

  std::string subfolder;
  for (Descent& d : descents) {
    if (result != 0) break;
    subfolder = folderPath;
    subfolder += separator_;
    subfolder += d.name;
    if (!listing && d.archive) {
      result = walkFolder(subfolder, d.archive.get());
      std::string detail;
      if (result == 0)
        if (const char* reason = archiveUnread(*d.archive, detail))
          reportSkipped(fullPath(subfolder), reason, detail);
      d.archive->close();
    } else {
      result = walkFolder(subfolder, listing);
    }
  }
  return result;
}

}  // namespace velmor
