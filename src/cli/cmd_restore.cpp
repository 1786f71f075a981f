// velmor-cli restore: writes the floppy image archived in a volume back onto a medium of the same
// format and verifies it, as "Restore FD..." does; the DEVICE argument takes the Volume Restore
// dialog's place and gets the same check (a removable device, the medium root of one, or an image
// file of a floppy size).
#include "cli/cli.h"
#include "platform/interrupt.h"
#include "register/check_request.h"
#include "register/floppy_image.h"
#include "register/source_messages.h"

namespace velmor::cli {

namespace {

Status runRestore(Context& context, const std::vector<std::string>& args);

const Command kRestore{"restore", "VOLUME DEVICE", 170, runRestore};
CommandRegistrar registerRestore(kRestore);

// No screen to show: Ctrl+C is the Cancel button.
class InterruptSink : public SilentProgressSink {
protected:
  bool takeCancel() override { return interruptRequested(); }
};

Status runRestore(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args, {}, 2, 2, parsed, error)) return usageError(kRestore, error);
  std::string node;
  NodeLocation where;
  if (!existingVolume(context, parsed.positional[0], node, where)) return Status::failed();
  const std::string device = storedDiskPath(normaliseTypedPath(parsed.positional[1]));
  if (!isRemovableRoot(device)) {
    message(kMsgRestorePath);
    return Status::failed();
  }
  installInterruptFlag();
  InterruptSink progress;
  const Status status = restoreVolume(where.diskPath, device, progress);
  message(status.ok() ? std::string(kMsgRestoreDone) : status.message());
  return status;
}

}  // namespace

}  // namespace velmor::cli
