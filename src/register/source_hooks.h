// Plugs the FTP source and the floppy image step into a registration: what the window, velmor-cli
// and job files hand to registerVolume so that ftp:// locations and image requests work.
#pragma once

#include <functional>
#include <string>

#include "register/registration.h"

namespace velmor {

// Sets setup.makeFtpSource and setup.archiveImage. Call it after setup.stableMode is set (the
// image step takes it from there). translate gives a message's text in the user's language; the
// English text is used without it.
void attachSourceHooks(RegistrationSetup& setup,
                       std::function<std::string(const char*)> translate = nullptr);

}  // namespace velmor
