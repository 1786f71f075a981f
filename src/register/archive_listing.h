// ArchiveListing: one archive file served like a folder tree. The member list is read once, at the
// first folder asked for, into a tree of folders; then any folder of it is served entry by entry in
// the same form as a folder on disk. The registration walk uses it for archives it steps into and
// for a volume that is itself an archive; the compare engine uses one per archive side.
//
// How members become entries:
// - A member path is split at "/" and, when the path is valid UTF-8, at "\" too (DOS and Windows
//   archivers separate with it; in a Shift-JIS name a 0x5C byte can be half of a character). Empty,
//   "." and ".." components and leading separators are dropped, so no member can name anything
//   outside the archive's own tree ("../evil" lists as "evil" at the top, "/abs" as "abs",
//   "a/../../b" as "a/b"). A member whose path is dots and separators only is skipped.
// - Names are taken as UTF-8 (libarchive converts those it knows the charset of); bytes it cannot
//   convert are kept as they are.
// - Each component goes into stored form and is cut to 259 bytes (never inside a character).
//   Components that are equal without regard to case (equalsNoCase) are one node: "Dir/a" and
//   "dir/b" list one folder holding both files; a member listed twice keeps its later values.
// - A folder that exists only because members lie below it lists with attributes 0x10, all three
//   times kNoTime and size 0.
// - Attributes: 0x10 folder, 0x20 file (links too), 0x04 device/fifo/socket, plus 0x01 when the
//   member has no write permission and 0x02 when its name starts with ".". Write time from the
//   member (kNoTime when the archive has none); creation and access times are 0 when the archive
//   keeps none. Sizes are the uncompressed 64-bit size (0 for folders and when unknown).
// - Folders list their children in the order in which they first appeared in the archive.
// - A lone compressed file (x.gz, x.Z, x.xz holding one file, not a tar) lists one member named
//   after the archive without its extension (x.tgz, x.txz, x.tbz2, x.tzst: x.tar), size counted by
//   decompressing it.
// - Encrypted members are listed by name like any other (nothing is decrypted, no password asked)
//   and counted.
// - A damaged, truncated or foreign file lists the members read before the damage (possibly none);
//   it is never an error: damaged() tells it afterwards. So does a path that is no regular file (a
//   link is not followed; a fifo or device is never opened, so nothing blocks).
// - Members are only listed, never opened: an archive inside the archive stays a plain entry.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/status.h"
#include "register/archiver_library.h"
#include "store/entry_record.h"

struct archive_entry;  // one member header of libarchive

namespace velmor {

class ArchiveListing {
public:
  // Called once for each member while the archive is read; a non-zero answer stops the reading.
  using Callback = std::function<int()>;

  ArchiveListing();
  ~ArchiveListing();
  ArchiveListing(const ArchiveListing&) = delete;
  ArchiveListing& operator=(const ArchiveListing&) = delete;

  // Resets the object and chooses the archiver for archivePath (stored form) by its extension, or
  // for a ".exe" by a self-extracting test of its contents. Ok when usable, else SourceUnavailable
  // with errorText() ("Unsupported archive format" or "Archiver dll not found") as its message. The
  // archive itself is read at the first beginFolder.
  Status open(const std::string& archivePath);

  // Starts serving the folder at folderPath inside the archive (stored names separated by "/" or
  // "\"; leading separators ignored; empty: the top level; components compared without regard to
  // case). Reads the member list first if it is not read yet. Cancelled when the callback stopped
  // that reading (the tree stays unread), SourceUnavailable when the listing is not open; else ok,
  // also for a folder that does not exist (it lists nothing). Ends the previous folder's listing.
  Status beginFolder(std::string_view folderPath, const Callback& callback = {});
  // Copies the next entry of the folder into record; false when none is left. digest becomes 0,
  // comment empty; flags stay as the caller set them.
  bool nextEntry(EntryRecord& record);
  void endFolder();
  // Frees the member tree and the archiver; the error code becomes 1.
  void close();

  int errorCode() const { return errorCode_; }
  const std::string& errorText() const { return errorText_; }
  const std::string& archivePath() const { return archivePath_; }
  // After the member list was read: true when the archive could not be read to its end.
  bool damaged() const { return damaged_; }
  // After the member list was read: members whose data or names the archive keeps encrypted.
  uint64_t encryptedMembers() const { return encryptedMembers_; }
  // The folders and files known of the archive so far (after the member list was read).
  size_t memberCount() const { return nodes_.empty() ? 0 : nodes_.size() - 1; }

private:
  static constexpr uint32_t kNone = 0xffffffffu;
  struct Node {
    std::string name;  // stored form
    uint32_t attributes = 0;
    uint32_t timeCreate = kNoTime;
    uint32_t timeAccess = kNoTime;
    uint32_t timeWrite = kNoTime;
    uint64_t size = 0;
    uint32_t firstChild = kNone;
    uint32_t lastChild = kNone;
    uint32_t nextSibling = kNone;
  };

  int readMembers(const Callback& callback);
  void addMember(struct archive_entry* member);
  void addLoneFile(struct archive* reader, struct archive_entry* member);
  uint32_t findChild(uint32_t parent, std::string_view storedName) const;
  uint32_t childFor(uint32_t parent, std::string_view storedName);
  std::string indexKey(uint32_t parent, std::string_view storedName) const;

  std::string archivePath_;
  std::unique_ptr<ArchiverLibrary> library_;
  int errorCode_ = 1;
  std::string errorText_;
  bool treeBuilt_ = false;
  bool damaged_ = false;
  uint64_t encryptedMembers_ = 0;
  std::vector<Node> nodes_;  // nodes_[0] is the archive's top level
  // (parent, folded name) -> node: finds a child by name without walking its siblings.
  std::unordered_map<std::string, uint32_t> index_;
  uint32_t pending_ = kNone;  // next child to serve in the current folder
};

}  // namespace velmor
