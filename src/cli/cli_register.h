// What velmor-cli register and job share: the request check's asker, the run with the terminal
// progress line, and the printing of its outcome.
#pragma once

#include <string>

#include "cli/cli.h"
#include "register/check_request.h"
#include "register/registration.h"
#include "tools/volume_update.h"

namespace velmor::cli {

// Refusals are printed; the FTP account comes from --user and from the first line of standard
// input (--password-stdin) or a prompt without echo on the terminal.
class CliRequestAsker : public RequestAsker {
public:
  CliRequestAsker(std::string user, bool passwordFromInput)
      : user_(std::move(user)), passwordFromInput_(passwordFromInput) {}
  void showRefusal(const std::string& text) override;
  bool askFtpAccount(std::string& user, std::string& password) override;

private:
  std::string user_;
  bool passwordFromInput_;
};

// A location typed on the command line or in a job file in the request's form: an FTP location as
// typed, a path on disk in stored form and absolute; a node path (leading backslash) gives an
// empty path, which the check refuses.
std::string requestPath(const std::string& typed);

// The setup of a registration from the command line: config.ini's stable mode, the FTP source and
// the floppy image step.
RegistrationSetup registrationSetup();

// The summary line after the skipped paths, followed by their count.
inline constexpr char kTextPathsSkipped[] = "Paths skipped: ";

// Prints each path a pass left out with its reason, then their count, to standard error; nothing
// when there were none.
void printSkipped(const std::vector<SkippedPath>& skipped, size_t count);

// Runs the registration into the cabinet (a node path that is a folder on disk) with a progress
// line on the terminal, prints the run's message when it failed, and gives the final name.
Status runRegistration(Context& context, const std::string& cabinet, RegistrationRequest& request,
                       std::string& name);

// Runs the update of a volume with a progress line on the terminal; prints why it failed, or the
// floppy image line and the summary line. Returns the update's Status (Ok: replaced).
Status runVolumeUpdate(Context& context, UpdateRequest& request, RequestAsker& asker,
                       const UpdateSetup& setup);

}  // namespace velmor::cli
