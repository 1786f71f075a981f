// What a write of the database tells its caller when it fails: another program held the volume or
// cabinet (platform/write_lock.h), or the system refused (a full disk, a read-only folder), in the
// program's words with the system's reason. Also the mark a cabinet listing puts on files that are
// no volumes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/status.h"

namespace velmor {

// An edit, copy, move or removal that another program's write kept waiting past the wait.
inline constexpr const char kTextVolumeBusy[] = "The volume is being written by another program.";

// EntryRecord::flags of a cabinet listing (MainDoc::enumerateChildren) for a file that is no
// regular file (a fifo, a device, a link to one): it is listed, never opened as a volume.
constexpr uint32_t kEntryFlagNotVolume = 0x80000000u;

// Whether the last failed write of this thread failed because another program held the volume or
// cabinet (kTextVolumeBusy is then the message).
bool lastWriteBusy();
// The system's reason of the last failed write of this thread ("No space left on device").
std::string lastWriteReason();
// The message of a failed write: kTextVolumeBusy, or `text` with the system's reason in brackets
// on a line of its own.
std::string writeFailureText(const std::string& text);
// The Status of this thread's last failed write: Busy with kTextVolumeBusy, or WriteFailed with
// the system's reason.
Status writeFailure();
// The first line of a failed file operation's "dubug" text: "CopyFile err=28 (No space left on
// device)", the system's error number and its reason.
std::string fileOperationError(const char* operation, int code);

}  // namespace velmor
