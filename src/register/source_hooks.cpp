/*
 * Stores two closures in a registration: one builds a new FtpSource with default timeouts on each
 * call, the other forwards to archiveDiskImage.
 */
#include "register/source_hooks.h"

#include "register/floppy_image.h"
#include "register/ftp_source.h"

namespace velmor {

void attachSourceHooks(RegistrationSetup& setup,
                       std::function<std::string(const char*)> translate) {
  setup.makeFtpSource = [translate] {
    return std::make_unique<FtpSource>(FtpTimeouts{}, translate);
  };
  // stable is copied here, so a later change to setup.stableMode does not reach it.
  setup.archiveImage = [stable = setup.stableMode](const std::string& volumeFile,
                                                   const std::string& devicePath,
                                                   ProgressSink& sink) {
    return archiveDiskImage(volumeFile, devicePath, sink, stable);
  };
}

}  // namespace velmor
