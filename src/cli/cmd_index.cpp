// velmor-cli index: builds the search index of every volume below a node (the whole database by
// default), or brings it up to date; --rebuild builds every index again. One line at the end:
// volumes indexed, volumes already current.
#include <cstdio>
#include <functional>

#include "cli/cli.h"
#include "cli/terminal_progress.h"
#include "platform/fs.h"
#include "store/volume_doc.h"
#include "tools/index_keeper.h"

namespace velmor::cli {

namespace {

Status runIndex(Context& context, const std::vector<std::string>& args);
const Command kIndex{"index", "[NODE] [--rebuild]", 205, runIndex};
CommandRegistrar registerIndex(kIndex);

Status runIndex(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args, {{"--rebuild", false}}, 0, 1, parsed, error))
    return usageError(kIndex, error);
  if (!context.openDatabase()) return Status::failed();
  std::string start = context.doc().rootNodePath();
  if (!parsed.positional.empty() && !context.nodeArgument(parsed.positional[0], start))
    return Status::failed();
  if (!context.doc().pathExists(start)) {
    message(kTextPathMissing);
    return Status::failed();
  }

  SearchIndex index(SearchIndex::folderFor(context.doc().homePath()));
  TerminalProgress progress;
  progress.setStepLabel("Indexing");
  IndexPassObserver observer;
  observer.volumeStarted = [&](size_t done, size_t total, const std::string& nodePath) {
    progress.setMainPosition(static_cast<int>(done * 100 / total));
    progress.setPathLine(nodePath);
  };
  bool cancelled = false;
  observer.keepGoing = [&] { return !(cancelled = cancelled || progress.cancelPoll()); };
  const IndexPassResult result =
      refreshIndex(context.doc(), index, start, parsed.has("--rebuild"), observer);
  if (result.stopped || index.unwritable()) return Status::failed();
  progress.setMainPosition(100);
  std::printf("%zu volumes indexed, %zu already current%s\n", result.built, result.current,
              result.failed ? (", " + std::to_string(result.failed) + " unreadable").c_str() : "");
  return Status::done();
}

}  // namespace

}  // namespace velmor::cli
