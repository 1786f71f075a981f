// The check of a new registration's request, shared by the New One Register dialog, job files and
// velmor-cli: the kind of location from the typed path, the existence of a local path, and whether
// a floppy image can be taken of it. Also the helpers other dialogs use to test typed paths.
// On Linux a path that starts with "ftp://" (any case) is an FTP location, one that starts with a
// backslash a node path of the catalogue, anything else a path on disk.
#pragma once

#include <string>
#include <string_view>

#include "register/registration.h"

namespace velmor {

// What the check asks of its caller: the window shows a message box and the FTP Account dialog,
// velmor-cli prints and reads the account from its arguments and input.
class RequestAsker {
public:
  virtual ~RequestAsker() = default;
  // A refusal, shown with the stop icon and an OK button.
  virtual void showRefusal(const std::string& message) = 0;
  // Asks the FTP account once (fields start empty); false when the user cancelled.
  virtual bool askFtpAccount(std::string& user, std::string& password) = 0;
};

// Sets request.kind (0 folder, 1 a file that is not a folder, 2 FTP), computeDigests and
// archiveImage; refuses a local path that does not exist ("The path does not exist.") and an image
// request for a path that cannot be archived; asks the account of an FTP location. Ok accepted;
// Refused with the message the asker was shown; Cancelled when the account was not given.
// request.path is in stored form, except an FTP location, which is kept as typed.
Status checkRequest(RegistrationRequest& request, RequestAsker& asker);

// A path as the dialog takes it from its field: leading white space removed, the rest kept.
std::string normaliseTypedPath(std::string_view typed);

// Whether the typed text names an FTP location ("ftp://", any case).
bool isFtpLocation(std::string_view path);

// Whether the path can be archived as a floppy image: a floppy or removable block device, the
// medium root of one, or a disk image file whose size is one of the floppy formats.
bool isRemovableRoot(const std::string& path);

}  // namespace velmor
