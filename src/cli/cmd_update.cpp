// velmor-cli update: brings a volume up to date with its medium (by default the device it was
// registered from), reusing the digests of unchanged files and keeping the volume's notes. Prints
// a summary line; with --changes first the compare lines of what was added, removed and changed.
// Exits 0 when the volume was replaced, 1 when it was left as it was.
#include "cli/cli_register.h"
#include "cli/compare_lines.h"
#include "cli/terminal_progress.h"
#include "store/volume_doc.h"
#include "store/windows_volume.h"
#include "tools/volume_update.h"

namespace velmor::cli {

namespace {

Status runUpdate(Context& context, const std::vector<std::string>& args);
const Command kUpdate{"update",
                      "VOLUME [PATH] [--rehash] [--changes] [--user NAME] [--password-stdin]", 6,
                      runUpdate};
CommandRegistrar registerUpdate(kUpdate);

Status runUpdate(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args,
                 {{"--rehash", false},
                  {"--changes", false},
                  {"--user", true},
                  {"--password-stdin", false}},
                 1, 2, parsed, error))
    return usageError(kUpdate, error);

  std::string node;
  NodeLocation where;
  if (!existingVolume(context, parsed.positional[0], node, where)) return Status::failed();
  if (parsed.positional.size() < 2) {
    VolumeDoc volume;
    volume.readHeader(where.diskPath);
    if (isWindowsDevicePath(volume.device))
      return usageError(kUpdate, windowsDeviceMessage(volume.device));
  }
  UpdateRequest request;
  request.volumeNodePath = node;
  request.rehash = parsed.has("--rehash");
  if (parsed.positional.size() > 1) {
    request.path = requestPath(parsed.positional[1]);
    if (request.path.empty()) {
      message(kTextPathMissing);
      return Status::failed();
    }
  }

  UpdateSetup setup;
  setup.registration = registrationSetup();
  CompareResults changes;
  CompareLinePrinter printer(true);
  if (parsed.has("--changes")) {
    setup.beforeReplace = [&](const std::string& oldNode, const std::string& newNode) {
      velmor::runCompare({true, oldNode}, {true, newNode}, updateChangeOptions(), &context.doc(),
                         changes, printer);
    };
  }
  const std::string* user = parsed.value("--user");
  CliRequestAsker asker(user ? *user : std::string(), parsed.has("--password-stdin"));
  return runVolumeUpdate(context, request, asker, setup);
}

}  // namespace

}  // namespace velmor::cli
