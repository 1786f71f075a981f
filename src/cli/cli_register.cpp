// The registration run as velmor-cli starts it.
#include "cli/cli_register.h"

#include <cstdio>

#include "app/settings_sections.h"
#include "cli/terminal_progress.h"
#include "platform/fs.h"
#include "platform/terminal.h"
#include "platform/text.h"
#include "register/source_hooks.h"

namespace velmor::cli {

void CliRequestAsker::showRefusal(const std::string& text) { message(text); }

bool CliRequestAsker::askFtpAccount(std::string& user, std::string& password) {
  // A password is never an argument (other users see arguments): it is the first line of
  // standard input, or asked on the terminal without echo. Without either it is empty (an
  // anonymous login, or the account written into the location).
  user = user_;
  password.clear();
  if (passwordFromInput_) return readSecretLine(password);
  if (!isTerminal(0)) return true;
  std::fputs("Password: ", stderr);
  std::fflush(stderr);
  return readSecretLine(password);
}

std::string requestPath(const std::string& typed) {
  const std::string path = normaliseTypedPath(typed);
  if (isFtpLocation(path)) return path;
  if (path.empty() || path.front() == '\\') return std::string();
  return storedDiskPath(path);
}

RegistrationSetup registrationSetup() {
  RegistrationSetup setup;
  VolumeNewConfig config;
  config.load(SettingsSource::file(executableFolder() + "/" + VolumeNewConfig::kFileName));
  setup.stableMode = config.modeStable;
  attachSourceHooks(setup);
  return setup;
}

std::string runRegistration(Context& context, const std::string& cabinet, RegistrationRequest& request,
                            int& status) {
  RegistrationSetup setup = registrationSetup();

  std::string text;
  std::string name;
  {
    TerminalProgress progress;
    name = registerIntoCabinet(context.doc(), cabinet, request, progress, setup, status, text);
  }
  if (!text.empty()) message(text);
  if (request.encryptedMembers != 0)
    message(std::to_string(request.encryptedMembers) + " encrypted archive members listed by name.");
  return name;
}

int runVolumeUpdate(Context& context, UpdateRequest& request, RequestAsker& asker, const UpdateSetup& setup) {
  UpdateSummary summary;
  std::string text;
  int status = 0;
  {
    TerminalProgress progress;
    status = updateVolume(context.doc(), request, asker, progress, setup, summary, text);
  }
  if (status != kUpdateDone) {
    if (!text.empty()) message(text);
    return status;
  }
  if (summary.imageDropped) message(kMsgUpdateImageDropped);
  printLine(updateSummaryText(summary));
  return status;
}

}  // namespace velmor::cli
