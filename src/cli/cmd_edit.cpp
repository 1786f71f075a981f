// velmor-cli mkcab, rm, rename, comment and describe: the structural and note edits of one node.
#include "cli/cli.h"
#include "platform/text.h"
#include "platform/write_lock.h"
#include "store/volume_doc.h"
#include "store/write_outcome.h"

namespace velmor::cli {

namespace {

// Changes the catalogue one node at a time. Each command parses its arguments, resolves the node,
// checks that its kind suits the edit and only then calls the document or volume that writes.
// Names are converted to stored form before they are tested or compared, because the catalogue
// holds them that way. A refused edit prints its reason and returns a failed status, and otherwise
// the status of the write itself is handed back. Only the notes edit reads, changes and writes
// back within one function, so it takes the volume's lock itself.
constexpr const char kTextNameTaken[] = "A cabinet or volume of that name already exists.";
constexpr const char kTextBadName[] =
    "The name is not usable: it is empty, \".\", \"..\" or holds \"/\".";

Status runMkcab(Context& context, const std::vector<std::string>& args);
Status runRm(Context& context, const std::vector<std::string>& args);
Status runRename(Context& context, const std::vector<std::string>& args);
Status runComment(Context& context, const std::vector<std::string>& args);
Status runDescribe(Context& context, const std::vector<std::string>& args);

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
Status runMkcab(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args, {}, 2, 2, parsed, error)) return usageError(kMkcab, error);
  std::string parent;
  NodeLocation where;
  // Also opens the database, so context.doc() may be used only after this call. It prints its own
  // message on failure.
  if (!existingNode(context, parsed.positional[0], parent, where)) return Status::failed();
  // A volume or a folder inside one can be located too, but only a folder on disk can hold a new
  // cabinet.
  if (where.kind != NodeLocation::DiskFolder) {
    message("This is not a cabinet.");
    return Status::failed();
  }
  // NAME is a real name as typed; the catalogue keeps it in stored form.
  std::string name = toStoredName(parsed.positional[1]);
  // Tests the stored form, since that is the name createCabinet receives.
  if (!isPlainNodeName(name)) {
    message(kTextBadName);
    return Status::failed();
  }
  // Asked first so that a taken name gets its own message instead of the general one below.
  if (context.doc().exists(parent, name)) {
    message(kTextNameTaken);
    return Status::failed();
  }
  Status made = context.doc().createCabinet(parent, name);
  if (!made.ok()) message("Cannot create the cabinet.");
  return made;
}

Status runRm(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args, {}, 1, 1, parsed, error)) return usageError(kRm, error);
  std::string node;
  NodeLocation where;
  if (!existingNode(context, parsed.positional[0], node, where)) return Status::failed();
  MainDoc& doc = context.doc();
  // Two tests, because the home folder may be reached by a node path spelled differently from the
  // root's. Trailing separators are already gone from node, so the root typed with a final
  // backslash is caught by the first.
  if (node == doc.rootNodePath() || where.diskPath == doc.homePath()) {
    message("The database itself cannot be deleted.");
    return Status::failed();
  }
  Status gone;
  // What remains after these two cases is a file or folder inside a volume, which cannot be
  // deleted on its own.
  if (where.isVolume()) {
    gone = doc.deleteVolume(node);
  } else if (where.kind == NodeLocation::DiskFolder) {
    gone = doc.deleteCabinet(node);
  } else {
    message("This is not a cabinet or a volume.");
    return Status::failed();
  }
  // A busy volume gets its own text; other failures may have removed part of a cabinet, and the
  // message allows for that.
  if (gone.code() == StatusCode::Busy)
    message(kTextVolumeBusy);
  else if (!gone.ok())
    message("Cannot delete everything: what could not be removed stays.");
  return gone;
}

Status runRename(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args, {}, 2, 2, parsed, error)) return usageError(kRename, error);
  std::string node;
  NodeLocation where;
  if (!existingNode(context, parsed.positional[0], node, where)) return Status::failed();
  // Entries inside a volume are refused: only what exists on disk under its own name can be
  // renamed.
  if (!where.isVolume() && where.kind != NodeLocation::DiskFolder) {
    message("This is not a cabinet or a volume.");
    return Status::failed();
  }
  std::string newName = toStoredName(parsed.positional[1]);
  if (!isPlainNodeName(newName)) {
    message(kTextBadName);
    return Status::failed();
  }
  MainDoc& doc = context.doc();
  std::string folder = parentNodePath(node);
  std::string oldName = lastNodeName(node);
  // A change of case alone, "abc" to "ABC", skips the test, since the name found could be the
  // node's own. Any other name must be free.
  if (!equalsNoCase(oldName, newName) && doc.exists(folder, newName)) {
    message(kTextNameTaken);
    return Status::failed();
  }
  Status renamed = doc.rename(folder, oldName, newName);
  if (!renamed.ok()) message(writeFailureText("Cannot rename."));
  return renamed;
}

Status runComment(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args, {}, 2, 2, parsed, error)) return usageError(kComment, error);
  std::string node;
  NodeLocation where;
  if (!existingNode(context, parsed.positional[0], node, where)) return Status::failed();
  // Both halves are needed: a volume's own node also has the kind InVolume, yet it takes no
  // comment here.
  if (where.kind != NodeLocation::InVolume || where.isVolume()) {
    message("Only a file or folder inside a volume takes a comment.");
    return Status::failed();
  }
  Status stored = context.doc().setComment(node, parsed.positional[1]);
  // Failures to lock or write are explained by writeFailureText; any other failure is reported as
  // a comment that is too long.
  if (stored.code() == StatusCode::Busy || stored.code() == StatusCode::WriteFailed)
    message(writeFailureText(kTextCannotStore));
  else if (!stored.ok())
    message(kTextCommentTooLong);
  return stored;
}

// Lines separated by LF, CRLF or a lone CR, each followed by CR LF as the volume keeps them; a
// final line break adds no empty line.
std::string descriptionLines(const std::string& typed) {
  std::string out;
  bool open = false;  // a line has begun and is not yet ended
  for (size_t i = 0; i < typed.size(); ++i) {
    char c = typed[i];
    if (c == '\r' || c == '\n') {
      // Steps over the LF of a CRLF pair, so that the pair ends one line and not two. "a\r\nb\rc"
      // becomes "a\r\nb\r\nc\r\n".
      if (c == '\r' && i + 1 < typed.size() && typed[i + 1] == '\n') ++i;
      out += "\r\n";
      open = false;
    } else {
      out += c;
      open = true;
    }
  }
  // Ends a last line that was typed without a break, so "a" and "a\n" give the same result. Empty
  // text stays empty, while a lone "\n" is kept as one empty line.
  if (open) out += "\r\n";
  return out;
}

Status runDescribe(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args, {{"--storage", true}, {"--description", true}}, 1, 1, parsed, error))
    return usageError(kDescribe, error);
  // Null means not given. An empty value is still a value and replaces the stored text with
  // nothing.
  const std::string* storage = parsed.value("--storage");
  const std::string* description = parsed.value("--description");
  // Checked before the database is opened, so a call with nothing to do touches no file.
  if (!storage && !description) return usageError(kDescribe, "nothing to set");
  std::string node;
  NodeLocation where;
  if (!existingVolume(context, parsed.positional[0], node, where)) return Status::failed();
  // Held from the read of the notes to their write, so that the part not given is written back as
  // it is now, not as another program's edit found it.
  WriteLock lock;
  if (lock.lockFile(where.diskPath) != LockResult::Held) {
    message(writeFailureText(kTextCannotStore));
    return Status::failed();
  }
  // Loaded only once the lock is held; a copy read earlier could be stale and would undo another
  // program's change when written back.
  std::unique_ptr<VolumeDoc> volume = loadVolume(where.diskPath);
  if (storage) volume->storageLocation = *storage;
  // Only the description is brought to CR LF lines, the form runInfo splits it by; the storage
  // text is kept as typed.
  if (description) volume->description = descriptionLines(*description);
  Status written = volume->writeDescription();
  if (!written.ok()) message(writeFailureText(kTextCannotStore));
  return written;
}

}  // namespace

}  // namespace velmor::cli
