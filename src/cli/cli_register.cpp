// The registration run as velmor-cli starts it.
#include "cli/cli_register.h"

#include <cstdio>

#include "app/engine_options.h"
#include "cli/terminal_progress.h"
#include "platform/fs.h"
#include "platform/terminal.h"
#include "platform/text.h"
#include "register/source_hooks.h"

namespace velmor::cli {

// Carries a registration or a volume update from typed input to printed outcome. Typed locations
// are brought into request form and the account is asked for here, while the work itself is done
// by registerIntoCabinet and updateVolume. Both runs keep their progress object in an inner block,
// copy the skipped paths out of it and print only after it is gone. Diagnostics go to standard
// error; only the summary of a successful update goes to standard output.
void CliRequestAsker::showRefusal(const std::string& text) { message(text); }

bool CliRequestAsker::askFtpAccount(std::string& user, std::string& password) {
  // A password is never an argument (other users see arguments): it is the first line of
  // standard input, or asked on the terminal without echo. Without either it is empty (an
  // anonymous login, or the account written into the location).
  user = user_;
  // Cleared first, so that the return for input that is not a terminal leaves an empty password
  // and not the caller's old text.
  password.clear();
  if (passwordFromInput_) return readSecretLine(password);
  if (!isTerminal(0)) return true;
  // The prompt goes to standard error, so redirected results do not contain it; it has no line
  // break, hence the flush.
  std::fputs("Password: ", stderr);
  std::fflush(stderr);
  return readSecretLine(password);
}

std::string requestPath(const std::string& typed) {
  const std::string path = normaliseTypedPath(typed);
  // FTP locations must leave before the disk step, which would turn them into an absolute path.
  if (isFtpLocation(path)) return path;
  if (path.empty() || path.front() == '\\') return std::string();
  return storedDiskPath(path);
}

RegistrationSetup registrationSetup() {
  RegistrationSetup setup;
  VolumeNewConfig config;
  // The settings are read from the program's own folder, so the result does not depend on the
  // current directory.
  config.load(SettingsSource::file(executableFolder() + "/" + VolumeNewConfig::kFileName));
  setup.stableMode = config.modeStable;
  attachSourceHooks(setup);
  return setup;
}

void printSkipped(const std::vector<SkippedPath>& skipped, size_t count) {
  // The caller's count decides, not the length of the list: with zero nothing is printed.
  if (count == 0) return;
  for (const SkippedPath& s : skipped) {
    std::string line = printableName(s.path) + ": " + s.reason;
    if (!s.detail.empty()) line += " (" + printableText(s.detail) + ")";
    message(line);
  }
  message(std::string(kTextPathsSkipped) + std::to_string(count));
}

Status runRegistration(Context& context, const std::string& cabinet, RegistrationRequest& request,
                       std::string& name) {
  RegistrationSetup setup = registrationSetup();

  Status status;
  std::vector<SkippedPath> skipped;
  size_t skippedCount = 0;
  {
    TerminalProgress progress;
    status = registerIntoCabinet(context.doc(), cabinet, request, progress, setup, name);
    // Copied here because progress ends with this block, while the printing waits until after it.
    skipped = progress.skippedPaths();
    skippedCount = progress.skippedCount();
  }
  printSkipped(skipped, skippedCount);
  if (!status.message().empty()) message(status.message());
  // Reported whether or not the run succeeded.
  if (request.encryptedMembers != 0)
    message(std::to_string(request.encryptedMembers) +
            " encrypted archive members listed by name.");
  return status;
}

Status runVolumeUpdate(Context& context, UpdateRequest& request, RequestAsker& asker,
                       const UpdateSetup& setup) {
  UpdateSummary summary;
  Status status;
  std::vector<SkippedPath> skipped;
  size_t skippedCount = 0;
  {
    TerminalProgress progress;
    status = updateVolume(context.doc(), request, asker, progress, setup, summary);
    skipped = progress.skippedPaths();
    skippedCount = progress.skippedCount();
  }
  printSkipped(skipped, skippedCount);
  if (!status.ok()) {
    // A failed update ends here, so no summary line is printed for it.
    if (!status.message().empty()) message(status.message());
    return status;
  }
  if (summary.imageDropped) message(kMsgUpdateImageDropped);
  printLine(updateSummaryText(summary));
  return status;
}

}  // namespace velmor::cli
