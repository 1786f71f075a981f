// The field list of export and print lines: nineteen fields in a fixed order, each produced when
// its width is 1 or more, padded to the width and aligned left or right, quoted on request and
// joined by the delimiter. Export and print composition share the list, the widths and this
// formatting; each fills the values in its own formats.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/engine_options.h"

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
  bool blankIsEmpty = true;  // a formatted field of exactly one blank is written empty (export)
  bool doubleQuotes = true;  // a double quote inside a quoted value is doubled (CSV)
};

// Appends one formatted field: line breaks at the end of the value dropped and each one inside it
// (CR LF, CR or LF) written as one blank, so no value splits a line; then padded to `width` bytes
// (left- or right-aligned, longer values kept whole); then quoted as the style says.
void appendField(std::string& line, std::string_view value, int32_t width, bool rightAligned,
                 const FieldStyle& style);

// The most bytes writeField can write for a value.
inline size_t fieldBound(std::string_view value, int32_t width) {
  return 2 + (width > 0 ? static_cast<size_t>(width) : 0) + 2 * value.size();
}

// Whether the value holds no line break and no double quote: written as it is.
bool isPlainFieldValue(std::string_view value);

// appendField at `out`, which has room for fieldBound(value, width) bytes; returns the end of
// what it wrote. `scratch` holds a value whose line breaks were mended. `plain`: the caller knows
// isPlainFieldValue(value) (a number, a time), so the value is not scanned.
char* writeField(char* out, std::string_view value, int32_t width, bool rightAligned,
                 const FieldStyle& style, std::string& scratch, bool plain = false);

// The values of one line, in field list order; views valid while the line is composed.
using FieldValues = std::array<std::string_view, kFieldCount>;

// Composes a line (without its CR LF) from the fields whose width is 1 or more, joined by the
// delimiter. Appends to `line`.
void composeLine(std::string& line, const FieldValues& values, const OutputOptions& options,
                 const FieldStyle& style);

// Bytes of many lines, grown without clearing what is to be written over.
class TextBlock {
public:
  // Room for `bytes` more after the end; returns where they go (valid until the next call).
  char* room(size_t bytes);
  // Ends the block at `end`, a place inside the room last asked for.
  void setEnd(const char* end) { size_ = static_cast<size_t>(end - data_.get()); }
  std::string_view view() const { return std::string_view(data_.get(), size_); }
  size_t size() const { return size_; }
  void clear() { size_ = 0; }

private:
  std::unique_ptr<char[]> data_;
  size_t size_ = 0, capacity_ = 0;
};

// Composes the lines of one run: the fields with a width, their widths and alignments are taken
// once; fields whose values stay the same for many lines (the cabinet and folder of a folder's
// entries) can be fixed, so that they are formatted once for all those lines.
class LineComposer {
public:
  void setup(const OutputOptions& options, const FieldStyle& style);
  // Whether the field is written at all (a left-out field's value need not be produced).
  bool uses(int field) const { return used_[static_cast<size_t>(field)]; }
  // Takes the values of the `fixed` fields (bits of the fields) for the lines that follow, until
  // the next call; fix({}, 0) takes none.
  void fix(const FieldValues& values, uint32_t fixed);
  // Appends the line of `values` and `ending` to `out`; a fixed field's value is the one fixed.
  // Bit f of `plain` set: isPlainFieldValue is known true of field f.
  void compose(TextBlock& out, const FieldValues& values, std::string_view ending,
               uint32_t plain = 0);
  // The same in a block of its own; valid until the next call.
  std::string_view compose(const FieldValues& values, std::string_view ending, uint32_t plain = 0);

private:
  struct Column {
    int field;
    int32_t width;
    bool rightAligned;
    bool formattedValid;
    std::string value, formatted;  // the value fixed last and its formatted text
  };
  // A field to write, or (field -1) a run of fixed fields formatted with their delimiters.
  struct Segment {
    int field;
    int32_t width;
    bool rightAligned;
    bool delimited;  // a delimiter goes before the field
    size_t textStart, textLength;
  };
  std::vector<Column> columns_;
  std::vector<Segment> segments_;
  std::string fixedText_;
  std::array<bool, kFieldCount> used_{};
  std::string delimiter_;
  FieldStyle style_;
  TextBlock line_;
  std::string scratch_;
};

// Local time "%d-%02d-%02d %02d:%02d:%02d" of a 32-bit time; empty for kNoTime. Remembers the
// offset from UTC per day, so that a listing of millions of times asks the time zone rarely.
class LocalTimeText {
public:
  static constexpr size_t kMaxBytes = 32;
  std::string_view format(uint32_t seconds);
  // The same text written at `out` (room for kMaxBytes); returns its length.
  size_t formatTo(uint32_t seconds, char* out);

private:
  struct Day {
    int64_t day = INT64_MIN;
    int32_t offset = 0;  // seconds east of UTC for the whole day
  };
  // A stretch of time (at most a day) that falls on one local day with one offset, with that
  // day's text up to its hour ("2026-12-16 "): the times of a listing fall on few days, and a
  // time inside a known stretch needs only its hour, minute and second written.
  struct Span {
    int64_t start = 0, end = 0;  // seconds since 1970 UTC, end excluded
    int64_t dayStart = 0;        // the local day's first second, in UTC seconds
    uint8_t length = 0;
    char text[24];
  };
  bool offsetFor(int64_t seconds, int32_t& offset, bool& wholeDay);
  Day days_[256];
  Span spans_[4];
  unsigned nextSpan_ = 0, lastSpan_ = 0;
  char text_[32];
};

}  // namespace velmor
