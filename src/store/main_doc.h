// MainDoc: the open database. The database is a home folder; every folder below it is a cabinet and
// every file a volume file. MainDoc maps node paths ("\DATABASE\Cabinet\Disk 01\Photos") to folders
// on disk or to a folder inside a volume file, lists the children of any node, and performs every
// structural change of cabinets and volumes. It keeps no catalogue in memory.
// Node paths and names are in stored form; a node path that starts with "/" is a path on disk.
#pragma once

#include <cstdint>
#include <string>

#include "store/entry_record.h"
#include "store/volume_doc.h"

namespace velmor {

// Overwrite decisions of a transfer; the values are the name clash dialog's answers.
enum TransferDecision { kDecisionOverwrite = 1, kDecisionOverwriteAll = 1001, kDecisionSkip = 1002,
                        kDecisionSkipAll = 1003, kDecisionQuit = 2 };

// What a transfer asks of its caller: the window shows dialogs, velmor-cli prompts or answers with
// the dialog's default.
class TransferAsker {
public:
  virtual ~TransferAsker() = default;
  // Returns one of TransferDecision for a name clash between source and destination.
  virtual int askOverwrite(const std::string& sourcePath, const EntryRecord& source,
                           const std::string& destinationPath, const EntryRecord& destination) = 0;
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
};

class MainDoc {
public:
  // Opens the home folder (absolute, stored form), creating it when missing (one level only).
  // Never fails; isUsable() tells whether the home folder is now a folder.
  void open(const std::string& homePath);

  const std::string& parentFolder() const { return parentFolder_; }
  const std::string& databaseName() const { return databaseName_; }
  bool isUsable() const { return usable_; }
  std::string rootNodePath() const { return "\\" + databaseName_; }

  // parentFolder + node path with "\" turned into "/" (a node path starting with "/" is kept).
  std::string fullPath(const std::string& nodePath) const;
  // The split: the longest leading part that exists on disk.
  NodeLocation locate(const std::string& nodePath) const;

  // Lists the children of a node in file-system or stored order. pattern is "*" or one name
  // (compared ignoring case). Result: the callback's non-zero answer, or 0.
  int enumerateChildren(const std::string& nodePath, const EntryCallback& callback,
                        const std::string& pattern = "*") const;

  bool findEntry(const std::string& folderNodePath, const std::string& name, EntryRecord* out) const;
  bool exists(const std::string& folderNodePath, const std::string& name) const;
  bool exists(const std::string& nodePath) const;  // split at the last backslash
  bool pathExists(const std::string& nodePath) const;
  int volumePartLength(const std::string& nodePath) const;

  // false when a child of that name exists or the folder cannot be made.
  bool createCabinet(const std::string& parentNodePath, const std::string& name);
  bool deleteVolume(const std::string& nodePath);
  bool deleteCabinet(const std::string& nodePath);
  // Renames a volume file or a cabinet within its folder; false when old is missing, new exists,
  // or the move fails.
  bool rename(const std::string& folderNodePath, const std::string& oldName, const std::string& newName);
  // Copies or moves a volume or cabinet into a cabinet. decision persists across the items of one
  // paste (start it at kDecisionOverwrite). 0 done, 1 refused, failed or quit.
  int transfer(const std::string& sourceNodePath, const std::string& targetFolderNodePath,
               std::string& resultName, bool move, int& decision, TransferAsker& asker);
  // Stores a comment on a file inside a volume. 0 stored; 1 for a node on disk, an entry not found,
  // or a comment over 500 bytes.
  int setComment(const std::string& nodePath, const std::string& comment);

private:
  std::string parentFolder_;
  std::string databaseName_;
  bool usable_ = false;
};

// The first free "NEW", "NEW2", "NEW3" ... under a cabinet.
std::string freeCabinetName(const MainDoc& doc, const std::string& parentNodePath);

}  // namespace velmor
