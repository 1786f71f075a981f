// The registration run and the name fix-up after it. Steps follow the run's fixed order: source,
// open, name, create, header, counting walk, writing walk, close, network capacity, totals, image,
// message, error_type. A write that fails at any point (a cabinet that cannot be written, a full
// disk) ends with status 4, so a volume is never reported complete when its file is not.
#include "register/registration.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "app/engine_options.h"
#include "platform/fs.h"
#include "platform/volume_facts.h"
#include "platform/text.h"
#include "platform/write_lock.h"
#include "register/check_request.h"
#include "register/entry_writer.h"
#include "register/ftp_source.h"
#include "register/local_source.h"
#include "register/messages.h"
#include "register/source_messages.h"
#include "store/main_doc.h"
#include "store/volume_file.h"

namespace velmor {

namespace {

// The label as part of a file name: the characters a name cannot hold on every system made "_",
// in stored form, and short enough that the name and a suffix fit in a file name.
std::string labelPart(const std::string& label) {
  std::string cleaned = label;
  for (char& c : cleaned) {
    switch (c) {
      case '\\':
      case ':':
      case '*':
      case '?':
      case '|':
      case '<':
      case '>':
      case '/':
        c = '_';
        break;
      default:
        break;
    }
  }
  std::string stored = toStoredName(cleaned);
  constexpr size_t kMaxLabelBytes = 200;
  if (stored.size() > kMaxLabelBytes) {
    size_t cut = kMaxLabelBytes;
    // Never split a UTF-8 sequence or a "|xx" escape.
    while (cut > 0 && (static_cast<unsigned char>(stored[cut]) & 0xc0) == 0x80) --cut;
    for (size_t back = 1; back <= 2 && cut >= back; ++back)
      if (stored[cut - back] == '|') cut -= back;
    stored.resize(cut);
  }
  return stored;
}

std::string timeStamp(int64_t startTime) {
  std::time_t t = static_cast<std::time_t>(startTime);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &local);
  return text;
}

// The database message with the system's reason of the failed write below it (none when the
// reason is not known).
std::string databaseMessage(int err) {
  if (err == 0) return kMsgDatabaseWrite;
  return std::string(kMsgDatabaseWrite) + "\n(" + systemErrorText(err) + ")";
}

DeviceType deviceTypeOf(int kind) {
  return kind == kKindLocalArchive ? DeviceType::LocalArchive
         : kind == kKindFtp        ? DeviceType::Ftp
                                   : DeviceType::Local;
}

}  // namespace

std::unique_ptr<VolumeSource> createSource(int kind, const RegistrationSetup& setup) {
  if (kind == kKindLocal || kind == kKindLocalArchive) return std::make_unique<LocalSource>();
  return setup.makeFtpSource ? setup.makeFtpSource() : std::make_unique<FtpSource>();
}

VolumeHeader registrationHeader(const VolumeInfo& info, const RegistrationRequest& request) {
  VolumeHeader h;
  h.label = info.label;
  h.serialNumber = info.serialNumber;
  h.fileSystemType = info.fileSystemName;
  h.fileSystemFlags = info.fileSystemFlags;
  h.capacityTotal = info.capacityTotal;
  h.capacityFree = info.capacityFree;
  h.sectorSize = info.sectorSize;
  h.clusterSize = info.clusterSize;
  h.dateTime = nowSeconds();
  h.computer = hostName();
  h.device = request.path;
  h.deviceType = deviceTypeOf(request.kind);
  h.subDirectory = request.includeSubfolders;
  h.digest = request.computeDigests;
  h.imageRequested = request.archiveImage;
  h.osVersion = osVersionText();
  return h;
}

RegistrationRequest requestOfJob(const JobDiskRequest& job, std::string path) {
  RegistrationRequest request;
  request.path = std::move(path);
  request.includeSubfolders = job.subfolders;
  request.stepIntoArchives = job.archiveStepInto;
  request.selfExtracting = job.archiveSelfExtracting;
  request.digestChecked = job.checksum;
  request.imageChecked = job.diskImageArchive;
  request.nodeName = job.nodeName;
  return request;
}

std::string chooseVolumeName(const MainDoc& doc, const std::string& cabinetNodePath,
                             int64_t startTime, const std::string& label) {
  const std::string stamp = timeStamp(startTime);
  const std::string tail = label.empty() ? std::string() : "_" + labelPart(label);
  for (int n = 1;; ++n) {
    std::string name = stamp;
    if (n > 1) name += "_" + std::to_string(n);
    name += tail;
    if (!doc.exists(cabinetNodePath, name)) return name;
  }
}

Status registerVolume(MainDoc& doc, RegistrationRequest& request,
                      const std::string& cabinetNodePath, ProgressSink& sink,
                      const RegistrationSetup& setup, std::string& nameOut) {
  using enum RegistrationStatus;
  std::string message;
  const int64_t startTime = static_cast<int64_t>(std::time(nullptr));

  std::unique_ptr<VolumeSource> source = createSource(request.kind, setup);
  RegistrationStatus status = NotOpenable;
  if (source) {
    source->init(sink);
    status = registrationStatusOf(source->open(request.path, request.user, request.password));
  }
  if (status != Complete) message = kMsgDeviceFailed;

  nameOut = chooseVolumeName(doc, cabinetNodePath, startTime, source ? source->info().label : "");
  const std::string file = doc.fullPath(cabinetNodePath) + "/" + nameOut;

  uint32_t files = 0, folders = 0;
  uint64_t bytes = 0;
  bool created = createVolumeFile(file);
  // Held for the whole write: an edit of the new volume waits for the totals.
  WriteLock lock;
  if (created && lock.lockFile(file) != LockResult::Held) created = false;
  VolumeInfo noInfo;
  const VolumeInfo& info = source ? source->info() : noInfo;
  VolumeHeader header = registrationHeader(info, request);
  if (created && !writeHeader(file, header).ok()) created = false;
  if (!created) {
    if (status == Complete) {
      status = NotWritable;
      message = databaseMessage(lastError());
    }
  } else if (status == Complete) {
    if (request.computeDigests && request.kind != kKindFtp)
      status = registrationStatusOf(source->scan(nullptr, request.includeSubfolders,
                                                 request.stepIntoArchives, request.selfExtracting));
    if (status == Complete) {
      VolumeWriter writer;
      if (!writer.open(file, setup.stableMode)) {
        status = NotWritable;
        message = databaseMessage(lastError());
      } else {
        EntryWriter entries(writer, sink, request.path, request.computeDigests);
        if (request.computeDigests) sink.showFileBar(true);
        status = registrationStatusOf(source->scan(
            &entries, request.includeSubfolders, request.stepIntoArchives, request.selfExtracting));
        request.encryptedMembers = source->encryptedMembers();
        sink.showFileBar(false);
        bool closed = writer.close();
        if (entries.writeFailed() || !closed) {
          status = NotWritable;
          message = databaseMessage(lastError());
        }
        files = writer.fileCount();
        folders = writer.folderCount();
        bytes = writer.byteCount();
      }
    }
  }
  if (source) source->close();

  if (created) {
    // Network mounts and FTP locations have no capacity: the free key then holds the negated
    // used bytes, so that total minus free still gives the used size.
    if (status == Complete && info.capacityTotal == 0) {
      header.capacityFree = ~bytes + 1;
      header.dateTime = nowSeconds();
      if (!writeHeader(file, header).ok()) {
        status = NotWritable;
        message = databaseMessage(lastError());
      }
    }
  }
  // The image step follows a complete walk of a medium that can be archived; error_type keeps
  // its "?" until that step has ended too.
  const bool imageFollows = created && status == Complete && request.archiveImage &&
                            request.kind != kKindFtp && isRemovableRoot(request.path);
  if (created &&
      !writeTotals(file, files, folders, bytes, nowSeconds(), imageFollows ? Unfinished : status)
           .ok() &&
      status == Complete) {
    status = NotWritable;
    message = databaseMessage(lastError());
  }

  if (imageFollows && status == Complete) {
    if (!setup.archiveImage) {
      status = NotOpenable;
      message = kMsgMediaAccess;
    } else {
      if (request.computeDigests) std::this_thread::sleep_for(std::chrono::seconds(2));
      const Status step = setup.archiveImage(file, request.path, sink);
      status = registrationStatusOf(step);
      if (!step.ok()) message = step.message();
    }
    // A failure here leaves the "?" of the writing, which readers show as unfinished.
    static_cast<void>(writeError(file, status));
  }

  if (source && !source->errorText().empty()) message = source->errorText();
  source.reset();
  if (status == Cancelled) message.clear();
  return registrationResult(status, std::move(message));
}

Status registerIntoCabinet(MainDoc& doc, const std::string& cabinetNodePath,
                           RegistrationRequest& request, ProgressSink& sink,
                           const RegistrationSetup& setup, std::string& nameOut) {
  nameOut.clear();
  if (request.path.empty()) return Status::done();
  std::string name;
  Status status = registerVolume(doc, request, cabinetNodePath, sink, setup, name);
  nameOut = name;
  if (status.ok()) return status;

  const std::string suffix = status.code() == StatusCode::Cancelled ? "_cancel" : "_error";
  if (!doc.exists(cabinetNodePath, name)) {  // no file could be made
    nameOut = name + suffix;
    return status;
  }
  std::string renamed = name + suffix;
  for (int n = 2; doc.exists(cabinetNodePath, renamed); ++n)
    renamed = name + suffix + "_" + std::to_string(n);
  if (doc.rename(cabinetNodePath, name, renamed).ok()) nameOut = renamed;
  return status;
}

}  // namespace velmor
