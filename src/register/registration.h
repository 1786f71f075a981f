// The registration run: one location (folder, mount, network mount, archive file, FTP location)
// into one new volume file of a cabinet. It names the volume after the start time and the
// medium's label, writes the header, walks the source once to count (only with digests) and once
// to write the entries, finishes the header and reports how it ended. The window and velmor-cli
// both call registerIntoCabinet, which also marks an unfinished volume "_cancel" or "_error".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "register/progress_sink.h"
#include "register/volume_source.h"
#include "store/volume_file.h"

namespace velmor {

class MainDoc;
struct JobDiskRequest;

enum RequestKind { kKindLocal = 0, kKindLocalArchive = 1, kKindFtp = 2 };

// What the New One Register dialog or a job step asks for. Paths are in stored form.
struct RegistrationRequest {
  std::string path;  // as typed; a local run writes back the normalised form
  bool includeSubfolders = true;
  bool stepIntoArchives = false;
  bool selfExtracting = false;
  bool digestChecked = false;
  bool imageChecked = false;
  std::string nodeName;           // job files: the name to give the new volume; not read by the run
  int kind = kKindLocal;          // set by checkRequest
  bool computeDigests = false;    // set by checkRequest
  bool archiveImage = false;      // set by checkRequest
  std::string user, password;     // FTP account, only for kind 2
  uint64_t encryptedMembers = 0;  // set by the run: archive members listed by name, encrypted
};

// The request of a job file's disk_new step, for the location `path` (already in the form a typed
// path takes).
RegistrationRequest requestOfJob(const JobDiskRequest& job, std::string path);

// What a run needs beyond the request.
struct RegistrationSetup {
  bool stableMode = false;  // mode_stable_yes_else_speed: flush after every line
  // STEP 3: appends the floppy image of devicePath to the finished volume file; its Status ends
  // the registration. Without it an image request ends as a medium that cannot be opened.
  std::function<Status(const std::string& volumeFile, const std::string& devicePath,
                       ProgressSink& sink)>
      archiveImage;
  // Makes the source of an FTP location (the window's translates its messages); without it a
  // plain FtpSource.
  std::function<std::unique_ptr<VolumeSource>()> makeFtpSource;
};

// The source for a request kind: a LocalSource for local paths and archive files, else the FTP
// source the setup makes (a plain FtpSource without one).
std::unique_ptr<VolumeSource> createSource(int kind, const RegistrationSetup& setup);

// The header a registration writes for the medium facts and the request, dated now.
VolumeHeader registrationHeader(const VolumeInfo& info, const RegistrationRequest& request);

// Runs one registration into the cabinet at cabinetNodePath. nameOut receives the volume's name
// (chosen even when the location cannot be opened). Returns how it ended, as registrationResult
// gives it for the recorded status: Ok complete, Cancelled, SourceFailed (the walk failed),
// SourceUnavailable (the location cannot be opened), WriteFailed (the volume file cannot be
// written); the last three carry the text to show (it may be empty). The volume file is never
// deleted. request.path is rewritten to the normalised location. The sink must outlive the call.
Status registerVolume(MainDoc& doc, RegistrationRequest& request,
                      const std::string& cabinetNodePath, ProgressSink& sink,
                      const RegistrationSetup& setup, std::string& nameOut);

// registerVolume, then the name fix-up: a cancelled volume is renamed "<name>_cancel", any other
// unfinished one "<name>_error" (a free "_2", "_3" ... follows when that name is taken). nameOut
// gets the final name (also when no file could be created: the name still ends in "_error"), or
// an empty name at once (and Ok) when request.path is empty.
Status registerIntoCabinet(MainDoc& doc, const std::string& cabinetNodePath,
                           RegistrationRequest& request, ProgressSink& sink,
                           const RegistrationSetup& setup, std::string& nameOut);

// The volume name for a start time: "%Y%m%d_%H%M%S" (local time), "_n" from the second one on,
// and "_" + the label with \ : * ? | < > / made "_", the first that the cabinet does not hold
// (compared ignoring case).
std::string chooseVolumeName(const MainDoc& doc, const std::string& cabinetNodePath,
                             int64_t startTime, const std::string& label);

}  // namespace velmor
