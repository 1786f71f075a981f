// The update run. The old volume is read twice: once whole before the walk (its commented entries
// and whether archives were stepped into), and one folder at a time while the walk writes that
// folder, so that memory holds one folder's old entries and the comments, never the whole volume.
// The first reading is a skim of its lines where they show neither comments nor archives; where
// it also finds the runs in writer order, the second reading goes through the file in order.
//
// A digest is taken over when the file's size and update time are as recorded and its status
// change time lies before the old registration began. The volume format keeps no change time, and
// the registration start bounds every digest it read: a file rewritten in place since (even with
// its update time set back) has a later change time and is read again. A volume without a capacity
// figure (a network share) had its header written again after the walk, so that its date_time is
// the walk's end: a file rewritten during that walk would pass, so no digest of it is reused.
#include "tools/volume_update.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/block_file.h"
#include "platform/fs.h"
#include "platform/text.h"
#include "platform/write_lock.h"
#include "register/entry_writer.h"
#include "register/messages.h"
#include "register/source_messages.h"
#include "store/catalogue_events.h"
#include "store/main_doc.h"
#include "store/section_lines.h"
#include "store/volume_doc.h"
#include "store/volume_file.h"
#include "store/volume_keys.h"
#include "store/write_outcome.h"
#include "store/windows_volume.h"
#include "tools/run_cursor.h"
#include "tools/volume_reader.h"

namespace velmor {

namespace {

// An old entry that carries a comment: kept when its path is written again, else moved to an
// entry of the same name, size and update time found elsewhere, else dropped.
struct OldNote {
  std::string path;  // "\folder\name" inside the volume
  std::string name;
  uint64_t size = 0;
  uint32_t timeWrite = kNoTime;
  std::string comment;
  bool kept = false;
  std::string movedTo;
};

// What the whole old volume tells before the walk.
struct OldVolume {
  uint32_t entries = 0;
  bool inFileOrder = false;  // its runs can be read in file order (see RunCursor)
  bool steppedArchives = false;
  bool steppedPrograms = false;
  std::vector<OldNote> notes;
  std::unordered_map<std::string, size_t> noteByPath;
  std::unordered_multimap<std::string, size_t> noteByName;
};

bool endsWithExe(std::string_view name) {
  return name.size() >= 4 && equalsAsciiNoCase(name.substr(name.size() - 4), ".exe");
}

void readOldVolume(VolumeReader& reader, const std::string& folder, OldVolume& old) {
  reader.listFolder(folder, [&](const EntryRecord& entry) {
    ++old.entries;
    const bool stepped = (entry.flags & kEntryFlagArchiveStepped) != 0;
    // Most entries are plain files without a note: nothing of theirs is kept.
    if (entry.comment.empty() && !entry.isFolder() && !stepped) return 0;
    std::string path = folder == "\\" ? folder + entry.name : folder + "\\" + entry.name;
    if (!entry.comment.empty()) {
      old.noteByPath.emplace(path, old.notes.size());
      old.noteByName.emplace(entry.name, old.notes.size());
      OldNote note;
      note.path = path;
      note.name = entry.name;
      note.size = entry.size;
      note.timeWrite = entry.timeWrite;
      note.comment = entry.comment;
      old.notes.push_back(std::move(note));
    }
    if (stepped) {
      old.steppedArchives = true;
      if (endsWithExe(entry.name)) old.steppedPrograms = true;
    }
    if (entry.isFolder() || stepped) readOldVolume(reader, path, old);
    return 0;
  });
}

// A quick look at the whole old volume, one block after another, for the common case of a
// volume without notes or archives: true when every line of its folder sections is an entry
// without a comment field and without flags (so no entry carries a comment or an archive stepped
// into), and there are exactly as many as its totals say; old.entries is then that number and the
// whole reading before the walk is not needed; old.inFileOrder then tells whether the walk may
// read the old folders in file order. Any doubt answers false (an unfinished volume, an image
// tail, a line not shaped as the writer writes it, a value a listing would cut or stop at).
bool skimOldVolume(const std::string& path, const VolumeDoc& header, OldVolume& old) {
  using namespace sectiontext;
  if (header.errorType != RegistrationStatus::Complete || header.archiveType != ArchiveType::None)
    return false;
  BlockReader file;
  if (!file.open(path)) return false;
  constexpr size_t kSkimBytes = 1 << 20;
  static_assert(kSkimBytes > kMaxLineBytes);
  std::unique_ptr<char[]> buffer(new char[kSkimBytes]);
  uint64_t at = 0, entries = 0;
  bool inFolder = false;
  RunOrderCheck order;
  for (;;) {
    const long long got = file.readAt(at, buffer.get(), kSkimBytes);
    if (got < 0) return false;
    const size_t length = static_cast<size_t>(got);
    const bool last = length < kSkimBytes;
    const char* data = buffer.get();
    if (std::memchr(data, kEndOfText, length)) return false;
    size_t pos = 0;
    while (pos < length) {
      const char* lf = static_cast<const char*>(std::memchr(data + pos, '\n', length - pos));
      if (!lf && !last) break;  // the line goes on in the next block
      const size_t end = lf ? static_cast<size_t>(lf - data) : length;
      if (end - pos >= kMaxLineBytes) return false;
      std::string_view line(data + pos, end - pos);
      pos = end + 1;
      std::string_view name;
      if (sectionName(line, name)) {
        inFolder = startsWithAsciiNoCase(name, kRunPrefix);
        order.section(name);
        continue;
      }
      size_t i = firstNonBlank(line);
      if (!inFolder || i == line.size()) continue;
      // "N=name:size:write:create:access:attributes:digest:flags", nothing after the flags.
      const size_t digits = i;
      while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
      if (i == digits) return false;
      order.key(line.substr(digits, i - digits));
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      if (i == line.size() || line[i] != '=') return false;
      // The value ends at a CR; its colons and the bytes a listing stops at are counted without a
      // branch per byte.
      std::string_view value = line.substr(i + 1);
      if (const void* cr = std::memchr(value.data(), '\r', value.size()))
        value = value.substr(0, static_cast<size_t>(static_cast<const char*>(cr) - value.data()));
      if (value.size() >= kEntryValueBytes) return false;
      size_t colons = 0, zeros = 0;
      for (char c : value) {
        colons += c == ':';
        zeros += c == '\0';
      }
      if (colons != 7 || zeros != 0 || value.substr(value.rfind(':') + 1) != "0") return false;
      const std::string_view entryName = value.substr(0, value.find(':'));
      if (entryName == "." || entryName == "..") return false;
      ++entries;
    }
    if (last) break;
    if (pos == 0) return false;
    at += pos;
  }
  if (entries != static_cast<uint64_t>(header.numberOfFiles) + header.numberOfFolders) return false;
  old.entries = static_cast<uint32_t>(entries);
  old.inFileOrder = order.inOrder();
  return true;
}

constexpr size_t kNoNote = SIZE_MAX;

// An old entry as the update compares it.
struct Old {
  uint64_t size;
  uint32_t timeWrite;
  uint32_t attributes;
  uint32_t digest;
  bool isFolder;
  size_t note;  // index into OldVolume::notes, or kNoNote
};

// The old entries of the folder being written, found by name; of two entries of one name the
// first counts, as a listing finds it. Kept from folder to folder, so that its names and its table
// reuse their memory instead of allocating for every entry of the volume.
class OldFolder {
public:
  void clear() { count_ = 0; }
  void add(std::string_view name, const Old& old) {
    if (count_ == names_.size()) {
      names_.emplace_back();
      olds_.emplace_back();
    }
    names_[count_].assign(name);
    olds_[count_++] = old;
  }
  // Makes the entries added since clear() findable.
  void index() {
    size_t size = 16;
    while (size < count_ * 2) size *= 2;
    slots_.assign(size, 0);
    for (size_t i = 0; i < count_; ++i) {
      size_t at = slotOf(names_[i]);
      if (slots_[at] == 0) slots_[at] = static_cast<uint32_t>(i + 1);
    }
  }
  const Old* find(std::string_view name) const {
    const uint32_t i = slots_.empty() ? 0 : slots_[slotOf(name)];
    return i == 0 ? nullptr : &olds_[i - 1];
  }

private:
  // The slot holding the name, or the empty one where it would go.
  size_t slotOf(std::string_view name) const {
    const size_t mask = slots_.size() - 1;
    for (size_t at = std::hash<std::string_view>()(name) & mask;; at = (at + 1) & mask)
      if (slots_[at] == 0 || names_[slots_[at] - 1] == name) return at;
  }

  std::vector<std::string> names_;
  std::vector<Old> olds_;
  size_t count_ = 0;
  std::vector<uint32_t> slots_;  // an entry's number + 1; 0 for an empty slot
};

// The registration's entry writer, with the old volume's folder at hand: digests are reused where
// the file did not change, comments are carried over, and every entry is counted as added, changed
// or unchanged.
class UpdateEntryWriter : public EntryWriter {
public:
  UpdateEntryWriter(VolumeWriter& writer, ProgressSink& sink, const std::string& rootPath,
                    bool digests, bool reuse, uint32_t registeredTime, VolumeReader& reader,
                    RunCursor* cursor, OldVolume& old, UpdateSummary& summary)
      : EntryWriter(writer, sink, rootPath, digests),
        reuse_(reuse),
        registeredTime_(registeredTime),
        reader_(reader),
        cursor_(cursor),
        old_(old),
        summary_(summary) {}

  Status onEntry(ListedEntry& entry, const EntryKind& kind, std::string_view folderPath,
                 uint32_t number) override {
    if (number == 1) {
      enterFolder(folderPath);
      loadOldFolder();
    }
    entry.digest = 0;
    entry.comment.clear();
    const Old* before = folder_.find(entry.name);

    const bool digestWanted = computeDigests() && kind.regular;
    if (digestWanted) {
      if (before && unchangedSince(*before, entry, kind)) {
        entry.digest = before->digest;
        ++summary_.digestsReused;
      } else {
        Status read = readDigest(entry);
        if (!read.ok()) return read;
        ++summary_.digestsRead;
      }
    }

    if (before) {
      ++matched_;
      // An old digest of 0 on a file with contents tells nothing: it could not be read then.
      const bool sameContents = !digestWanted || before->isFolder ||
                                (before->digest == 0 && entry.size > 0) ||
                                entry.digest == before->digest;
      if (before->isFolder == entry.isFolder() && before->size == entry.size &&
          before->timeWrite == entry.timeWrite && before->attributes == entry.attributes &&
          sameContents)
        ++summary_.unchanged;
      else
        ++summary_.changed;
      if (before->note != kNoNote) {
        OldNote& note = old_.notes[before->note];
        entry.comment = note.comment;
        note.kept = true;
        ++summary_.commentsKept;
      }
    } else {
      ++summary_.added;
    }
    if (entry.comment.empty() && !old_.noteByName.empty()) offerForMovedNote(entry);
    return writeLine(entry, number);
  }

  uint32_t matched() const { return matched_; }

private:
  std::string volumeFolder() const { return "\\" + runFolder(); }

  void loadOldFolder() {
    folder_.clear();
    const std::string path = volumeFolder();
    auto add = [&](const EntryRecord& e) {
      size_t note = kNoNote;
      if (!e.comment.empty()) {
        auto it = old_.noteByPath.find(path == "\\" ? path + e.name : path + "\\" + e.name);
        if (it != old_.noteByPath.end()) note = it->second;
      }
      folder_.add(e.name, Old{e.size, e.timeWrite, e.attributes, e.digest, e.isFolder(), note});
    };
    if (cursor_) {
      const RunCursor::Listing listed = cursor_->listNext(path, add);
      if (listed == RunCursor::Listing::Listed) return folder_.index();
      if (listed == RunCursor::Listing::Broken) {
        cursor_ = nullptr;
        folder_.clear();
      }
    }
    // A folder out of the old order (or new): found by name. The cursor goes on after it, so
    // that the folders the old walk wrote after it are read in order again.
    uint64_t last = 0;
    reader_.listFolder(path, [&](const EntryRecord& e) {
      add(e);
      last = reader_.entryOffset();
      return 0;
    });
    if (cursor_ && last != 0) cursor_->skipPast(last);
    folder_.index();
  }

  bool unchangedSince(const Old& before, const ListedEntry& entry, const EntryKind& kind) const {
    if (!reuse_ || before.isFolder || before.size != entry.size ||
        before.timeWrite != entry.timeWrite)
      return false;
    if (entry.timeWrite == kNoTime || kind.timeChange == kNoTime ||
        kind.timeChange >= registeredTime_)
      return false;
    // A digest of 0 on a file with contents was a file that could not be read then.
    return before.digest != 0 || entry.size == 0;
  }

  void offerForMovedNote(const ListedEntry& entry) {
    auto [first, last] = old_.noteByName.equal_range(entry.name);
    for (auto it = first; it != last; ++it) {
      OldNote& note = old_.notes[it->second];
      if (!note.movedTo.empty() || note.size != entry.size || note.timeWrite != entry.timeWrite)
        continue;
      std::string path = volumeFolder();
      if (path != "\\") path += '\\';
      path += entry.name;
      if (path == note.path) continue;
      note.movedTo = std::move(path);
      return;
    }
  }

  bool reuse_;
  uint32_t registeredTime_;
  VolumeReader& reader_;
  RunCursor* cursor_;  // null when the old runs are not in writer order
  OldVolume& old_;
  UpdateSummary& summary_;
  OldFolder folder_;  // the old entries of the folder being written
  uint32_t matched_ = 0;
};

bool folderIsEmpty(const std::string& path) {
  FolderReader reader;
  EntryRecord entry;
  return reader.open(path) && !reader.next(entry);
}

// Holds the file beside the volume until it replaces it; removes it otherwise.
struct NewFile {
  std::string path;
  ~NewFile() {
    if (!path.empty()) removeFile(path);
  }
};

}  // namespace

CompareOptions updateChangeOptions() {
  CompareOptions options;
  options.digest = true;
  options.examineTime = true;
  options.examineTimeIgnoreIfContentsEqual = false;
  options.examineAttribute = true;
  options.examineAttributeIgnoreIfContentsEqual = false;
  return options;
}

std::string updateSummaryText(const UpdateSummary& s) {
  std::string text = formatThousands(s.added) + " added, " + formatThousands(s.removed) +
                     " removed, " + formatThousands(s.changed) + " changed, " +
                     formatThousands(s.unchanged) + " unchanged";
  if (s.byDigest)
    text += "; digests: " + formatThousands(s.digestsRead) + " read, " +
            formatThousands(s.digestsReused) + " reused";
  if (s.commentsKept + s.commentsMoved + s.commentsDropped > 0)
    text += "; comments: " + formatThousands(s.commentsKept) + " kept, " +
            formatThousands(s.commentsMoved) + " moved, " + formatThousands(s.commentsDropped) +
            " dropped";
  return text;
}

namespace {

// The steps' outcomes inside one update; updateVolume turns the last into its Status.
enum UpdateStatus {
  kUpdateDone = 0,
  kUpdateCancelled = 1,
  kUpdateWalkFailed = 2,
  kUpdateNotOpenable = 3,
  kUpdateNotWritable = 4,
  kUpdateVolumeChanged = 5,
  kUpdateRefused = 6,
};

int runUpdate(MainDoc& doc, UpdateRequest& request, RequestAsker& asker, ProgressSink& sink,
              const UpdateSetup& setup, UpdateSummary& summary, std::string& message) {
  summary = UpdateSummary();
  message.clear();
  const NodeLocation where = doc.locate(request.volumeNodePath);
  if (!where.isVolume()) {
    message = kMsgUpdateNotVolume;
    return kUpdateRefused;
  }
  const std::string volumeFile = where.diskPath;
  // Held for the whole update: edits of the volume wait for it, and it for theirs.
  WriteLock lock;
  if (lock.lockFile(volumeFile) != LockResult::Held) {
    message = lastWriteBusy() ? kTextVolumeBusy : kMsgDatabaseWrite;
    return kUpdateNotWritable;
  }
  FileIdentity identity;
  if (!fileIdentity(volumeFile, identity)) {
    message = kMsgUpdateNotVolume;
    return kUpdateRefused;
  }
  std::unique_ptr<VolumeDoc> before = loadVolume(volumeFile);

  // A volume registered on Windows names a drive letter; its medium is wherever it is mounted here.
  if (request.path.empty() && isWindowsDevicePath(before->device)) {
    message = windowsDeviceMessage(before->device);
    return kUpdateNotOpenable;
  }
  RegistrationRequest reg;
  reg.path = request.path.empty() ? before->device : request.path;
  if (isFtpLocation(reg.path)) {
    reg.kind = kKindFtp;
    if (!asker.askFtpAccount(reg.user, reg.password)) return kUpdateRefused;
  } else {
    if (reg.path.empty() || !pathExists(reg.path)) {
      message = kMsgDeviceFailed;
      return kUpdateNotOpenable;
    }
    reg.kind = isFolder(reg.path) ? kKindLocal : kKindLocalArchive;
  }

  VolumeReader reader;
  OldVolume old;
  if (reader.open(volumeFile) && !skimOldVolume(volumeFile, *before, old))
    readOldVolume(reader, "\\", old);
  RunCursor cursor;
  RunCursor* inOrder = old.inFileOrder && cursor.open(volumeFile) ? &cursor : nullptr;
  reg.includeSubfolders = before->subFolders != 0;
  reg.stepIntoArchives = old.steppedArchives;
  reg.selfExtracting = old.steppedPrograms;
  reg.digestChecked = reg.computeDigests = before->digestType == 1;
  summary.byDigest = reg.computeDigests;

  std::unique_ptr<VolumeSource> source = createSource(reg.kind, setup.registration);
  source->init(sink);
  if (!source->open(reg.path, reg.user, reg.password).ok()) {
    message = source->errorText().empty() ? std::string(kMsgDeviceFailed) : source->errorText();
    source->close();
    return kUpdateNotOpenable;
  }
  request.path = reg.path;
  // An unmounted medium leaves its mount point: an empty folder of another file system.
  const VolumeInfo& info = source->info();
  if (reg.kind == kKindLocal && old.entries > 0 && !before->fileSystem.empty() &&
      info.fileSystemName != before->fileSystem && folderIsEmpty(reg.path)) {
    message = kMsgDeviceFailed;
    source->close();
    return kUpdateNotOpenable;
  }
  const DeviceId device = reg.kind == kKindFtp ? 0 : deviceOf(reg.path);

  // The floppy image is taken again when the medium still is a floppy: an old image would not
  // match the new listing.
  const bool hadImage = before->archiveType != ArchiveType::None;
  const bool floppy = reg.kind != kKindFtp && isRemovableRoot(reg.path);
  reg.archiveImage = hadImage && floppy;
  summary.imageDropped = hadImage && !floppy;

  NewFile fresh;
  VolumeHeader header = registrationHeader(info, reg);
  header.label = before->label;
  WriteLock freshLock;  // a cleaner of leftovers must see the new file's writer alive
  if (!createReplacementFile(volumeFile, fresh.path) ||
      freshLock.lockFile(fresh.path) != LockResult::Held || !createVolumeFile(fresh.path) ||
      !writeHeader(fresh.path, header).ok() ||
      // Written while the file is only its header: afterwards every edit copies every entry.
      !writeDescription(fresh.path, before->storageLocation, before->description).ok()) {
    source->close();
    message = kMsgDatabaseWrite;
    return kUpdateNotWritable;
  }

  int status = 0;
  VolumeWriter writer;
  uint32_t files = 0, folders = 0;
  uint64_t bytes = 0;
  if (!writer.open(fresh.path, setup.registration.stableMode)) {
    status = kUpdateNotWritable;
  } else {
    const bool startKnown = before->capacityTotal != 0;
    UpdateEntryWriter entries(writer, sink, reg.path, reg.computeDigests,
                              !request.rehash && startKnown, before->registeredTime, reader,
                              inOrder, old, summary);
    source->setProgressTotal(before->usedBytes);
    if (reg.computeDigests) sink.showFileBar(true);
    status = static_cast<int>(registrationStatusOf(
        source->scan(&entries, reg.includeSubfolders, reg.stepIntoArchives, reg.selfExtracting)));
    sink.showFileBar(false);
    const bool closed = writer.close();
    if (entries.writeFailed() || !closed) status = kUpdateNotWritable;
    summary.removed = old.entries > entries.matched() ? old.entries - entries.matched() : 0;
    files = writer.fileCount();
    folders = writer.folderCount();
    bytes = writer.byteCount();
  }
  source->close();
  // A medium pulled out mid-walk reads as folders that list nothing: the walk must end where it
  // began.
  if (status == 0 && reg.kind != kKindFtp &&
      (!pathExists(reg.path) || deviceOf(reg.path) != device))
    status = kUpdateWalkFailed;

  if (status == 0 && info.capacityTotal == 0) {
    // The header is written again whole, its description keys too.
    header.capacityFree = ~bytes + 1;
    if (!writeHeader(fresh.path, header).ok() ||
        !writeDescription(fresh.path, before->storageLocation, before->description).ok())
      status = kUpdateNotWritable;
  }
  if (status == 0 &&
      !writeTotals(fresh.path, files, folders, bytes, nowSeconds(),
                   reg.archiveImage ? RegistrationStatus::Unfinished : RegistrationStatus::Complete)
           .ok())
    status = kUpdateNotWritable;
  std::string imageMessage;
  if (status == 0 && reg.archiveImage) {
    if (!setup.registration.archiveImage) {
      status = kUpdateNotOpenable;
      imageMessage = kMsgMediaAccess;
    } else {
      const Status image = setup.registration.archiveImage(fresh.path, reg.path, sink);
      status = static_cast<int>(registrationStatusOf(image));
      if (!image.ok()) imageMessage = image.message();
      if (status == 0 && !writeError(fresh.path, RegistrationStatus::Complete).ok())
        status = kUpdateNotWritable;
    }
  }

  if (status == 0) {
    std::vector<std::pair<std::string, std::string>> moved;
    for (const OldNote& note : old.notes) {
      if (note.kept) continue;
      if (note.movedTo.empty())
        ++summary.commentsDropped;
      else
        moved.emplace_back(note.movedTo, note.comment);
    }
    size_t stored = 0;
    if (!moved.empty() && !setEntryComments(fresh.path, moved, stored).ok())
      status = kUpdateNotWritable;
    else
      summary.commentsMoved = static_cast<uint32_t>(stored);
    summary.commentsDropped += static_cast<uint32_t>(moved.size()) - summary.commentsMoved;
  }
  reader.close();

  FileIdentity now;
  if (status == 0 && (!fileIdentity(volumeFile, now) || !(now == identity)))
    status = kUpdateVolumeChanged;
  if (status == 0 && setup.beforeReplace) {
    const std::string cabinet = parentNodePath(request.volumeNodePath);
    size_t slash = fresh.path.rfind('/');
    setup.beforeReplace(request.volumeNodePath, cabinet + "\\" + fresh.path.substr(slash + 1));
    // The comparison only reads; a change of the volume meanwhile still refuses the replacement.
    if (!fileIdentity(volumeFile, now) || !(now == identity)) status = kUpdateVolumeChanged;
  }
  if (status == 0) {
    if (!commitReplacement(fresh.path, volumeFile))
      status = kUpdateNotWritable;
    else
      fresh.path.clear();
    catalogueChanged(volumeFile);
  }

  switch (status) {
    case kUpdateDone:
      break;
    case kUpdateCancelled:
      message = kMsgUpdateCancelled;
      break;
    case kUpdateNotWritable:
      message = kMsgDatabaseWrite;
      break;
    case kUpdateVolumeChanged:
      message = kMsgUpdateVolumeChanged;
      break;
    case kUpdateNotOpenable:
      message = imageMessage.empty() ? std::string(kMsgDeviceFailed) : imageMessage;
      break;
    default:
      message =
          source->errorText().empty() ? std::string(kMsgUpdateMediumLost) : source->errorText();
      status = kUpdateWalkFailed;
      break;
  }
  if (status != kUpdateDone && !imageMessage.empty() && status != kUpdateNotOpenable)
    message = imageMessage;
  return status;
}

}  // namespace

Status updateVolume(MainDoc& doc, UpdateRequest& request, RequestAsker& asker, ProgressSink& sink,
                    const UpdateSetup& setup, UpdateSummary& summary) {
  std::string message;
  switch (runUpdate(doc, request, asker, sink, setup, summary, message)) {
    case kUpdateDone:
      return Status::done();
    case kUpdateCancelled:
      return Status::cancelled(std::move(message));
    case kUpdateWalkFailed:
      return Status::sourceFailed(std::move(message));
    case kUpdateNotOpenable:
      return Status::sourceUnavailable(std::move(message));
    case kUpdateNotWritable:
      return Status::writeFailed(std::move(message));
    case kUpdateVolumeChanged:
      return Status::busy(std::move(message));
    default:
      return Status::refused(std::move(message));
  }
}

}  // namespace velmor
