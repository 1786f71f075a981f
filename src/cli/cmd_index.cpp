// velmor-cli index: builds the search index of every volume below a node (the whole database by
// default), or brings it up to date; --rebuild builds every index again. One line at the end:
// volumes indexed, volumes already current.
#include <cstdio>
#include <functional>

#include "cli/cli.h"
#include "cli/terminal_progress.h"
#include "platform/fs.h"
#include "store/volume_doc.h"
#include "tools/search_index.h"

namespace velmor::cli {

namespace {

int runIndex(Context& context, const std::vector<std::string>& args);
const Command kIndex{"index", "[NODE] [--rebuild]", 205, runIndex};
CommandRegistrar registerIndex(kIndex);

// Every volume file at or below a node, as node paths in the walk's order.
void collectVolumes(const MainDoc& doc, const std::string& nodePath, std::vector<std::string>& out) {
  NodeLocation where = doc.locate(nodePath);
  if (where.kind == NodeLocation::InVolume) {
    if (where.isVolume()) out.push_back(nodePath);
    return;
  }
  if (where.kind != NodeLocation::DiskFolder) return;
  std::vector<std::string> children;
  doc.enumerateChildren(nodePath, [&](const EntryRecord& entry, bool onDisk) {
    if (onDisk && !entry.name.empty()) children.push_back(nodePath + "\\" + entry.name);
    return 0;
  });
  for (const std::string& child : children) collectVolumes(doc, child, out);
}

int runIndex(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args, {{"--rebuild", false}}, 0, 1, parsed, error)) return usageError(kIndex, error);
  if (!context.openDatabase()) return kExitFailed;
  std::string start = context.doc().rootNodePath();
  if (!parsed.positional.empty() && !context.nodeArgument(parsed.positional[0], start)) return kExitFailed;
  if (!context.doc().pathExists(start)) {
    message(kTextPathMissing);
    return kExitFailed;
  }

  std::vector<std::string> volumes;
  collectVolumes(context.doc(), start, volumes);
  SearchIndex index(SearchIndex::folderFor(context.doc().homePath()));
  TerminalProgress progress;
  progress.setStepLabel("Indexing");
  bool cancelled = false;
  std::function<bool()> keepGoing = [&] { return !(cancelled = cancelled || progress.cancelPoll()); };
  size_t built = 0, current = 0, failed = 0;
  VolumeIndex volume;
  for (size_t i = 0; i < volumes.size() && !cancelled; ++i) {
    progress.setMainPosition(static_cast<int>(i * 100 / volumes.size()));
    progress.setPathLine(volumes[i]);
    if (!keepGoing()) break;
    const std::string path = context.doc().fullPath(volumes[i]);
    if (!parsed.has("--rebuild") && index.load(path, volume)) {
      ++current;
    } else if (index.build(path, volume, keepGoing) && !index.unwritable()) {
      ++built;
    } else if (!cancelled) {
      ++failed;
    }
    volume.close();
    if (index.unwritable()) return kExitFailed;
  }
  progress.setMainPosition(100);
  if (cancelled) return kExitFailed;
  std::printf("%zu volumes indexed, %zu already current%s\n", built, current,
              failed ? (", " + std::to_string(failed) + " unreadable").c_str() : "");
  return kExitDone;
}

}  // namespace

}  // namespace velmor::cli
