// Field list, field formatting and local time texts of export and print lines.
#include "tools/export_fields.h"

#include <climits>
#include <ctime>

#include "store/entry_record.h"

namespace velmor {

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

int32_t fieldWidth(const OutputOptions& options, int field) {
  int32_t width = options.*(OutputOptions::widthFields()[static_cast<size_t>(field)]);
  return width > kMaxFieldWidth ? kMaxFieldWidth : width;
}

namespace {

// The value with trailing line breaks dropped and each inner one (CR LF, CR, LF) as one blank.
// Returns the value itself when it holds none (the common case: no copy).
std::string_view withoutLineBreaks(std::string_view value, std::string& scratch) {
  size_t end = value.size();
  while (end > 0 && (value[end - 1] == '\r' || value[end - 1] == '\n')) --end;
  value = value.substr(0, end);
  size_t first = 0;
  while (first < value.size() && value[first] != '\r' && value[first] != '\n') ++first;
  if (first == value.size()) return value;
  scratch.assign(value.substr(0, first));
  for (size_t i = first; i < value.size(); ++i) {
    char c = value[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
      scratch.push_back(' ');
    } else {
      scratch.push_back(c);
    }
  }
  return scratch;
}

// Appends the value with every double quote doubled.
void appendDoublingQuotes(std::string& line, std::string_view value) {
  for (;;) {
    size_t quote = value.find('"');
    if (quote == std::string_view::npos) {
      line.append(value);
      return;
    }
    line.append(value.substr(0, quote + 1)).push_back('"');
    value.remove_prefix(quote + 1);
  }
}

}  // namespace

void appendField(std::string& line, std::string_view value, int32_t width, bool rightAligned,
                 const FieldStyle& style) {
  thread_local std::string scratch;
  value = withoutLineBreaks(value, scratch);
  size_t pad = width > 0 && static_cast<size_t>(width) > value.size() ? static_cast<size_t>(width) - value.size() : 0;
  if (style.blankIsEmpty && value.size() + pad == 1 && (pad == 1 || value[0] == ' ')) {
    value = {};
    pad = 0;
  }
  if (style.quote) line.push_back('"');
  if (rightAligned) line.append(pad, ' ');
  if (style.quote && style.doubleQuotes) appendDoublingQuotes(line, value);
  else line.append(value);
  if (!rightAligned) line.append(pad, ' ');
  if (style.quote) line.push_back('"');
}

void composeLine(std::string& line, const FieldValues& values, const OutputOptions& options,
                 const FieldStyle& style) {
  const auto& list = exportFieldList();
  bool first = true;
  for (int f = 0; f < kFieldCount; ++f) {
    int32_t width = fieldWidth(options, f);
    if (width < 1) continue;
    if (!first) line.append(options.fieldDelimiter);
    first = false;
    appendField(line, values[static_cast<size_t>(f)], width, list[static_cast<size_t>(f)].rightAligned, style);
  }
}

namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool localOffset(int64_t seconds, int32_t& offset) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return false;
  int64_t asUtc = daysFromCivil(local.tm_year + 1900LL, static_cast<unsigned>(local.tm_mon + 1),
                                static_cast<unsigned>(local.tm_mday)) * 86400 +
                  local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  offset = static_cast<int32_t>(asUtc - seconds);
  return true;
}

char* twoDigits(char* p, unsigned v) {
  p[0] = static_cast<char>('0' + v / 10);
  p[1] = static_cast<char>('0' + v % 10);
  return p + 2;
}

}  // namespace

bool LocalTimeText::offsetFor(int64_t seconds, int32_t& offset) {
  int64_t day = floorDiv(seconds, 86400);
  Day& slot = days_[static_cast<size_t>(day) & 255];
  if (slot.day == day) {
    offset = slot.offset;
    return true;
  }
  // The whole day shares one offset when its first and last second do; a day with a change of
  // the offset is asked of the time zone for every time in it.
  int32_t first = 0, last = 0;
  if (!localOffset(day * 86400, first) || !localOffset(day * 86400 + 86399, last)) return false;
  if (first != last) return localOffset(seconds, offset);
  slot.day = day;
  slot.offset = offset = first;
  return true;
}

std::string_view LocalTimeText::format(uint32_t seconds) {
  if (seconds == kNoTime) return {};
  int32_t offset = 0;
  if (!offsetFor(seconds, offset)) return {};
  int64_t local = static_cast<int64_t>(seconds) + offset;
  int64_t days = floorDiv(local, 86400);
  int64_t rest = local - days * 86400;
  int64_t year;
  unsigned month, day;
  civilFromDays(days, year, month, day);
  char* p = text_;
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
  p = twoDigits(p, static_cast<unsigned>(rest / 3600));
  *p++ = ':';
  p = twoDigits(p, static_cast<unsigned>(rest / 60 % 60));
  *p++ = ':';
  p = twoDigits(p, static_cast<unsigned>(rest % 60));
  return std::string_view(text_, static_cast<size_t>(p - text_));
}

}  // namespace velmor
