// Entry texts shared by the lists and the property panes.
#include "ui/browser/list_text.h"

#include <cstdio>
#include <ctime>

#include "store/entry_record.h"
#include "store/section_engine.h"

namespace velmor {
namespace {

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
  std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

uint64_t entryTimeKey(uint32_t time) {
  std::tm tm{};
  if (!localFields(time, tm)) return 0;
  // Years of stored times have four digits, so the packed fields order like the texts.
  uint64_t key = static_cast<uint64_t>(tm.tm_year + 1900);
  key = key * 100 + static_cast<uint64_t>(tm.tm_mon + 1);
  key = key * 100 + static_cast<uint64_t>(tm.tm_mday);
  key = key * 100 + static_cast<uint64_t>(tm.tm_hour);
  key = key * 100 + static_cast<uint64_t>(tm.tm_min);
  key = key * 100 + static_cast<uint64_t>(tm.tm_sec);
  return key;
}

std::string formatAttributes(uint32_t attributes) {
  std::string text(4, ' ');
  if (attributes & kAttrArchive) text[0] = 'A';
  if (attributes & kAttrHidden) text[1] = 'H';
  if (attributes & kAttrReadOnly) text[2] = 'R';
  if (attributes & kAttrSystem) text[3] = 'S';
  return text;
}

bool hasRegistrationHeader(const std::string& volumePath) {
  std::string stamp;
  getValue("REGISTER", "date_time", "", stamp, volumePath);
  return !stamp.empty();
}

}  // namespace velmor
