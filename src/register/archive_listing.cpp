// ArchiveListing over libarchive: reading the member list into the tree and serving its folders.
#include "register/archive_listing.h"

#include <cstring>

#include "platform/text.h"
#include "register/archive_api.h"
#include "platform/utf8_ctype_scope.h"

namespace velmor {

namespace {

// An unset time gives `none`, and a time before 1970 is clamped to 0, so -5 becomes 0 instead of
// wrapping to a date far ahead.
uint32_t time32(bool isSet, int64_t seconds, uint32_t none) {
  if (!isSet) return none;
  return seconds < 0 ? 0 : static_cast<uint32_t>(seconds);
}

// Cuts a stored name to kMaxNameBytes without splitting a character or a "|xx" escape.
void cutName(std::string& name) {
  if (name.size() <= kMaxNameBytes) return;
  size_t end = kMaxNameBytes;
  // While the first byte to be dropped is a UTF-8 continuation byte, the cut lies inside a
  // character, so it moves back to that character's lead byte. Three steps are enough for a
  // four-byte character.
  for (int i = 0; i < 3 && end > 0 && (static_cast<unsigned char>(name[end]) & 0xc0) == 0x80; ++i)
    --end;
  // An escape takes three bytes. If the kept part ends in "|" or "|x", the rest of the escape has
  // been cut off, so its start goes too; a whole "|xx" at the end stays.
  if (end >= 1 && name[end - 1] == '|')
    end -= 1;
  else if (end >= 2 && name[end - 2] == '|')
    end -= 2;
  name.resize(end);
}

bool isUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i++]);
    if (c < 0x80) continue;
    // The lead byte tells how many continuation bytes follow: 0xE3 matches 0xE0 under the mask
    // 0xF0, so two. A byte such as 0x83 matches no pattern and gives 0, so the Shift-JIS pair 0x83
    // 0x5C is refused and its 0x5C does not split the name.
    size_t extra = (c & 0xe0) == 0xc0 ? 1 : (c & 0xf0) == 0xe0 ? 2 : (c & 0xf8) == 0xf0 ? 3 : 0;
    if (extra == 0 || c == 0xc0 || c == 0xc1 || text.size() - i < extra) return false;
    for (size_t end = i + extra; i < end; ++i)
      if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80) return false;
  }
  return true;
}

// Splits a member path into its stored-form components, dropping what could lead outside the tree.
// DOS and Windows archivers separate with backslashes; but in a name that is not UTF-8 (a Shift-JIS
// name from an old archive) a 0x5C byte may be the second half of a character, so only "/" splits
// it.
void splitMemberPath(std::string_view path, std::vector<std::string>& parts) {
  parts.clear();
  const char* separators = isUtf8(path) ? "/\\" : "/";
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find_first_of(separators, i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view part = path.substr(i, j - i);
    // A ".." is dropped, not resolved: "../a//b\c" gives a, b, c, and "a/../b" gives a, b.
    if (!part.empty() && part != "." && part != "..") {
      std::string stored = toStoredName(part);
      cutName(stored);
      parts.push_back(std::move(stored));
    }
    i = j + 1;
  }
}

// The attributes a node retains when a first child turns it into a folder; the others, such as
// kAttrArchive from a member listed as a plain file, are replaced by kAttrFolder.
constexpr uint32_t kFolderKeeps = kAttrReadOnly | kAttrHidden;

}  // namespace

ArchiveListing::ArchiveListing() = default;
ArchiveListing::~ArchiveListing() = default;

// Only loads the library for this archive; the members are read by the first beginFolder. close()
// comes first because it clears the path and error fields set here.
Status ArchiveListing::open(const std::string& archivePath) {
  close();
  archivePath_ = archivePath;
  errorText_.clear();
  library_ = std::make_unique<ArchiverLibrary>();
  Status loaded = library_->loadFor(archivePath);
  errorCode_ = loaded.ok() ? 0 : 1;
  errorText_ = library_->errorText();
  return loaded;
}

void ArchiveListing::close() {
  library_.reset();
  nodes_.clear();
  index_.clear();
  treeBuilt_ = false;
  damaged_ = false;
  encryptedMembers_ = 0;
  pending_ = kNone;
  archivePath_.clear();
  errorText_.clear();
  // Non-zero until an open succeeds, which makes beginFolder refuse a closed listing.
  errorCode_ = 1;
}

// Positions nextEntry on the first child of the folder, reading the whole archive the first time
// and reusing the tree afterwards. An empty path means the top level. An unknown folder is not an
// error: it returns done and lists nothing.
Status ArchiveListing::beginFolder(std::string_view folderPath, const Callback& callback) {
  endFolder();
  if (errorCode_ != 0 || !library_) return Status::sourceUnavailable(errorText_);
  if (!treeBuilt_ && readMembers(callback) != 0) return Status::cancelled();

  uint32_t node = 0;
  size_t i = 0;
  while (i < folderPath.size() && node != kNone) {
    size_t j = folderPath.find_first_of("/\\", i);
    if (j == std::string_view::npos) j = folderPath.size();
    if (j > i) node = findChild(node, folderPath.substr(i, j - i));
    i = j + 1;
  }
  pending_ = node == kNone ? kNone : nodes_[node].firstChild;
  return Status::done();
}

bool ArchiveListing::nextEntry(EntryRecord& record) {
  if (pending_ == kNone) return false;
  const Node& n = nodes_[pending_];
  record.attributes = n.attributes;
  record.timeCreate = n.timeCreate;
  record.timeAccess = n.timeAccess;
  record.timeWrite = n.timeWrite;
  record.size = n.size;
  record.name = n.name;
  record.digest = 0;
  record.comment.clear();
  pending_ = n.nextSibling;
  return true;
}

void ArchiveListing::endFolder() { pending_ = kNone; }

// The parent id is added as a fixed-width suffix, so a name and parent pair cannot be confused
// with another. As the name is case-folded, spellings that fold alike within one folder share a
// node.
std::string ArchiveListing::indexKey(uint32_t parent, std::string_view storedName) const {
  std::string key = foldCase(storedName);
  key.append(reinterpret_cast<const char*>(&parent), sizeof parent);
  return key;
}

uint32_t ArchiveListing::findChild(uint32_t parent, std::string_view storedName) const {
  auto it = index_.find(indexKey(parent, storedName));
  return it == index_.end() ? kNone : it->second;
}

uint32_t ArchiveListing::childFor(uint32_t parent, std::string_view storedName) {
  auto [it, added] = index_.try_emplace(indexKey(parent, storedName), 0);
  if (!added) return it->second;
  uint32_t id = static_cast<uint32_t>(nodes_.size());
  it->second = id;
  Node& child = nodes_.emplace_back();
  child.name = storedName;
  // Taken only after emplace_back, which may move the nodes and would leave an earlier reference
  // dangling.
  Node& p = nodes_[parent];
  if (p.lastChild == kNone)
    p.firstChild = id;
  else
    nodes_[p.lastChild].nextSibling = id;
  p.lastChild = id;
  // A node with children is a folder, whatever a member said of it before.
  if (parent != 0) {
    p.attributes = (p.attributes & kFolderKeeps) | kAttrFolder;
    p.size = 0;
  }
  return id;
}

// Returns non-zero only when the callback cancels; the partial tree is then dropped and the next
// beginFolder reads again. Damage merely sets damaged_: the members read so far are kept and the
// tree counts as built.
int ArchiveListing::readMembers(const Callback& callback) {
  nodes_.clear();
  index_.clear();
  nodes_.emplace_back();  // the top level
  damaged_ = false;
  encryptedMembers_ = 0;
  int result = 0;
  // libarchive converts member names according to the current character locale, so this scope has
  // to last through the loop that calls addMember.
  Utf8CtypeScope utf8Names;
  struct archive* reader = library_->openReader(archivePath_);
  if (!reader) {
    damaged_ = true;
  } else {
    const ArchiveApi& api = *archiveApi();  // an open reader means the library is loaded
    for (;;) {
      struct archive_entry* member = nullptr;
      int r = api.read_next_header(reader, &member);
      if (r == ARCHIVE_EOF) break;
      if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
        damaged_ = true;
        break;
      }
      // The format is known only once a header has been read, so this test cannot move ahead of
      // read_next_header.
      if (api.format(reader) == ARCHIVE_FORMAT_RAW) {
        addLoneFile(reader, member);
        break;
      }
      addMember(member);
      if (callback && callback() != 0) {
        result = 1;
        break;
      }
    }
  }
  library_->closeReader();
  if (result != 0) {
    nodes_.clear();
    index_.clear();
    return result;
  }
  treeBuilt_ = true;
  return 0;
}

void ArchiveListing::addMember(struct archive_entry* member) {
  const ArchiveApi& api = *archiveApi();
  const char* path = api.entry_pathname_utf8(member);
  if (!path) path = api.entry_pathname(member);
  if (!path) return;
  thread_local std::vector<std::string> parts;
  splitMemberPath(path, parts);
  // A member such as "./" leaves no parts; going on would write its attributes onto the top-level
  // node.
  if (parts.empty()) return;

  uint32_t node = 0;
  // Creates folders that have no member of their own. The reference to the node is taken after
  // this loop, since childFor may move the nodes.
  for (const std::string& part : parts) node = childFor(node, part);

  // Only the name is needed: an encrypted member is listed and counted, and no password is asked.
  if (api.entry_is_encrypted(member)) ++encryptedMembers_;
  Node& n = nodes_[node];
  // When a path occurs again, the later member's spelling, attributes, times and size replace the
  // earlier ones.
  n.name = parts.back();
  const unsigned type = api.entry_filetype(member);
  // A member that already has children stays a folder, even if its own entry comes later and calls
  // it a file.
  const bool folder = type == AE_IFDIR || n.firstChild != kNone;
  uint32_t attributes = 0;
  if (folder)
    attributes = kAttrFolder;
  else if (type == AE_IFCHR || type == AE_IFBLK || type == AE_IFIFO || type == AE_IFSOCK)
    attributes = kAttrSystem;
  else
    attributes = kAttrArchive;
  // A mode of 0 is not taken as read-only. Otherwise no write bit may be set for anyone: 0444 &
  // 0222 is 0, so read-only, while 0644 leaves 0200.
  if (api.entry_mode(member) != 0 && (api.entry_perm(member) & 0222) == 0)
    attributes |= kAttrReadOnly;
  if (n.name.front() == '.') attributes |= kAttrHidden;
  n.attributes = attributes;
  n.timeWrite = time32(api.entry_mtime_is_set(member), api.entry_mtime(member), kNoTime);
  n.timeCreate = time32(api.entry_birthtime_is_set(member), api.entry_birthtime(member), kNoTime);
  n.timeAccess = time32(api.entry_atime_is_set(member), api.entry_atime(member), kNoTime);
  int64_t size = api.entry_size_is_set(member) ? api.entry_size(member) : 0;
  n.size = folder || size < 0 ? 0 : static_cast<uint64_t>(size);
}

void ArchiveListing::addLoneFile(struct archive* reader, struct archive_entry* member) {
  // Only a real decompression makes a lone file; plain bytes under an archive's name are no
  // archive.
  const ArchiveApi& api = *archiveApi();
  if (api.filter_code(reader, 0) == ARCHIVE_FILTER_NONE) {
    damaged_ = true;
    return;
  }
  std::string_view path(archivePath_);
  size_t slash = path.find_last_of('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::string_view ext = extensionOf(file);
  // The name comes from the archive's own: "notes.txt.gz" gives "notes.txt", and "a.tgz" gives
  // "a.tar", as its extension stands for two.
  std::string name(file.substr(0, file.size() - ext.size()));
  for (const char* tarAlias : {".tgz", ".txz", ".tbz2", ".tzst"})
    if (equalsAsciiNoCase(ext, tarAlias)) name += ".tar";
  if (name.empty()) name = "data";
  cutName(name);

  // The size is found by decompressing the whole stream and counting, one buffer at a time. After
  // a read error the bytes counted so far remain as the size and the listing is marked damaged.
  uint64_t size = 0;
  char scratch[64 * 1024];
  for (;;) {
    la_ssize_t got = api.read_data(reader, scratch, sizeof scratch);
    if (got < 0) {
      damaged_ = true;
      break;
    }
    if (got == 0) break;
    size += static_cast<uint64_t>(got);
  }
  Node& n = nodes_[childFor(0, name)];
  n.attributes = kAttrArchive | (name.front() == '.' ? kAttrHidden : 0);
  n.timeWrite = time32(api.entry_mtime_is_set(member), api.entry_mtime(member), kNoTime);
  n.timeCreate = kNoTime;  // a compressed stream keeps only its write time
  n.timeAccess = kNoTime;
  n.size = size;
}

}  // namespace velmor
