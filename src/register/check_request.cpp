// checkRequest and the path tests. The folder and existence tests are the platform's isFolder and
// pathExists, the default drive its defaultDrivePath; a drive letter has no counterpart here.
#include "register/check_request.h"

#include <cctype>
#include <cstdint>

#include "platform/fs.h"
#include "platform/text.h"
#include "platform/volume_facts.h"
#include "register/messages.h"

namespace velmor {

namespace {

// Byte sizes of the floppy formats an image file can hold (160 KB to 2.88 MB, the 1.23 MB
// 1024-byte format and the 8" 256 KB disk).
constexpr uint64_t kFloppyImageSizes[] = {163840, 184320,  256256,  327680,  368640,
                                          737280, 1228800, 1261568, 1474560, 2949120};

}  // namespace

bool isFtpLocation(std::string_view path) { return startsWithAsciiNoCase(path, "ftp://"); }

std::string normaliseTypedPath(std::string_view typed) {
  size_t at = 0;
  while (at < typed.size() && std::isspace(static_cast<unsigned char>(typed[at]))) ++at;
  return std::string(typed.substr(at));
}

bool isRemovableRoot(const std::string& path) {
  if (path.size() < 2 && path != "/") return false;
  if (isRemovableDeviceOrRoot(path)) return true;
  EntryRecord facts;
  EntryKind kind;
  if (!statPath(path, facts, kind) || !kind.regular) return false;
  for (uint64_t size : kFloppyImageSizes)
    if (facts.size == size) return true;
  return false;
}

Status checkRequest(RegistrationRequest& request, RequestAsker& asker) {
  request.kind = isFtpLocation(request.path) ? kKindFtp : kKindLocal;
  if (request.kind == kKindLocal && !isFolder(request.path)) request.kind = kKindLocalArchive;
  request.computeDigests = request.digestChecked;
  request.archiveImage = request.imageChecked;

  if (request.kind != kKindFtp) {
    // A node path of the catalogue is no location on disk.
    const bool nodePath = toRealName(request.path.substr(0, 3)).starts_with('\\');
    if (request.path.empty() || nodePath || !pathExists(request.path)) {
      asker.showRefusal(kMsgPathMissing);
      return Status::refused(kMsgPathMissing);
    }
  }
  if (request.imageChecked && !isRemovableRoot(request.path)) {
    asker.showRefusal(kMsgNotArchivable);
    return Status::refused(kMsgNotArchivable);
  }
  if (request.kind == kKindFtp) {
    request.user.clear();
    request.password.clear();
    if (!asker.askFtpAccount(request.user, request.password)) return Status::cancelled();
  }
  return Status::done();
}

}  // namespace velmor
