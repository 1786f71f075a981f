// Entry texts shared by the lists and the property panes.
#include "ui/browser/list_text.h"

#include <cstdio>
#include <ctime>

#include "store/entry_record.h"
#include "store/volume_doc.h"

namespace velmor {
namespace {

// Turns stored entry times, attribute bits and volume headers into the texts the lists show.
// formatEntryTime and entryTimeKey both go through localFields, so a row's text and its sort key
// come from the same local-time fields. When localFields gives false, the text is empty and the
// key is 0, which sorts before every real time. readVolumeHeaderTexts copies a header's fields out
// and flattens the description with oneLine.
bool localFields(uint32_t time, std::tm& out) {
  if (time == kNoTime) return false;
  std::time_t t = static_cast<std::time_t>(time);
  return localtime_r(&t, &out) != nullptr;
}

}  // namespace

std::string formatEntryTime(uint32_t time) {
  std::tm tm{};
  if (!localFields(time, tm)) return std::string();
  char text[64];
  std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

uint64_t entryTimeKey(uint32_t time) {
  std::tm tm{};
  if (!localFields(time, tm)) return 0;
  // Years of stored times have four digits, so the packed fields order like the texts.
  uint64_t key = static_cast<uint64_t>(tm.tm_year + 1900);
  // Each step shifts by two decimal digits: 2024-03-05 07:08:09 grows from 2024 to 202403 and ends
  // as 20240305070809, which needs 64 bits.
  key = key * 100 + static_cast<uint64_t>(tm.tm_mon + 1);
  key = key * 100 + static_cast<uint64_t>(tm.tm_mday);
  key = key * 100 + static_cast<uint64_t>(tm.tm_hour);
  key = key * 100 + static_cast<uint64_t>(tm.tm_min);
  key = key * 100 + static_cast<uint64_t>(tm.tm_sec);
  return key;
}

std::string formatAttributes(uint32_t attributes) {
  // Each letter has a fixed place, so columns line up: archive and read-only together give "A R ".
  std::string text(4, ' ');
  if (attributes & kAttrArchive) text[0] = 'A';
  if (attributes & kAttrHidden) text[1] = 'H';
  if (attributes & kAttrReadOnly) text[2] = 'R';
  if (attributes & kAttrSystem) text[3] = 'S';
  return text;
}

bool hasRegistrationHeader(const VolumeDoc& header) { return header.hasRegistrationTime; }

namespace {

// A description keeps its lines; in one list cell they read as one line.
std::string oneLine(const std::string& description) {
  std::string text = description;
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Dropping the CR of a CR LF pair leaves one space per line break: "a\r\nb\r\n" loses its tail
    // first and becomes "a b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += (text[i] == '\n' || text[i] == '\r') ? ' ' : text[i];
  }
  return out;
}

}  // namespace

bool readVolumeHeaderTexts(const std::string& volumePath, VolumeHeaderTexts& out) {
  VolumeDoc header;
  header.readHeader(volumePath);
  // Tested before the first assignment, which is what keeps out untouched on failure.
  if (!hasRegistrationHeader(header)) return false;
  out.label = header.label;
  out.registered = header.registered;
  out.computer = header.computer;
  out.device = header.device;
  out.description = oneLine(header.description);
  out.storage = header.storageLocation;
  out.used = header.usedText;
  out.total = header.totalText;
  out.files = header.filesText;
  out.folders = header.foldersText;
  out.serial = header.serial;
  out.fileSystemType = header.fileSystem;
  out.fileSystemFlags = header.fileSystemFlags;
  out.unfinished = header.errorType != RegistrationStatus::Complete;
  return true;
}

}  // namespace velmor
