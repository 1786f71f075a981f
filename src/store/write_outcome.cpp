// The words of a failed database write, from this thread's last error.
#include "store/write_outcome.h"

#include "platform/fs.h"
#include "platform/write_lock.h"

namespace velmor {

// This and the next three functions read the thread's last error anew, so call them before another
// operation can replace it.
bool lastWriteBusy() { return lastError() == kErrorLockBusy; }

std::string lastWriteReason() {
  // Error 0 gives an empty reason, on which writeFailureText returns its text without brackets.
  return lastError() != 0 ? systemErrorText(lastError()) : std::string();
}

Status writeFailure() {
  if (lastWriteBusy()) return Status::busy(kTextVolumeBusy);
  return Status::writeFailed(lastWriteReason());
}

std::string writeFailureText(const std::string& text) {
  if (lastWriteBusy()) return kTextVolumeBusy;
  std::string reason = lastWriteReason();
  return reason.empty() ? text : text + "\n(" + reason + ")";
}

// Works from the code passed in, so a last error changed since does not matter.
std::string fileOperationError(const char* operation, int code) {
  return std::string(operation) + " err=" + std::to_string(code) + " (" + systemErrorText(code) +
         ")";
}

}  // namespace velmor
