// The writing steps of a registration: the new file, its header, the entry lines appended while
// the walk runs, and the totals, result, image and description set afterwards.
#include "store/volume_file.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "platform/text.h"
#include "platform/write_lock.h"
#include "store/section_engine.h"
#include "store/volume_keys.h"
#include "store/write_outcome.h"

namespace velmor {

namespace {

// Zero padding gives 255 as "000000ff". Eight digits and the terminator fill exactly the
// kNumber32Bytes that readHeader allows, so a wider form would no longer fit there.
std::string hex8(uint32_t v) {  // "%08lx"
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08" PRIx32, v);
  return buf;
}

// Not padded: 0 becomes "0" and 4096 becomes "1000". The longest value has 16 digits, which with
// the terminator is what kNumber64Bytes holds.
std::string hex64(uint64_t v) {  // "%I64x"
  char buf[24];
  std::snprintf(buf, sizeof buf, "%" PRIx64, v);
  return buf;
}

// Entry numbers go out without leading zeros to keep the lines short; parseHex takes any number of
// digits. std::to_chars writes no terminator, so the end comes from r.ptr.
void appendHex(std::string& out, uint64_t v) {
  char buf[20];
  auto r = std::to_chars(buf, buf + sizeof buf, v, 16);
  out.append(buf, r.ptr);
}

void appendDecimal(std::string& out, uint32_t v) {
  char buf[12];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// Bytes that cannot stand in a name of an entry line; a stored-form name never holds them.
bool breaksEntryName(unsigned char c) { return c < 0x20 || c == ':' || c == '\\'; }

// Copies a name that is fit for the line as it stands. The first byte that would break the line
// sends the whole name through toStoredName instead, because a bare colon would shift every later
// field by one for parseEntryFields.
void appendName(std::string& out, std::string_view name) {
  for (unsigned char c : name)
    if (breaksEntryName(c)) {
      // Not in stored form: store it now rather than break the line.
      std::string stored = toStoredName(name);
      for (char s : stored) {
        // A zero byte is spelt out here, so that none gets into the text line.
        if (s == '\0')
          out.append("|00");
        else
          out.push_back(s);
      }
      // The stored form already covers the whole name; going on would append the raw one after it.
      return;
    }
  out.append(name);
}

// The folder of a run header: backslashes, no separator at either end, no byte that ends a line.
void appendFolder(std::string& out, std::string_view folder) {
  // The caller adds the one leading backslash itself, so "\Docs\" and "Docs" must both come out as
  // "Docs". The root leaves nothing, which gives the "\" that walkRuns looks up for an empty path.
  while (!folder.empty() && (folder.front() == '\\' || folder.front() == '/'))
    folder.remove_prefix(1);
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
    folder.remove_suffix(1);
  static const char digits[] = "0123456789abcdef";
  for (unsigned char c : folder) {
    if (c == '/') {
      out.push_back('\\');
    } else if (c < 0x20 || c == ':') {
      // A colon becomes "|3a": the run header uses a bare one to set the folder apart from the run
      // number.
      out.push_back('|');
      out.push_back(digits[c >> 4]);
      out.push_back(digits[c & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
}

}  // namespace

// True only when creating, writing and closing all succeed. A file left with nothing but this line
// is read by readHeader as an unfinished registration.
bool createVolumeFile(const std::string& path) {
  BlockWriter out(4096);
  return out.create(path) && out.write(kVersionLine) && out.close();
}

Status writeHeader(const std::string& path, const VolumeHeader& h) {
  // The file and folder totals are left out on purpose, and the error type says running.
  // readHeader takes either sign as Unfinished, so a registration that breaks off shows as such
  // until writeTotals has run.
  std::vector<KeyEdit> e = {
      {kSectionVolume, kKeyLabel, h.label},
      {kSectionVolume, kKeySerialNumber, hex8(h.serialNumber)},
      {kSectionVolume, kKeyFileSystemType, h.fileSystemType},
      {kSectionVolume, kKeyFileSystemFlags, hex8(h.fileSystemFlags)},
      {kSectionVolume, kKeyCapacityTotal, hex64(h.capacityTotal)},
      {kSectionVolume, kKeyCapacityFree, hex64(h.capacityFree)},
      {kSectionVolume, kKeySectorSize, hex8(h.sectorSize)},
      {kSectionVolume, kKeyClusterSize, hex8(h.clusterSize)},
      {kSectionRegister, kKeyDateTime, hex8(h.dateTime)},
      {kSectionRegister, kKeyDateTimeFinished, "00000000"},
      {kSectionRegister, kKeyComputer, h.computer},
      {kSectionRegister, kKeyDevice, h.device},
      {kSectionRegister, kKeyDeviceType, deviceTypeName(h.deviceType)},
      {kSectionRegister, kKeySubDirectory, hex8(h.subDirectory ? 1 : 0)},
      {kSectionRegister, kKeyDigestType, hex8(h.digest ? 1 : 0)},
      {kSectionRegister, kKeyUsedBytes, "0"},
      {kSectionRegister, kKeyUsedFiles, "00000000"},
      {kSectionRegister, kKeyUsedFolders, "00000000"},
      {kSectionRegister, kKeyDbVersion, kDbVersion},
      {kSectionRegister, kKeyAppVersion, kAppVersion},
      {kSectionRegister, kKeyOsVersion, h.osVersion},
      {kSectionRegister, kKeyErrorType, kErrorTypeRunning},
      {kSectionArchive, kKeyArchiveType, ""},
  };
  if (h.imageRequested) {
    // readHeader looks at the other archive keys only when the type is raw. They start as zeros
    // here and writeArchive sets them later.
    e.push_back({kSectionArchive, kKeyArchiveType, kArchiveTypeRaw});
    for (const char* key : {kKeyMediaType, kKeyOffset, kKeySize, kKeyChecksum})
      e.push_back({kSectionArchive, key, "00000000"});
  }
  e.push_back({kSectionDescription, kKeyStorageLocation, ""});
  e.push_back({kSectionDescription, "1", ""});
  return setValues(e, path);
}

// ---- VolumeWriter

VolumeWriter::VolumeWriter() : out_(1u << 20) {}

VolumeWriter::~VolumeWriter() { out_.close(); }

// Clears the failure flag and the counts, so one writer can serve several files in turn.
bool VolumeWriter::open(const std::string& path, bool stableMode) {
  stable_ = stableMode;
  failed_ = false;
  files_ = folders_ = 0;
  bytes_ = 0;
  line_.reserve(1024);
  if (!out_.openAppend(path)) failed_ = true;
  return !failed_;
}

// A failure sticks: writeEntry refuses everything after it and close reports it. In stable mode
// each piece is synced before the next one is written, at the price of speed.
bool VolumeWriter::put(std::string_view bytes) {
  if (!out_.write(bytes) || (stable_ && !out_.syncData())) failed_ = true;
  return !failed_;
}

// The caller numbers the entries of a folder from 1 without gaps and finishes one folder before
// the next. Lines belong to the run header last written, and walkRuns stops at the first missing
// number.
bool VolumeWriter::writeEntry(std::string_view folderPath, const EntryRecord& entry,
                              uint32_t number) {
  if (failed_ || !out_.isOpen()) return false;
  // Starts a new run at 1, kRunEntries + 1 and so on. walkRuns works out its section names by the
  // same rule, so both must change together.
  if (number % kRunEntries == 1) {
    line_.clear();
    line_.push_back('[');
    line_.append(kRunPrefix);
    line_.push_back('\\');
    appendFolder(line_, folderPath);
    line_.push_back(':');
    appendDecimal(line_, number);
    line_.append("]\r\n");
    if (!put(line_)) return false;
  }
  line_.clear();
  line_.push_back(' ');
  appendDecimal(line_, number);
  line_.push_back('=');
  appendName(line_, entry.name);
  // The order is the format: these become fields 1 to 7, which parseEntryFields reads by position.
  for (uint64_t field : {entry.size, uint64_t{entry.timeWrite}, uint64_t{entry.timeCreate},
                         uint64_t{entry.timeAccess}, uint64_t{entry.attributes},
                         uint64_t{entry.digest}, uint64_t{entry.flags}}) {
    line_.push_back(':');
    appendHex(line_, field);
  }
  if (!entry.comment.empty()) {
    // Fields 8 to 14 are reserved and empty; the comment is field 15.
    line_.append(8, ':');
    // Escaped because parseEntryFields ends the comment at the next colon and unescapes it when it
    // holds a backslash.
    line_.append(escapeComment(entry.comment));
  }
  line_.append("\r\n");
  if (!put(line_)) return false;
  if (entry.isFolder())
    ++folders_;
  else
    ++files_;
  // Counted only once the line was accepted, so the counts never include an entry whose write
  // failed.
  bytes_ += entry.size;
  return true;
}

bool VolumeWriter::close() {
  // A repeated call, or one after a failed open, only repeats the outcome already known.
  if (!out_.isOpen()) return !failed_;
  // The data must be on the disk before the totals call the registration complete.
  bool synced = failed_ || out_.syncData();
  // Closes even when the sync failed; either failure makes the result false.
  bool closed = out_.close();
  if (!synced || !closed) failed_ = true;
  return !failed_;
}

// ---- the steps after the walk

Status writeTotals(const std::string& path, uint32_t files, uint32_t folders, uint64_t bytes,
                   uint32_t finishedTime, RegistrationStatus status) {
  // Totals and result go in one call, since readHeader needs both totals present and a result
  // other than running before it reports the given status.
  return setValues({{kSectionVolume, kKeyNumberOfFiles, hex8(files)},
                    {kSectionVolume, kKeyNumberOfFolders, hex8(folders)},
                    {kSectionRegister, kKeyDateTimeFinished, hex8(finishedTime)},
                    {kSectionRegister, kKeyUsedBytes, hex64(bytes)},
                    {kSectionRegister, kKeyUsedFiles, hex8(files)},
                    {kSectionRegister, kKeyUsedFolders, hex8(folders)},
                    {kSectionRegister, kKeyErrorType, errorTypeName(status)}},
                   path);
}

// Changes the result alone. While the totals are missing, readHeader still answers Unfinished
// whatever is stored here.
Status writeError(const std::string& path, RegistrationStatus status) {
  return setValue(kSectionRegister, kKeyErrorType, std::string(errorTypeName(status)), path);
}

Status writeArchive(const std::string& path, MediumType mediumType, uint32_t offset, uint32_t size,
                    uint32_t checksum) {
  return setValues({{kSectionArchive, kKeyMediaType, mediumTypeName(mediumType)},
                    {kSectionArchive, kKeyOffset, hex8(offset)},
                    {kSectionArchive, kKeySize, hex8(size)},
                    {kSectionArchive, kKeyChecksum, hex8(checksum)}},
                   path);
}

Status writeDescription(const std::string& path, const std::string& storageLocation,
                        const std::string& description) {
  // Held from the read of the old lines to the rename.
  WriteLock lock;
  if (lock.lockFile(path) != LockResult::Held) return writeFailure();
  SectionEngine engine;  // the file as the lock found it
  std::vector<KeyEdit> edits = {{kSectionDescription, kKeyStorageLocation, storageLocation}};
  std::string probe;
  // Old lines are marked for removal first, up to the first missing number. With three old lines
  // and one new, 2 and 3 would otherwise stay behind the new text.
  for (uint32_t n = 1; engine.findValue(kSectionDescription, std::to_string(n), probe, path, 2);
       ++n)
    edits.push_back({kSectionDescription, std::to_string(n), std::nullopt});
  uint32_t n = 0;
  size_t pos = 0;
  while (pos < description.size()) {
    size_t end = description.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = description.size();
    edits.push_back({kSectionDescription, std::to_string(++n), description.substr(pos, end - pos)});
    if (end < description.size() && description[end] == '\r' && end + 1 < description.size() &&
        description[end + 1] == '\n')
      ++end;
    pos = end + 1;
  }
  return setValues(edits, path);
}

}  // namespace velmor
