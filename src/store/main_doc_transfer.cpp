// MainDoc::transfer: copying and moving volumes and cabinets into a cabinet, with the overwrite
// decision that one paste or drop shares across its items.
#include <vector>

#include "platform/fs.h"
#include "platform/text.h"
#include "platform/write_lock.h"
#include "store/catalogue_events.h"
#include "store/main_doc.h"
#include "store/write_outcome.h"

namespace velmor {

namespace {

// The child of a disk folder whose name equals `name` ignoring case; an exact match wins.
bool findOnDisk(const std::string& folder, const std::string& name, EntryRecord& out) {
  FolderReader reader;
  if (!reader.open(folder)) return false;
  bool found = false;
  EntryRecord entry;
  while (reader.next(entry)) {
    if (!equalsNoCase(entry.name, name)) continue;
    found = true;
    out = entry;
    if (entry.name == name) break;
  }
  return found;
}

class TransferRun {
public:
  TransferRun(bool move, TransferDecision& decision, TransferAsker& asker)
      : move_(move), decision_(decision), asker_(asker) {}

  // Copies or moves srcFolder/entry.name to dstFolder/dstName. false stops the whole transfer.
  bool process(const std::string& srcFolder, const std::string& dstFolder, const EntryRecord& entry,
               const std::string& dstName) {
    std::string src = srcFolder + "/" + entry.name;
    std::string dst = dstFolder + "/" + dstName;
    // Another program's write of the source, the destination or the cabinets ends first; the
    // locks stay until this item is in place.
    WriteLock sourceLock, targetLock, folderLock;
    if (!lockSource(src, sourceLock) ||
        folderLock.lockFolder(dstFolder, false) == LockResult::Busy ||
        (isRegularFile(dst) && targetLock.lockFile(dst) == LockResult::Busy)) {
      asker_.showError(kTextVolumeBusy);
      failure_ = Status::busy(kTextVolumeBusy);
      return false;
    }
    EntryRecord clash;
    if (findOnDisk(dstFolder, dstName, clash)) {
      EntryRecord srcFacts = entry;
      statPath(src, srcFacts);  // a move reads the source only now, for the question
      EntryRecord dstFacts;
      bool exact = statPath(dst, dstFacts);
      if (!exact) dstFacts = clash;
      if (!overwrite(src, srcFacts, dst, dstFacts)) {
        if (decision_ != TransferDecision::Quit) return true;
        failure_ = Status::cancelled();
        return false;
      }
      if (exact && !dstFacts.isFolder()) {
        if (!removeFile(dst))
          asker_.showDebug(fileOperationError("DeleteFile", lastError()) + "\n " + toRealName(dst));
        else
          catalogueChanged(dst);  // gone even when the copy below fails
      }
      // An existing destination folder stays; a copy is merged into it.
    }
    if (!move_ && entry.isFolder()) return copyFolder(src, dst);
    bool ok =
        move_ ? movePath(src, dst, /*noReplace=*/false) : copyFile(src, dst, /*noReplace=*/false);
    if (!ok) {
      int code = lastError();
      std::string text = fileOperationError(move_ ? "MoveFile" : "CopyFile", code) + "\n " +
                         toRealName(src) + "\n " + toRealName(dst);
      asker_.showDebug(text);
      failure_ = Status::writeFailed(text);
      return false;
    }
    catalogueChanged(dst);
    ++done_;
    return true;
  }

  int done() const { return done_; }
  // Why process() answered false.
  const Status& failure() const { return failure_; }

private:
  // A moved cabinet is locked whole; a volume is locked as a source (writers wait, other copies
  // share); a copied cabinet's volumes are locked one by one as they are copied.
  bool lockSource(const std::string& src, WriteLock& lock) {
    if (isFolder(src)) return !move_ || lock.lockFolderTree(src) != LockResult::Busy;
    if (!isRegularFile(src)) return true;
    return lock.lockFile(src, WriteLock::Mode::Read) != LockResult::Busy;
  }

  // The overwrite decision: ask when the last answer asks again (overwrite or skip this one) or
  // when a folder meets a file; otherwise "all" answers apply without asking.
  bool overwrite(const std::string& src, const EntryRecord& srcFacts, const std::string& dst,
                 const EntryRecord& dstFacts) {
    bool mixed = srcFacts.isFolder() != dstFacts.isFolder();
    if (decision_ == TransferDecision::Overwrite || decision_ == TransferDecision::Skip || mixed)
      decision_ = asker_.askOverwrite(src, srcFacts, dst, dstFacts);
    return decision_ == TransferDecision::Overwrite || decision_ == TransferDecision::OverwriteAll;
  }

  bool copyFolder(const std::string& src, const std::string& dst) {
    if (!isFolder(dst) && !createFolder(dst)) {
      failure_ = writeFailure();
      return false;
    }
    ++done_;
    std::vector<EntryRecord> entries;
    {
      FolderReader reader;
      if (reader.open(src)) {
        EntryRecord entry;
        while (reader.next(entry)) entries.push_back(entry);
      }
    }
    for (const EntryRecord& entry : entries)
      if (!process(src, dst, entry, entry.name)) return false;
    return true;
  }

  bool move_;
  TransferDecision& decision_;
  TransferAsker& asker_;
  int done_ = 0;
  Status failure_ = Status::failed();
};

}  // namespace

Status MainDoc::transfer(const std::string& sourceNodePath, const std::string& targetFolderNodePath,
                         std::string& resultName, bool move, TransferDecision& decision,
                         TransferAsker& asker) {
  resultName.clear();
  if (!isPlainNodePath(sourceNodePath) || !isPlainNodePath(targetFolderNodePath))
    return Status::refused();
  std::string source = fullPath(sourceNodePath);
  std::string target = fullPath(targetFolderNodePath);
  while (source.size() > 1 && source.back() == '/') source.pop_back();
  while (target.size() > 1 && target.back() == '/') target.pop_back();

  // Letter case is ignored in both checks, so that a case-insensitive mount (vfat) cannot make an
  // item its own destination.
  if (equalsNoCase(target, source) || startsWithNoCase(target, source + "/")) {
    asker.showError(kTextSubfolder);
    return Status::refused(kTextSubfolder);
  }
  size_t cut = source.find_last_of('/');
  if (cut == std::string::npos) return Status::refused();
  std::string name = source.substr(cut + 1);
  std::string sourceFolder = source.substr(0, cut);
  std::string destName = name;
  if (equalsNoCase(target + "/" + name, source)) {
    if (move) {
      asker.showError(kTextOriginalFolder);
      return Status::refused(kTextOriginalFolder);
    }
    destName = name + "(copy)";
    for (int n = 2; exists(targetFolderNodePath, destName); ++n)
      destName = name + "(copy" + std::to_string(n) + ")";
  }

  TransferRun run(move, decision, asker);
  bool ok = true;
  if (move) {
    EntryRecord item;
    item.name = name;
    ok = run.process(sourceFolder, target, item, destName);
  } else {
    EntryRecord item;
    if (statPath(source, item)) {
      item.name = name;
      ok = run.process(sourceFolder, target, item, destName);
    }
  }
  if (run.done() > 0) resultName = destName;
  return ok ? Status::done() : run.failure();
}

}  // namespace velmor
