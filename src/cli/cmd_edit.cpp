// velmor-cli mkcab, rm, rename, comment and describe: the structural and note edits of one node.
#include "cli/cli.h"
#include "platform/text.h"
#include "platform/write_lock.h"
#include "store/volume_doc.h"
#include "store/write_outcome.h"

namespace velmor::cli {

namespace {

constexpr const char kTextNameTaken[] = "A cabinet or volume of that name already exists.";
constexpr const char kTextBadName[] =
    "The name is not usable: it is empty, \".\", \"..\" or holds \"/\".";

int runMkcab(Context& context, const std::vector<std::string>& args);
int runRm(Context& context, const std::vector<std::string>& args);
int runRename(Context& context, const std::vector<std::string>& args);
int runComment(Context& context, const std::vector<std::string>& args);
int runDescribe(Context& context, const std::vector<std::string>& args);

const Command kMkcab{"mkcab", "PARENT NAME", 30, runMkcab};
const Command kRm{"rm", "NODE", 40, runRm};
const Command kRename{"rename", "NODE NAME", 50, runRename};
const Command kComment{"comment", "NODE TEXT", 80, runComment};
const Command kDescribe{"describe", "VOLUME [--storage TEXT] [--description TEXT]", 90,
                        runDescribe};
CommandRegistrar registerMkcab(kMkcab);
CommandRegistrar registerRm(kRm);
CommandRegistrar registerRename(kRename);
CommandRegistrar registerComment(kComment);
CommandRegistrar registerDescribe(kDescribe);

// Opens the database and finds the node of the first positional argument.
int runMkcab(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args, {}, 2, 2, parsed, error)) return usageError(kMkcab, error);
  std::string parent;
  NodeLocation where;
  if (!existingNode(context, parsed.positional[0], parent, where)) return kExitFailed;
  if (where.kind != NodeLocation::DiskFolder) {
    message("This is not a cabinet.");
    return kExitFailed;
  }
  // NAME is a real name as typed; the catalogue keeps it in stored form.
  std::string name = toStoredName(parsed.positional[1]);
  if (!isPlainNodeName(name)) {
    message(kTextBadName);
    return kExitFailed;
  }
  if (context.doc().exists(parent, name)) {
    message(kTextNameTaken);
    return kExitFailed;
  }
  if (!context.doc().createCabinet(parent, name)) {
    message("Cannot create the cabinet.");
    return kExitFailed;
  }
  return kExitDone;
}

int runRm(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args, {}, 1, 1, parsed, error)) return usageError(kRm, error);
  std::string node;
  NodeLocation where;
  if (!existingNode(context, parsed.positional[0], node, where)) return kExitFailed;
  MainDoc& doc = context.doc();
  if (node == doc.rootNodePath() || where.diskPath == doc.homePath()) {
    message("The database itself cannot be deleted.");
    return kExitFailed;
  }
  bool gone = false;
  if (where.isVolume()) {
    gone = doc.deleteVolume(node);
  } else if (where.kind == NodeLocation::DiskFolder) {
    gone = doc.deleteCabinet(node);
  } else {
    message("This is not a cabinet or a volume.");
    return kExitFailed;
  }
  if (!gone && lastWriteBusy()) {
    message(kTextVolumeBusy);
    return kExitFailed;
  }
  if (!gone) {
    message("Cannot delete everything: what could not be removed stays.");
    return kExitFailed;
  }
  return kExitDone;
}

int runRename(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args, {}, 2, 2, parsed, error)) return usageError(kRename, error);
  std::string node;
  NodeLocation where;
  if (!existingNode(context, parsed.positional[0], node, where)) return kExitFailed;
  if (!where.isVolume() && where.kind != NodeLocation::DiskFolder) {
    message("This is not a cabinet or a volume.");
    return kExitFailed;
  }
  std::string newName = toStoredName(parsed.positional[1]);
  if (!isPlainNodeName(newName)) {
    message(kTextBadName);
    return kExitFailed;
  }
  MainDoc& doc = context.doc();
  std::string folder = parentNodePath(node);
  std::string oldName = lastNodeName(node);
  if (!equalsNoCase(oldName, newName) && doc.exists(folder, newName)) {
    message(kTextNameTaken);
    return kExitFailed;
  }
  if (!doc.rename(folder, oldName, newName)) {
    message(writeFailureText("Cannot rename."));
    return kExitFailed;
  }
  return kExitDone;
}

int runComment(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args, {}, 2, 2, parsed, error)) return usageError(kComment, error);
  std::string node;
  NodeLocation where;
  if (!existingNode(context, parsed.positional[0], node, where)) return kExitFailed;
  if (where.kind != NodeLocation::InVolume || where.isVolume()) {
    message("Only a file or folder inside a volume takes a comment.");
    return kExitFailed;
  }
  switch (context.doc().setComment(node, parsed.positional[1])) {
    case 0:
      return kExitDone;
    case 1:
      message(kTextCommentTooLong);
      return kExitFailed;
    default:
      message(writeFailureText(kTextCannotStore));
      return kExitFailed;
  }
  return kExitDone;
}

// Lines separated by LF, CRLF or a lone CR, each followed by CR LF as the volume keeps them; a
// final line break adds no empty line.
std::string descriptionLines(const std::string& typed) {
  std::string out;
  bool open = false;  // a line has begun and is not yet ended
  for (size_t i = 0; i < typed.size(); ++i) {
    char c = typed[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < typed.size() && typed[i + 1] == '\n') ++i;
      out += "\r\n";
      open = false;
    } else {
      out += c;
      open = true;
    }
  }
  if (open) out += "\r\n";
  return out;
}

int runDescribe(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args, {{"--storage", true}, {"--description", true}}, 1, 1, parsed, error))
    return usageError(kDescribe, error);
  const std::string* storage = parsed.value("--storage");
  const std::string* description = parsed.value("--description");
  if (!storage && !description) return usageError(kDescribe, "nothing to set");
  std::string node;
  NodeLocation where;
  if (!existingVolume(context, parsed.positional[0], node, where)) return kExitFailed;
  // Held from the read of the notes to their write, so that the part not given is written back as
  // it is now, not as another program's edit found it.
  WriteLock lock;
  if (lock.lockFile(where.diskPath) != LockResult::Held) {
    message(writeFailureText(kTextCannotStore));
    return kExitFailed;
  }
  std::unique_ptr<VolumeDoc> volume = loadVolume(where.diskPath);
  if (storage) volume->storageLocation = *storage;
  if (description) volume->description = descriptionLines(*description);
  if (!volume->writeDescription()) {
    message(writeFailureText(kTextCannotStore));
    return kExitFailed;
  }
  return kExitDone;
}

}  // namespace

}  // namespace velmor::cli
