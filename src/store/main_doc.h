// MainDoc: the open database. The database is a home folder; every folder below it is a cabinet and
// every file a volume file. MainDoc maps node paths ("\DATABASE\Cabinet\Disk 01\Photos") to folders
// on disk or to a folder inside a volume file, lists the children of any node, and performs every
// structural change of cabinets and volumes. It keeps no catalogue in memory.
// Node paths and names are in stored form; a node path that starts with "/" is a path on disk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "store/entry_record.h"
#include "store/section_engine.h"
#include "store/volume_doc.h"

namespace velmor {

// Overwrite decisions of a transfer; the values are the name clash dialog's answers.
enum class TransferDecision {
  Overwrite = 1,
  OverwriteAll = 1001,
  Skip = 1002,
  SkipAll = 1003,
  Quit = 2
};

// The refusals and the file-operation failures a transfer shows.
inline constexpr const char kTextSubfolder[] = "Can't copy(and move) folder to its subfolder.";
inline constexpr const char kTextOriginalFolder[] = "Can't move to original folder.";
inline constexpr const char kTextCommentTooLong[] =
    "The comment is too long, must be less than around 500 charactors.";

// What a transfer asks of its caller: the window shows dialogs, velmor-cli prompts or answers with
// the dialog's default.
class TransferAsker {
public:
  virtual ~TransferAsker() = default;
  // Returns one of TransferDecision for a name clash between source and destination (full paths in
  // stored form; the records hold each side's attributes, read just before asking). When one side
  // is a folder and the other a file only TransferDecision::Quit makes sense: the dialog offers
  // nothing else.
  virtual TransferDecision askOverwrite(const std::string& sourcePath, const EntryRecord& source,
                                        const std::string& destinationPath,
                                        const EntryRecord& destination) = 0;
  // A refusal ("Can't move to original folder.") with the error icon.
  virtual void showError(const std::string& text) = 0;
  // A failed file operation: the formatted text with the caption "dubug", no icon.
  virtual void showDebug(const std::string& text) = 0;
};

// Where a node lies: a folder on disk (home folder or cabinet), a folder inside a volume file, or
// nowhere.
struct NodeLocation {
  enum Kind { Missing, DiskFolder, InVolume } kind = Missing;
  std::string diskPath;    // the folder on disk, or the volume file
  std::string folderPath;  // inside the volume: "\" for its root, "\Photos\2003" below

  // A volume file itself (not a folder inside it).
  bool isVolume() const { return kind == InVolume && folderPath == "\\"; }
};

class MainDoc {
public:
  // Opens the home folder (absolute, stored form, "/" separators), creating it when missing (one
  // level only: a home folder below a missing folder is not created). Never fails; isUsable()
  // tells whether the home folder is now a folder.
  void open(const std::string& homePath);

  const std::string& parentFolder() const { return parentFolder_; }
  const std::string& databaseName() const { return databaseName_; }
  bool isUsable() const { return usable_; }
  std::string rootNodePath() const { return "\\" + databaseName_; }
  std::string homePath() const { return parentFolder_ + "/" + databaseName_; }

  // parentFolder + node path with "\" turned into "/"; a node path starting with "/" is a path on
  // disk and gets no parent folder. Stored names never hold "\", so the turn is always safe.
  std::string fullPath(const std::string& nodePath) const;
  // The split: the longest leading part that exists on disk. The whole path as a folder gives
  // DiskFolder; an existing file gives InVolume with the rest as the folder inside; else (and for
  // a path that is not isPlainNodePath) Missing.
  NodeLocation locate(const std::string& nodePath) const;

  // Lists the children of a node: disk entries in file-system order (onDisk true), entries of a
  // folder inside a volume in stored order (onDisk false). pattern is "*" or one name compared
  // ignoring case. Result: the callback's non-zero answer that stopped the listing, or 0.
  int enumerateChildren(const std::string& nodePath, const EntryCallback& callback,
                        const std::string& pattern = "*") const;

  // The child of a folder node whose name equals `name` ignoring case (an exact match wins over a
  // case variant). out may be null.
  bool findEntry(const std::string& folderNodePath, const std::string& name,
                 EntryRecord* out) const;
  bool exists(const std::string& folderNodePath, const std::string& name) const;
  bool exists(const std::string& nodePath) const;  // split at the last backslash
  bool pathExists(const std::string& nodePath) const;
  // Length of the leading part of the node path that exists on disk; -1 when the whole path is a
  // folder on disk.
  int volumePartLength(const std::string& nodePath) const;

  // Refused when a child of that name exists or a name is not plain; WriteFailed when the folder
  // cannot be made.
  Status createCabinet(const std::string& parentNodePath, const std::string& name);
  // Removes the volume file. Refused for a path that is not plain, Busy while another program
  // writes it, WriteFailed when it stays.
  Status deleteVolume(const std::string& nodePath);
  // Removes the cabinet and everything below it, depth first; whatever cannot be removed stays.
  // A link is removed itself and never followed. Ok when the cabinet is gone; otherwise as
  // deleteVolume (NotFound when there was nothing to remove).
  Status deleteCabinet(const std::string& nodePath);
  // Renames a volume file or a cabinet within its folder: NotFound when old is missing; Refused
  // when new exists (never replaced) or a name is not plain; Busy or WriteFailed when the move
  // fails. A change of letter case only is allowed when no entry of exactly the new name exists.
  Status rename(const std::string& folderNodePath, const std::string& oldName,
                const std::string& newName);
  // Copies or moves a volume or cabinet into a cabinet. decision persists across the items of one
  // paste (start it at TransferDecision::Overwrite). resultName gets the name the item has at the
  // target, or stays empty when nothing was copied or moved. Refused (the asker showed why, or the
  // paths are not plain), Busy (shown), Cancelled by a Quit answer, WriteFailed when a file
  // operation failed (shown as "dubug").
  Status transfer(const std::string& sourceNodePath, const std::string& targetFolderNodePath,
                  std::string& resultName, bool move, TransferDecision& decision,
                  TransferAsker& asker);
  // Stores a comment on an entry inside a volume. Refused for a node on disk or a volume itself
  // and for a comment over 500 bytes; otherwise as setEntryComment.
  Status setComment(const std::string& nodePath, const std::string& comment);

private:
  // Length of the longest existing leading part of `full`; wholeIsFolder when it is all of it and
  // a folder. 0 when nothing exists.
  size_t existingPart(const std::string& full, bool& wholeIsFolder, bool& partIsFolder) const;

  std::string parentFolder_;
  std::string databaseName_;
  bool usable_ = false;
  // Kept from listing to listing, so that the folders of one volume are found from the sections
  // indexed so far; a listing started from another's callback takes an engine of its own.
  mutable SectionEngine volumes_;
  mutable bool listing_ = false;
};

// A name a cabinet or volume can carry: not empty, not "." or "..", without "/" or "\".
bool isPlainNodeName(std::string_view storedName);

// A node path whose every component is a plain name (no empty, "." or ".." component), so that it
// cannot climb out of the folder it starts from. Paths from a job file or a command line are
// outside input: the structural operations and locate() refuse any other.
bool isPlainNodePath(std::string_view nodePath);

// The node path of the parent (up to the last backslash) and the last component.
std::string parentNodePath(const std::string& nodePath);
std::string lastNodeName(const std::string& nodePath);

// The first free "NEW", "NEW2", "NEW3" ... under a cabinet.
std::string freeCabinetName(const MainDoc& doc, const std::string& parentNodePath);

}  // namespace velmor
