// velmor-cli register: one location into a new volume of a cabinet. Prints the new volume's name
// and exits with the registration status (0 to 4), or 5 when the request is refused before the
// run (the path does not exist or cannot be archived, the cabinet is missing).
#include "cli/cli_register.h"

namespace velmor::cli {

namespace {

Status runRegister(Context& context, const std::vector<std::string>& args);

const Command kRegister{"register",
                        "CABINET PATH [--no-subfolders] [--archives] [--sfx] [--digest] [--image] "
                        "[--user NAME] [--password-stdin]",
                        5, runRegister, ExitStyle::Registration};
CommandRegistrar registerRegister(kRegister);

Status runRegister(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args,
                 {{"--no-subfolders", false},
                  {"--archives", false},
                  {"--sfx", false},
                  {"--digest", false},
                  {"--image", false},
                  {"--user", true},
                  {"--password-stdin", false}},
                 2, 2, parsed, error))
    return usageError(kRegister, error);

  std::string cabinet;
  if (!context.openDatabase() || !context.nodeArgument(parsed.positional[0], cabinet))
    return Status::refused();
  if (context.doc().locate(cabinet).kind != NodeLocation::DiskFolder) {
    message(kTextPathMissing);
    return Status::refused();
  }

  RegistrationRequest request;
  request.path = requestPath(parsed.positional[1]);
  request.includeSubfolders = !parsed.has("--no-subfolders");
  request.stepIntoArchives = parsed.has("--archives");
  request.selfExtracting = parsed.has("--sfx");
  request.digestChecked = parsed.has("--digest");
  request.imageChecked = parsed.has("--image");
  const std::string* user = parsed.value("--user");
  CliRequestAsker asker(user ? *user : std::string(), parsed.has("--password-stdin"));
  if (!checkRequest(request, asker).ok()) return Status::refused();

  std::string name;
  Status status = runRegistration(context, cabinet, request, name);
  printLine(printableName(name));
  return status;
}

}  // namespace

}  // namespace velmor::cli
