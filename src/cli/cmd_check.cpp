// velmor-cli check: every volume at or below a node (the whole database by default) read as its
// readers read it; one line per finding, the volume's node path and what is wrong, tab-separated.
// Exit 1 when anything was found.
#include "cli/cli.h"
#include "tools/volume_check.h"

namespace velmor::cli {

namespace {

Status runCheck(Context& context, const std::vector<std::string>& args);
const Command kCheck{"check", "[NODE]", 207, runCheck};
CommandRegistrar registerCheck(kCheck);

// Every volume file at or below a node, as node paths in listing order.
void collectVolumes(const MainDoc& doc, const std::string& nodePath,
                    std::vector<std::string>& out) {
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

Status runCheck(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args, {}, 0, 1, parsed, error)) return usageError(kCheck, error);
  if (!context.openDatabase()) return Status::failed();
  std::string start = context.doc().rootNodePath();
  if (!parsed.positional.empty() && !context.nodeArgument(parsed.positional[0], start))
    return Status::failed();
  NodeLocation where = context.doc().locate(start);
  if (where.kind == NodeLocation::Missing ||
      (where.kind == NodeLocation::InVolume && !where.isVolume())) {
    message(where.kind == NodeLocation::Missing ? kTextPathMissing
                                                : "This is not a volume or cabinet.");
    return Status::failed();
  }

  std::vector<std::string> volumes;
  collectVolumes(context.doc(), start, volumes);
  bool any = false;
  for (const std::string& volume : volumes) {
    for (const std::string& finding : checkVolumeFile(context.doc().fullPath(volume))) {
      printLine(volume + "\t" + printableText(finding));
      any = true;
    }
  }
  return any ? Status::differs() : Status::done();
}

}  // namespace

}  // namespace velmor::cli
