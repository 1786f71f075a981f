// VolumeDoc: the header of one volume file read into typed fields and display texts, the listing
// of one folder of a volume straight from its run sections, and the comment of an entry.
#include "store/volume_doc.h"

#include <array>
#include <charconv>
#include <ctime>

#include "platform/fs.h"
#include "platform/text.h"
#include "platform/write_lock.h"
#include "store/section_engine.h"
#include "store/volume_file.h"
#include "store/volume_keys.h"
#include "store/write_outcome.h"

namespace velmor {

namespace {

// Value buffers of the header reader, terminator included (an entry's: kEntryValueBytes).
constexpr size_t kTextBytes = 520;
constexpr size_t kNumber32Bytes = 9;
constexpr size_t kNumber64Bytes = 17;
// An entry value is looked at whole before it is written back, up to the longest line read.
constexpr size_t kWholeLineBytes = 100000;
constexpr int kCommentField = 15;

// A digit's value, 0xff for any other byte: every entry read parses seven numbers.
constexpr auto kHexValues = [] {
  std::array<uint8_t, 256> values{};
  for (int c = 0; c < 256; ++c) {
    const int d = hexDigitValue(static_cast<char>(c));
    values[static_cast<size_t>(c)] = d < 0 ? 0xff : static_cast<uint8_t>(d);
  }
  return values;
}();

// Exactly N digits, or false: the widths the program writes, read without a loop test per byte.
template <size_t N>
bool parseHexDigits(const char* text, uint64_t& value) {
  uint64_t v = 0;
  uint8_t invalid = 0;
  for (size_t i = 0; i < N; ++i) {
    const uint8_t d = kHexValues[static_cast<unsigned char>(text[i])];
    invalid |= d;
    v = v << 4 | (d & 0x0f);
  }
  value = v;
  return (invalid & 0x80) == 0;
}

// Reads leading hexadecimal digits as sscanf's %x would; no digits read as 0.
uint64_t parseHex(std::string_view s) {
  uint64_t v = 0;
  if (s.size() == 8 && parseHexDigits<8>(s.data(), v)) return v;
  if (s.size() == 16 && parseHexDigits<16>(s.data(), v)) return v;
  // Anything else as sscanf's %x reads it: blanks, an optional 0x, the leading digits.
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  if (i + 2 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') &&
      hexDigitValue(s[i + 2]) >= 0)
    i += 2;
  v = 0;
  for (; i < s.size(); ++i) {
    const uint8_t d = kHexValues[static_cast<unsigned char>(s[i])];
    if (d == 0xff) break;
    v = (v << 4) | d;
  }
  return v;
}

// Field 0 up to 259 bytes of the real name: an escape "|hh" of the stored form counts as the one
// byte it stands for and is never cut in half.
std::string_view cappedName(std::string_view field) {
  // No more stored bytes than that: no more real ones either.
  if (field.size() <= kMaxNameBytes) return field;
  size_t i = 0, realBytes = 0;
  while (i < field.size() && realBytes < kMaxNameBytes) {
    if (field[i] == '|' && i + 2 < field.size() && hexDigitValue(field[i + 1]) >= 0 &&
        hexDigitValue(field[i + 2]) >= 0)
      i += 3;
    else
      ++i;
    ++realBytes;
  }
  return field.substr(0, i);
}

std::string localTimeText(uint32_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return std::string();
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

void appendDecimal(std::string& out, uint32_t v) {
  char buf[12];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// Walks the entry values of one folder in number order; `visit` gets the run section, the key and
// the value and returns true to stop. A missing number ends the folder. The folder is the one whose
// first run is spelt exactly so, else the first spelt so without ASCII case; its later runs are
// then taken in that spelling only, so that the runs of Docs and docs never mix.
template <typename Visit>
bool walkRuns(SectionEngine& engine, const std::string& volumePath, const std::string& folderPath,
              Visit visit) {
  std::string base(kRunPrefix);
  base.append(folderPath.empty() ? std::string_view("\\") : std::string_view(folderPath))
      .append(":");
  std::string section, key, value;
  engine.reopenIfChanged();  // a listing shows the volume as it is now
  if (!engine.resolveSection(base + "1", section, volumePath)) return false;
  base.assign(section, 0, section.size() - 1);  // the spelling found, up to its ":"
  for (uint32_t n = 1; n != 0; ++n) {
    key.clear();
    appendDecimal(key, n);
    if (n % kRunEntries == 1) section = base + key;
    engine.getValue(section, key, "", value, volumePath, kEntryValueBytes, SectionMatch::Exact);
    if (value.empty()) return false;
    if (visit(section, key, value)) return true;
  }
  return false;
}

}  // namespace

std::string formatThousands(uint64_t value) {
  char digits[24];
  auto r = std::to_chars(digits, digits + sizeof digits, value);
  size_t n = static_cast<size_t>(r.ptr - digits);
  std::string out;
  out.reserve(n + n / 3);
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

namespace {

void parseEntryFields(std::string_view value, EntryRecord& out, bool numbers) {
  // One pass over the value for the colons: entry values are short, and a search call per field
  // costs more than the bytes.
  std::string_view fields[kCommentField + 1];
  const char* text = value.data();
  const size_t size = value.size();
  size_t start = 0;
  int f = 0;
  size_t i = 0;
  for (; i < size; ++i) {
    if (text[i] != ':') continue;
    fields[f] = std::string_view(text + start, i - start);
    if (f == kCommentField) break;  // the comment ends at a colon as well
    ++f;
    start = i + 1;
  }
  if (i == size) fields[f] = std::string_view(text + start, size - start);
  out.name.assign(cappedName(fields[0]));
  if (numbers) {
    out.size = parseHex(fields[1]);
    out.timeWrite = static_cast<uint32_t>(parseHex(fields[2]));
    out.timeCreate = static_cast<uint32_t>(parseHex(fields[3]));
    // Volumes registered where the file system kept no birth time hold 0: no real creation time.
    if (out.timeCreate == 0) out.timeCreate = kNoTime;
    out.timeAccess = static_cast<uint32_t>(parseHex(fields[4]));
    out.digest = static_cast<uint32_t>(parseHex(fields[6]));
  } else {
    out.size = 0;
    out.timeWrite = out.timeCreate = out.timeAccess = kNoTime;
    out.digest = 0;
  }
  out.attributes = static_cast<uint32_t>(parseHex(fields[5]));
  out.flags = static_cast<uint32_t>(parseHex(fields[7]));
  std::string_view comment = fields[kCommentField];
  if (comment.find('\\') != std::string_view::npos)
    out.comment = unescapeComment(comment);
  else
    out.comment.assign(comment);
}

}  // namespace

void parseEntryValue(std::string_view value, EntryRecord& out) {
  parseEntryFields(value, out, true);
}

void parseEntryText(std::string_view value, EntryRecord& out) {
  parseEntryFields(value, out, false);
}

void VolumeDoc::readHeader(const std::string& volumePath) {
  std::string keptError = std::move(lastError);
  *this = VolumeDoc();
  lastError = std::move(keptError);
  path = volumePath;
  if (path.empty() || !isVolumePath(path)) return;

  SectionEngine engine;
  std::string v;
  auto text = [&](const char* section, const char* key, std::string& field) {
    engine.getValue(section, key, "", field, path, kTextBytes);
  };
  auto number32 = [&](const char* section, const char* key) {
    engine.getValue(section, key, "0", v, path, kNumber32Bytes);
    return static_cast<uint32_t>(parseHex(v));
  };
  auto number64 = [&](const char* section, const char* key) {
    engine.getValue(section, key, "0", v, path, kNumber64Bytes);
    return parseHex(v);
  };

  text(kSectionVolume, kKeyLabel, label);
  text(kSectionVolume, kKeySerialNumber, serial);
  text(kSectionVolume, kKeyFileSystemType, fileSystem);
  text(kSectionVolume, kKeyFileSystemFlags, fileSystemFlags);
  capacityTotal = number64(kSectionVolume, kKeyCapacityTotal);
  capacityFree = number64(kSectionVolume, kKeyCapacityFree);
  sectorSize = number32(kSectionVolume, kKeySectorSize);
  clusterSize = number32(kSectionVolume, kKeyClusterSize);
  numberOfFiles = number32(kSectionVolume, kKeyNumberOfFiles);
  numberOfFolders = number32(kSectionVolume, kKeyNumberOfFolders);
  // Totals are written when the walk ends; a volume file without them (its header names a
  // registration, or it holds only the version line) is one whose registration never ended.
  const bool hasTotals =
      engine.findValue(kSectionVolume, kKeyNumberOfFiles, v, path, kNumber32Bytes) &&
      engine.findValue(kSectionVolume, kKeyNumberOfFolders, v, path, kNumber32Bytes);
  const bool registerTime =
      engine.findValue(kSectionRegister, kKeyDateTime, v, path, kNumber32Bytes);
  hasRegistrationTime = registerTime && !v.empty();
  const bool registration = registerTime || startsWithVersionLine(path);

  registeredTime = number32(kSectionRegister, kKeyDateTime);
  finishedTime = number32(kSectionRegister, kKeyDateTimeFinished);
  text(kSectionRegister, kKeyComputer, computer);
  text(kSectionRegister, kKeyDevice, device);
  text(kSectionRegister, kKeyDeviceType, deviceType);
  subFolders = number32(kSectionRegister, kKeySubDirectory);
  digestType = number32(kSectionRegister, kKeyDigestType);
  usedBytes = number64(kSectionRegister, kKeyUsedBytes);
  usedFiles = number32(kSectionRegister, kKeyUsedFiles);
  usedFolders = number32(kSectionRegister, kKeyUsedFolders);
  text(kSectionRegister, kKeyErrorType, v);
  errorType = errorTypeFromName(v);
  if (v == kErrorTypeRunning || (!hasTotals && registration))
    errorType = RegistrationStatus::Unfinished;

  text(kSectionArchive, kKeyArchiveType, v);
  archiveType = equalsAsciiNoCase(v, kArchiveTypeRaw) ? ArchiveType::Raw : ArchiveType::None;
  if (archiveType != ArchiveType::None) {
    compressType = static_cast<CompressType>(number32(kSectionArchive, kKeyCompressType));
    text(kSectionArchive, kKeyMediaType, v);
    mediumType = mediumTypeFromName(v);
    archiveOffset = number32(kSectionArchive, kKeyOffset);
    archiveSize = number32(kSectionArchive, kKeySize);
    archiveChecksum = number32(kSectionArchive, kKeyChecksum);
  }

  text(kSectionDescription, kKeyStorageLocation, storageLocation);
  // Every line while its key exists; empty lines at the end (a new file has one) show nothing.
  std::string line, pendingBlank;
  for (uint32_t n = 1;
       engine.findValue(kSectionDescription, std::to_string(n), line, path, kTextBytes); ++n) {
    if (line.empty()) {
      pendingBlank += "\r\n";
      continue;
    }
    description += pendingBlank;
    pendingBlank.clear();
    description += line;
    description += "\r\n";
  }

  totalText = formatThousands(capacityTotal);
  freeText = formatThousands(capacityFree);
  usedText = formatThousands(capacityTotal - capacityFree);
  filesText = formatThousands(numberOfFiles);
  foldersText = formatThousands(numberOfFolders);
  registered = localTimeText(registeredTime);
}

Status VolumeDoc::writeDescription() const {
  return velmor::writeDescription(path, storageLocation, description);
}

std::unique_ptr<VolumeDoc> loadVolume(const std::string& volumePath) {
  auto doc = std::make_unique<VolumeDoc>();
  if (!volumePath.empty()) doc->readHeader(volumePath);
  return doc;
}

bool isVolumePath(const std::string& path) { return isRegularFile(path); }

int enumerateFolder(SectionEngine& engine, const std::string& volumePath,
                    const std::string& folderPath, const EntryCallback& callback) {
  EntryRecord entry;
  bool stopped = walkRuns(engine, volumePath, folderPath,
                          [&](const std::string&, const std::string&, const std::string& value) {
                            parseEntryValue(value, entry);
                            if (entry.name == "." || entry.name == "..") return false;
                            return callback(entry, false) != 0;
                          });
  return stopped ? 1 : 0;
}

int enumerateFolder(const std::string& volumePath, const std::string& folderPath,
                    const EntryCallback& callback) {
  SectionEngine engine;
  return enumerateFolder(engine, volumePath, folderPath, callback);
}

namespace {

// The edit that puts `comment` into the entry at entryPath; NotFound when there is no such entry,
// Refused when the comment or the line would grow past its limit.
Status commentEdit(SectionEngine& engine, const std::string& volumePath,
                   const std::string& entryPath, const std::string& comment, KeyEdit& edit) {
  if (comment.size() > kMaxCommentBytes) return Status::refused();
  size_t slash = entryPath.rfind('\\');
  if (slash == std::string::npos || slash + 1 == entryPath.size()) return Status::notFound();
  std::string folder = slash == 0 ? std::string("\\") : entryPath.substr(0, slash);
  std::string_view name = std::string_view(entryPath).substr(slash + 1);

  std::string section, key;
  bool found = walkRuns(
      engine, volumePath, folder,
      [&](const std::string& s, const std::string& k, const std::string& value) {
        size_t colon = value.find(':');
        if (colon == std::string::npos) return false;
        std::string_view entryName = std::string_view(value).substr(0, colon);
        if (entryName == name) {  // an exact match wins over an earlier one in another case
          section = s;
          key = k;
          return true;
        }
        if (section.empty() && equalsNoCase(entryName, name)) {
          section = s;
          key = k;
        }
        return false;
      });
  if (!found && section.empty()) return Status::notFound();

  // The whole line, so that nothing past the entry buffer is lost when it is written back.
  std::string value;
  if (!engine.findValue(section, key, value, volumePath, kWholeLineBytes))
    return Status::notFound();
  size_t at = 0;
  int colons = 0;
  while (colons < kCommentField && at < value.size())
    if (value[at++] == ':') ++colons;
  if (colons < kCommentField) {
    value.append(static_cast<size_t>(kCommentField - colons), ':');
    at = value.size();
  }
  size_t end = value.find(':', at);
  if (end == std::string::npos) end = value.size();
  value.replace(at, end - at, escapeComment(comment));
  if (value.size() + 1 > kEntryValueBytes) return Status::refused();
  edit = KeyEdit{std::move(section), std::move(key), std::move(value)};
  return Status::done();
}

}  // namespace

Status setEntryComment(const std::string& volumePath, const std::string& entryPath,
                       const std::string& comment) {
  if (comment.size() > kMaxCommentBytes) return Status::refused();
  if (!isVolumePath(volumePath)) return Status::notFound();
  // Held from the read to the rename, so that another writer's edit is never undone.
  WriteLock lock;
  if (lock.lockFile(volumePath) != LockResult::Held) return writeFailure();
  SectionEngine engine;  // the file as the lock found it
  KeyEdit edit;
  Status found = commentEdit(engine, volumePath, entryPath, comment, edit);
  if (!found.ok()) return found;
  return setValues({std::move(edit)}, volumePath);
}

Status setEntryComments(const std::string& volumePath,
                        const std::vector<std::pair<std::string, std::string>>& comments,
                        size_t& stored) {
  stored = 0;
  // Held from the read to the rename, so that another writer's edit is never undone.
  WriteLock lock;
  if (lock.lockFile(volumePath) != LockResult::Held) return writeFailure();
  SectionEngine engine;  // the file as the lock found it
  std::vector<KeyEdit> edits;
  edits.reserve(comments.size());
  for (const auto& [entryPath, comment] : comments) {
    KeyEdit edit;
    if (commentEdit(engine, volumePath, entryPath, comment, edit).ok())
      edits.push_back(std::move(edit));
  }
  if (edits.empty()) return Status::done();
  Status written = setValues(edits, volumePath);
  if (written.ok()) stored = edits.size();
  return written;
}

}  // namespace velmor
