// The field list of export and print lines: nineteen fields in a fixed order, each produced when
// its width is 1 or more, padded to the width and aligned left or right, quoted on request and
// joined by the delimiter. Export and print composition share the list, the widths and this
// formatting; each fills the values in its own formats.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/settings_sections.h"

namespace velmor {

enum ExportField : int {
  kFieldCabinet = 0,
  kFieldPath,
  kFieldFolderName,
  kFieldFileName,
  kFieldFileSize,
  kFieldAttributes,
  kFieldTimeUpdate,
  kFieldTimeCreate,
  kFieldTimeAccess,
  kFieldVolumeLabel,
  kFieldVolumeSerial,
  kFieldCapacityUsed,
  kFieldCapacityTotal,
  kFieldFileCount,
  kFieldFolderCount,
  kFieldRegistrationTime,
  kFieldRegistrationPcDevice,
  kFieldStorageLocation,
  kFieldDescription,
  kFieldCount
};
static_assert(kFieldCount == OutputOptions::kFieldCount);

struct ExportFieldInfo {
  const char* label;     // the pane's text for the field ("file name")
  int controlId;         // the pane's label control (1223)
  const char* widthKey;  // the setting of its width ("file_name_width")
  bool rightAligned;
};
const std::array<ExportFieldInfo, kFieldCount>& exportFieldList();

// A width as the composition uses it: below 1 the field is left out; a typed width beyond
// kMaxFieldWidth is taken as that (a width of millions would pad every line to megabytes).
constexpr int32_t kMaxFieldWidth = 9999;
int32_t fieldWidth(const OutputOptions& options, int field);

// How one field is written.
struct FieldStyle {
  bool quote = false;
  bool blankIsEmpty = true;   // a formatted field of exactly one blank is written empty (export)
  bool doubleQuotes = true;   // a double quote inside a quoted value is doubled (CSV)
};

// Appends one formatted field: line breaks at the end of the value dropped and each one inside it
// (CR LF, CR or LF) written as one blank, so no value splits a line; then padded to `width` bytes
// (left- or right-aligned, longer values kept whole); then quoted as the style says.
void appendField(std::string& line, std::string_view value, int32_t width, bool rightAligned,
                 const FieldStyle& style);

// The values of one line, in field list order; views valid while the line is composed.
using FieldValues = std::array<std::string_view, kFieldCount>;

// Composes a line (without its CR LF) from the fields whose width is 1 or more, joined by the
// delimiter. Appends to `line`.
void composeLine(std::string& line, const FieldValues& values, const OutputOptions& options,
                 const FieldStyle& style);

// Local time "%d-%02d-%02d %02d:%02d:%02d" of a 32-bit time; empty for kNoTime. Remembers the
// offset from UTC per day, so that a listing of millions of times asks the time zone rarely.
class LocalTimeText {
public:
  std::string_view format(uint32_t seconds);

private:
  struct Day {
    int64_t day = INT64_MIN;
    int32_t offset = 0;  // seconds east of UTC for the whole day
  };
  bool offsetFor(int64_t seconds, int32_t& offset);
  Day days_[256];
  char text_[32];
};

}  // namespace velmor
