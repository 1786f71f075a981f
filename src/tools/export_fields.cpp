// Field list, field formatting and local time texts of export and print lines.
#include "tools/export_fields.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>

#include "platform/civil_date.h"
#include "store/entry_record.h"

namespace velmor {

// Turns a listing's values into export or print lines, and times into local time text.
// LineComposer's setup runs first and keeps the fields with a width, in list order; fix may then
// format repeating values once, and compose joins those texts with the fields that vary. Fields
// are written without checks for room, so fieldBound bytes are reserved beforehand and the text is
// cut to its real end afterwards. LocalTimeText works apart from this, on remembered day spans
// backed by offsets kept per day.
const std::array<ExportFieldInfo, kFieldCount>& exportFieldList() {
  static const std::array<ExportFieldInfo, kFieldCount> kList = {{
      {"cabinet", 1224, "volume_path_width", false},
      {"folder + file name", 1221, "path_width", false},
      {"folder name", 1222, "folder_name_width", false},
      {"file name", 1223, "file_name_width", false},
      {"file size", 1229, "file_size_width", true},
      {"attributes", 1230, "file_attr_width", false},
      {"date updated", 1231, "file_time_update_width", false},
      {"date created", 1232, "file_time_create_width", false},
      {"date access", 1233, "file_time_access_width", false},
      {"volume label", 1254, "volume_label_width", false},
      {"volume serial", 1255, "volume_serial_width", false},
      {"hold bytes", 1256, "volume_capacity_used_width", true},
      {"total capacity", 1257, "volume_capacity_total_width", true},
      {"number of files", 1258, "volume_numberof_file_width", true},
      {"number of folders", 1259, "volume_numberof_folder_width", true},
      {"registration date", 1260, "volume_registration_time_width", false},
      {"reg. PC + device", 1265, "volume_registration_pc_device_width", false},
      {"storage location", 1263, "volume_description_storage_width", false},
      {"comments", 1264, "volume_description_width", false},
  }};
  return kList;
}

// `field` must be 0 to kFieldCount - 1. A width of 12000 comes back as 9999; zero and negative
// widths pass through unchanged and leave the field out.
int32_t fieldWidth(const OutputOptions& options, int field) {
  int32_t width = options.*(OutputOptions::widthFields()[static_cast<size_t>(field)]);
  return width > kMaxFieldWidth ? kMaxFieldWidth : width;
}

namespace {

// The value with each inner line break (CR LF, CR, LF) written as one blank, from the first
// break at `first` on.
std::string_view mendLineBreaks(std::string_view value, size_t first, std::string& scratch) {
  scratch.assign(value.substr(0, first));
  for (size_t i = first; i < value.size(); ++i) {
    char c = value[i];
    if (c == '\r' || c == '\n') {
      // Skips the LF of a CR LF pair, so the pair gives one blank, while two LFs in a row give
      // two.
      if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
      scratch.push_back(' ');
    } else {
      scratch.push_back(c);
    }
  }
  return scratch;
}

// Whether any byte of the word is zero (exact for the word as a whole).
constexpr uint64_t kOnes = 0x0101010101010101ull;
// A zero byte borrows in the subtraction and so gets its high bit set. The borrow can also mark a
// byte of 1 just above it, so the result may only be read as zero or nonzero.
inline uint64_t zeroByte(uint64_t word) { return (word - kOnes) & ~word & (kOnes << 7); }

// Whether the value holds a CR, an LF or a double quote; eight bytes at a time, as the values of a
// listing are mostly plain.
bool holdsBreakOrQuote(std::string_view value) {
  auto test = [](uint64_t word) {
    return zeroByte(word ^ (kOnes * '\r')) | zeroByte(word ^ (kOnes * '\n')) |
           zeroByte(word ^ (kOnes * '"'));
  };
  const char* p = value.data();
  size_t n = value.size();
  uint64_t word;
  for (; n >= 8; p += 8, n -= 8) {
    std::memcpy(&word, p, 8);
    if (test(word)) return true;
  }
  if (n == 0) return false;
  if (value.size() >= 8) {  // the last eight bytes, overlapping the ones already tested
    std::memcpy(&word, value.data() + value.size() - 8, 8);
    return test(word) != 0;
  }
  // A short value in whole loads (a zero byte matches none of the three).
  word = 0;
  // Loads of 4, 2 and 1 bytes add up to any length below 8: 7 bytes fill the low 56 bits and leave
  // the top byte zero.
  if (n & 4) {
    uint32_t part;
    std::memcpy(&part, p, 4);
    word = part;
    p += 4;
  }
  if (n & 2) {
    uint16_t part;
    std::memcpy(&part, p, 2);
    word = word << 16 | part;
    p += 2;
  }
  if (n & 1) word = word << 8 | static_cast<unsigned char>(*p);
  return test(word) != 0;
}

// Copies bytes without a call when they are few, as most field values are.
inline char* copyBytes(char* out, const char* from, size_t n) {
  if (n > 16) return static_cast<char*>(std::memcpy(out, from, n)) + n;
  // Two loads that may overlap cover the whole range: for 11 bytes, bytes 0-7 and 3-10.
  if (n >= 8) {
    uint64_t a, b;
    std::memcpy(&a, from, 8);
    std::memcpy(&b, from + n - 8, 8);
    std::memcpy(out, &a, 8);
    std::memcpy(out + n - 8, &b, 8);
  } else if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, from, 4);
    std::memcpy(&b, from + n - 4, 4);
    std::memcpy(out, &a, 4);
    std::memcpy(out + n - 4, &b, 4);
  } else if (n > 0) {
    out[0] = from[0];
    out[n / 2] = from[n / 2];
    out[n - 1] = from[n - 1];
  }
  return out + n;
}

}  // namespace

bool isPlainFieldValue(std::string_view value) { return !holdsBreakOrQuote(value); }

// Breaks are mended before the pad is measured, while doubled and enclosing quotes do not count
// towards the width. With quoting and doubling on, a"b at width 5, left-aligned, gets two blanks
// and comes out as "a""b  ", 8 bytes.
char* writeField(char* out, std::string_view value, int32_t width, bool rightAligned,
                 const FieldStyle& style, std::string& scratch, bool plain) {
  bool breaks = false, quotes = false;
  if (!plain && holdsBreakOrQuote(value)) {
    size_t end = value.size();
    while (end > 0 && (value[end - 1] == '\r' || value[end - 1] == '\n')) --end;
    value = value.substr(0, end);
    for (char c : value) {
      breaks |= (c == '\r') | (c == '\n');
      quotes |= c == '"';
    }
  }
  if (breaks) {
    size_t first = 0;
    while (value[first] != '\r' && value[first] != '\n') ++first;
    value = mendLineBreaks(value, first, scratch);
  }
  size_t pad = width > 0 && static_cast<size_t>(width) > value.size()
                   ? static_cast<size_t>(width) - value.size()
                   : 0;
  // The lone blank is either an empty value padded to width 1 or a one-blank value without
  // padding. An empty value at width 3 keeps its three blanks.
  if (style.blankIsEmpty && value.size() + pad == 1 && (pad == 1 || value[0] == ' ')) {
    value = {};
    pad = 0;
  }
  if (style.quote) *out++ = '"';
  if (rightAligned && pad) out = static_cast<char*>(std::memset(out, ' ', pad)) + pad;
  if (style.quote && style.doubleQuotes && quotes) {
    for (char c : value) {
      *out++ = c;
      if (c == '"') *out++ = '"';
    }
  } else {
    out = copyBytes(out, value.data(), value.size());
  }
  if (!rightAligned && pad) out = static_cast<char*>(std::memset(out, ' ', pad)) + pad;
  if (style.quote) *out++ = '"';
  return out;
}

void appendField(std::string& line, std::string_view value, int32_t width, bool rightAligned,
                 const FieldStyle& style) {
  thread_local std::string scratch;
  size_t start = line.size();
  // Grows the line to the worst case, which may move its text, so `value` must not view `line`.
  line.resize(start + fieldBound(value, width));
  char* end = writeField(line.data() + start, value, width, rightAligned, style, scratch);
  line.resize(static_cast<size_t>(end - line.data()));
}

char* TextBlock::room(size_t bytes) {
  // Only the first size_ bytes move to the new block, so text written into an earlier room is lost
  // unless setEnd has counted it. With 4000 of 4096 bytes used, asking for 200 more doubles the
  // capacity to 8192.
  if (capacity_ - size_ < bytes) {
    size_t capacity = std::max({size_ + bytes, 2 * capacity_, size_t{4096}});
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
  }
  return data_.get() + size_;
}

void LineComposer::setup(const OutputOptions& options, const FieldStyle& style) {
  const auto& list = exportFieldList();
  columns_.clear();
  used_ = {};
  for (int f = 0; f < kFieldCount; ++f) {
    int32_t width = fieldWidth(options, f);
    if (width < 1) continue;
    columns_.push_back({f, width, list[static_cast<size_t>(f)].rightAligned, false, {}, {}});
    used_[static_cast<size_t>(f)] = true;
  }
  delimiter_ = options.fieldDelimiter;
  style_ = style;
  // Builds the segments from the columns and the delimiter, so it must come after both are set;
  // without it compose would follow the old segments.
  fix({}, 0);
}

// Lays the line out as segments: neighbouring fixed fields merge into one run of ready text, and
// each other field gets its own segment. With cabinet and path fixed and a comma as delimiter, the
// run holds "cabinet,path", and a file name after it writes its own comma. Values are copied, so
// the caller's views may end after the call.
void LineComposer::fix(const FieldValues& values, uint32_t fixed) {
  segments_.clear();
  fixedText_.clear();
  for (size_t i = 0; i < columns_.size(); ++i) {
    Column& c = columns_[i];
    bool delimited = i > 0 && !delimiter_.empty();
    if (!((fixed >> c.field) & 1)) {
      segments_.push_back({c.field, c.width, c.rightAligned, delimited, 0, 0});
      continue;
    }
    if (segments_.empty() || segments_.back().field >= 0)
      segments_.push_back({-1, 0, false, false, fixedText_.size(), 0});
    if (delimited) fixedText_.append(delimiter_);
    // Most fixed values (the cabinet, the empty fields) are the ones of the folder before.
    std::string_view value = values[static_cast<size_t>(c.field)];
    // The flag is needed beside the comparison: an empty value equals the initial c.value although
    // nothing has been formatted yet.
    if (!c.formattedValid || value != c.value) {
      c.value.assign(value);
      c.formatted.clear();
      appendField(c.formatted, value, c.width, c.rightAligned, style_);
      c.formattedValid = true;
    }
    fixedText_.append(c.formatted);
    segments_.back().textLength = fixedText_.size() - segments_.back().textStart;
  }
}

void LineComposer::compose(TextBlock& out, const FieldValues& values, std::string_view ending,
                           uint32_t plain) {
  // Sums the worst case of the entire line, so one call to room is enough. That call may move the
  // block, so `values` must not view text in `out`.
  size_t bound = ending.size() + fixedText_.size();
  for (const Segment& s : segments_)
    if (s.field >= 0)
      bound += delimiter_.size() + fieldBound(values[static_cast<size_t>(s.field)], s.width);
  char* p = out.room(bound);
  for (const Segment& s : segments_) {
    if (s.field < 0) {
      p = static_cast<char*>(std::memcpy(p, fixedText_.data() + s.textStart, s.textLength)) +
          s.textLength;
      continue;
    }
    if (s.delimited) p = copyBytes(p, delimiter_.data(), delimiter_.size());
    std::string_view value = values[static_cast<size_t>(s.field)];
    // The common field: plain, as wide as its width or wider, not a lone blank.
    if ((plain >> s.field) & 1 && value.size() >= static_cast<size_t>(s.width) &&
        value.size() > 1) {
      if (style_.quote) *p++ = '"';
      p = copyBytes(p, value.data(), value.size());
      if (style_.quote) *p++ = '"';
      continue;
    }
    // Values shorter than their width come here for padding, and one-byte values for the lone
    // blank rule.
    p = writeField(p, value, s.width, s.rightAligned, style_, scratch_, (plain >> s.field) & 1);
  }
  p = copyBytes(p, ending.data(), ending.size());
  out.setEnd(p);
}

std::string_view LineComposer::compose(const FieldValues& values, std::string_view ending,
                                       uint32_t plain) {
  line_.clear();
  compose(line_, values, ending, plain);
  return line_.view();
}

void composeLine(std::string& line, const FieldValues& values, const OutputOptions& options,
                 const FieldStyle& style) {
  LineComposer composer;
  composer.setup(options, style);
  line.append(composer.compose(values, {}));
}

namespace {

// Rounds down where plain division rounds towards zero: -1 / 86400 gives day -1, not day 0.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Reads the local clock fields as if they were UTC and subtracts the real time: at second 0, a
// zone one hour east shows 01:00:00, which gives 3600. On failure `offset` is left untouched.
bool localOffset(int64_t seconds, int32_t& offset) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return false;
  int64_t asUtc = daysFromCivil(local.tm_year + 1900LL, static_cast<unsigned>(local.tm_mon + 1),
                                static_cast<unsigned>(local.tm_mday)) *
                      86400 +
                  local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  offset = static_cast<int32_t>(asUtc - seconds);
  return true;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

char* twoDigits(char* p, unsigned v) {
  p[0] = static_cast<char>('0' + v / 10);
  p[1] = static_cast<char>('0' + v % 10);
  return p + 2;
}

}  // namespace

bool LocalTimeText::offsetFor(int64_t seconds, int32_t& offset, bool& wholeDay) {
  int64_t day = floorDiv(seconds, 86400);
  // Days 256 apart share a slot and displace each other; the full day number decides whether the
  // slot matches.
  Day& slot = days_[static_cast<size_t>(day) & 255];
  wholeDay = true;
  if (slot.day == day) {
    offset = slot.offset;
    return true;
  }
  // The whole day shares one offset when its first and last second do; a day with a change of
  // the offset is asked of the time zone for every time in it.
  int32_t first = 0, last = 0;
  if (!localOffset(day * 86400, first) || !localOffset(day * 86400 + 86399, last)) return false;
  if (first != last) {
    wholeDay = false;
    return localOffset(seconds, offset);
  }
  slot.day = day;
  slot.offset = offset = first;
  return true;
}

std::string_view LocalTimeText::format(uint32_t seconds) {
  return std::string_view(text_, formatTo(seconds, text_));
}

// Looks for a remembered span that holds the time, builds one otherwise, then adds the clock from
// the seconds since the local day began. A result of 0 means kNoTime or a failed time zone lookup;
// no terminating zero is written.
size_t LocalTimeText::formatTo(uint32_t seconds, char* out) {
  if (seconds == kNoTime) return 0;
  const int64_t t = seconds;
  // Tries the span of the last search hit first. Spans not filled yet have start equal to end and
  // match nothing.
  const Span* span = &spans_[lastSpan_];
  if (t < span->start || t >= span->end) {
    span = nullptr;
    for (unsigned i = 0; i < 4 && !span; ++i)
      if (t >= spans_[i].start && t < spans_[i].end) span = &spans_[lastSpan_ = i];
  }
  Span single;
  if (!span) {
    int32_t offset = 0;
    bool wholeDay = false;
    if (!offsetFor(t, offset, wholeDay)) return 0;
    // The sum can be negative west of UTC: second 0 at offset -3600 falls on day -1, 1969-12-31.
    int64_t days = floorDiv(t + offset, 86400);
    int64_t year;
    unsigned month, day;
    civilFromDays(days, year, month, day);
    // A day with a change of offset is not remembered.
    Span& s = wholeDay ? spans_[nextSpan_++ & 3] : single;
    char* p = s.text;
    char digits[24];
    int n = 0;
    int64_t y = year < 0 ? -year : year;
    do digits[n++] = static_cast<char>('0' + y % 10), y /= 10;
    while (y);
    if (year < 0) *p++ = '-';
    while (n) *p++ = digits[--n];
    *p++ = '-';
    p = twoDigits(p, month);
    *p++ = '-';
    p = twoDigits(p, day);
    *p++ = ' ';
    s.length = static_cast<uint8_t>(p - s.text);
    s.dayStart = days * 86400 - offset;
    int64_t utcDay = floorDiv(t, 86400) * 86400;
    // The offset is known for the UTC day alone, so the span is cut to where that day and the
    // local day overlap. At offset 32400, time 100000 lies in the UTC day 86400 to 172800 and the
    // local day 54000 to 140400, which leaves 86400 to 140400.
    s.start = std::max(s.dayStart, utcDay);
    s.end = std::min(s.dayStart + 86400, utcDay + 86400);
    span = &s;
  }
  // Lies between 0 and 86399, so each index below stays inside the digit table. For time 100000
  // with dayStart 54000 it is 46000, written as 12:46:40.
  const uint32_t rest = static_cast<uint32_t>(t - span->dayStart);
  std::memcpy(out, span->text, 16);  // the day's text and what follows it, to be written over
  char* p = out + span->length;
  std::memcpy(p, kDigitPairs + 2 * (rest / 3600), 2);
  p[2] = ':';
  std::memcpy(p + 3, kDigitPairs + 2 * (rest / 60 % 60), 2);
  p[5] = ':';
  std::memcpy(p + 6, kDigitPairs + 2 * (rest % 60), 2);
  return span->length + 8;
}

}  // namespace velmor
