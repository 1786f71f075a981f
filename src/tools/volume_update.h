// Update Volume: brings a registered volume up to date with its medium without registering it
// again from nothing. The medium is walked with the options the volume was registered with, through
// the registration's own writer, into a file beside the volume; digests are taken over from the
// old volume for files that did not change, and the user's notes (label, description, storage
// location, per-file comments) are carried over. Only a complete update replaces the old file, in
// one rename; anything else leaves it untouched.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "register/check_request.h"
#include "register/progress_sink.h"
#include "register/registration.h"
#include "tools/compare_engine.h"

namespace velmor {

class MainDoc;

struct UpdateRequest {
  std::string volumeNodePath;  // the volume (stored form)
  std::string path;            // the medium; empty: the device the volume was registered from
  bool rehash = false;         // read every file again instead of reusing digests
};

// What changed, counted over files and folders as the compare engine pairs them by path; and how
// the digests and notes fared.
struct UpdateSummary {
  uint32_t added = 0, removed = 0, changed = 0, unchanged = 0;
  uint32_t digestsRead = 0, digestsReused = 0;
  uint32_t commentsKept = 0, commentsMoved = 0, commentsDropped = 0;
  bool byDigest = false;      // the volume keeps digests
  bool imageDropped = false;  // the floppy image was not kept: the medium is not a floppy any more
};

struct UpdateSetup {
  RegistrationSetup registration;  // FTP source, floppy image step, stable mode
  // Called once both files are complete, just before the new one replaces the old (node paths,
  // stored form): the place to compare them. Neither file may be changed here.
  std::function<void(const std::string& oldNodePath, const std::string& newNodePath)> beforeReplace;
};

// The update of one volume. request.path receives the location used (normalised). The asker gets
// an FTP volume's account question. Returns how it ended: Ok when the old file was replaced; else
// the volume was left as it was and the Status says why, with the message to show: Cancelled,
// SourceFailed (the medium failed or vanished during the walk), SourceUnavailable (the medium
// cannot be read: not mounted, a wrong path), WriteFailed (the new file cannot be written or put
// in place; also another program's lock), Busy (another program changed the volume file
// meanwhile), Refused (not a volume, the account was not given). summary tells what changed. All
// references must outlive the call.
Status updateVolume(MainDoc& doc, UpdateRequest& request, RequestAsker& asker, ProgressSink& sink,
                    const UpdateSetup& setup, UpdateSummary& summary);

// The rules by which the rows of an update's changes are judged (old volume left, new right): any
// difference of size, update time, attributes or digest.
CompareOptions updateChangeOptions();

// The messages of an update, in the program's English words (the window translates them).
inline constexpr char kMsgUpdateCancelled[] =
    "The update was cancelled. The volume was not changed.";
inline constexpr char kMsgUpdateMediumLost[] =
    "The medium could not be read to its end. The volume was not changed.";
inline constexpr char kMsgUpdateVolumeChanged[] =
    "The volume file was changed by another program during the update. It was not replaced.";
inline constexpr char kMsgUpdateNotVolume[] = "This is not a volume.";
inline constexpr char kMsgUpdateImageDropped[] =
    "The floppy image was dropped: the medium is not a floppy disk any more.";

// The summary line in English: "12 added, 3 removed, 5 changed, 1,000 unchanged; digests: 17 read,
// 988 reused".
std::string updateSummaryText(const UpdateSummary& summary);

}  // namespace velmor
