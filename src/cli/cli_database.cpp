// Which database velmor-cli opens, and how typed node arguments become node paths.
#include "app/startup.h"
#include "cli/cli.h"
#include "cli/terminal_progress.h"
#include "platform/fs.h"
#include "platform/text.h"
#include "store/volume_doc.h"
#include "tools/index_keeper.h"

namespace velmor::cli {

std::string storedDiskPath(const std::string& typed) { return absolutePath(toStoredName(typed)); }

Context::Context(std::string databaseOption) : databaseOption_(std::move(databaseOption)) {}

Context::~Context() {
  if (!keeper_ || !keeper_->pending()) return;
  TerminalProgress progress;
  progress.setStepLabel("Indexing");
  IndexPassObserver observer;
  observer.volumeStarted = [&](size_t done, size_t total, const std::string& nodePath) {
    progress.setMainPosition(static_cast<int>(done * 100 / total));
    progress.setPathLine(nodePath);
  };
  bool cancelled = false;
  observer.keepGoing = [&] { return !(cancelled = cancelled || progress.cancelPoll()); };
  keeper_->flush(observer);
}

bool Context::openDatabase() {
  if (!opened_) {
    CommandLine commandLine;
    commandLine.databasePath = databaseOption_;
    doc_.open(resolveDatabasePath(commandLine));
    opened_ = true;
    keeper_ = std::make_unique<IndexKeeper>(doc_);
  }
  if (!doc_.isUsable()) message(kTextCannotOpenDatabase);
  return doc_.isUsable();
}

bool Context::nodeArgument(const std::string& typed, std::string& nodePath) {
  // Control bytes and ':' are never part of a stored name: take them as the real bytes they are.
  std::string text = typedNodePath(typed);
  bool isNode = !text.empty() && text[0] == '\\';
  if (!isNode) text = absolutePath(text);
  while (text.size() > 1 && (text.back() == '\\' || text.back() == '/')) text.pop_back();

  std::string root = doc_.rootNodePath();
  bool inside = !isNode || text == root || text.compare(0, root.size() + 1, root + "\\") == 0;
  // Every component must be a plain name, so that no node path climbs out of where it points.
  if (!isPlainNodePath(text) || !inside) {
    message(kTextPathMissing);
    return false;
  }
  nodePath = text;
  return true;
}

bool locateExisting(Context& context, const std::string& nodePath, NodeLocation& where) {
  where = context.doc().locate(nodePath);
  bool found = where.kind != NodeLocation::Missing;
  if (where.kind == NodeLocation::InVolume && !where.isVolume()) {
    // The folder path names an entry of its parent folder inside the volume.
    size_t cut = where.folderPath.find_last_of('\\');
    std::string parent = cut == 0 ? std::string("\\") : where.folderPath.substr(0, cut);
    std::string name = where.folderPath.substr(cut + 1);
    found = false;
    enumerateFolder(where.diskPath, parent, [&](const EntryRecord& entry, bool) {
      found = equalsNoCase(entry.name, name);
      return found ? 1 : 0;
    });
  }
  if (!found) message(kTextPathMissing);
  return found;
}

bool existingNode(Context& context, const std::string& typed, std::string& node,
                  NodeLocation& where) {
  return context.openDatabase() && context.nodeArgument(typed, node) &&
         locateExisting(context, node, where);
}

bool existingVolume(Context& context, const std::string& typed, std::string& node,
                    NodeLocation& where) {
  if (!existingNode(context, typed, node, where)) return false;
  // Only a regular file is a volume: a fifo or a link to a device is never opened as one.
  if (where.isVolume() && isVolumePath(where.diskPath)) return true;
  message("This is not a volume.");
  return false;
}

}  // namespace velmor::cli
