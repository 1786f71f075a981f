// Parsing of MLSD and LIST lines. Servers differ and some send junk, so every field is checked
// before it is used and a line that does not fit is skipped rather than guessed at. Times of LIST
// lines are taken as UTC (the listing does not say which zone the server shows).
#include "register/ftp_listing.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/civil_date.h"
#include "platform/text.h"

namespace velmor {

namespace {

// This bounds what feed holds in memory for one unfinished line. The count leaves out the line
// feed but includes a carriage return, and a line of exactly 65536 bytes still passes.
constexpr size_t kMaxLineBytes = 64 * 1024;

// Empty text counts as not numeric, so a missing field fails here instead of reading as zero in
// digitsValue.
bool isDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Decimal digits into 64 bits; false on anything else or on overflow.
bool parseSize(std::string_view s, uint64_t& out) {
  if (!isDigits(s)) return false;
  uint64_t value = 0;
  for (char c : s) {
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // The test runs before the multiplication, so the sum cannot wrap. With value
    // 1844674407370955161 a digit 5 still fits and gives UINT64_MAX, while a digit 6 lowers the
    // limit to 1844674407370955160 and is refused.
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  out = value;
  return true;
}

// Does no checking of its own: callers must have passed the text through isDigits and kept it
// short. The longest field they hand in is a four-digit year, so int cannot overflow.
int digitsValue(std::string_view s) {
  int value = 0;
  for (char c : s) value = value * 10 + (c - '0');
  return value;
}

// Checks each field by itself, before the date arithmetic. Second 60 is let through for leap
// seconds, and secondsFromCivil simply carries it into the next minute.
bool validTime(int year, int month, int day, int hour, int minute, int second) {
  return year >= 1900 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31 &&
         hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 60;
}

// "YYYYMMDDHHMMSS" with optional ".sss" (MLSD modify and create facts).
bool parseFactTime(std::string_view value, uint32_t& out) {
  if (value.size() < 14 || !isDigits(value.substr(0, 14))) return false;
  // A fraction needs at least one digit after the dot, so "20240131120000." is refused. Its digits
  // are checked and then dropped, since the catalogue holds whole seconds.
  if (value.size() > 14 && (value[14] != '.' || !isDigits(value.substr(15)))) return false;
  const int year = digitsValue(value.substr(0, 4)), month = digitsValue(value.substr(4, 2));
  const int day = digitsValue(value.substr(6, 2)), hour = digitsValue(value.substr(8, 2));
  const int minute = digitsValue(value.substr(10, 2)), second = digitsValue(value.substr(12, 2));
  if (!validTime(year, month, day, hour, minute, second)) return false;
  // The result is written only once the whole value has passed, so a malformed time leaves the
  // caller's field as it was.
  out = catalogueTime(secondsFromCivil(year, month, day, hour, minute, second));
  return true;
}

int monthNumber(std::string_view token) {
  static constexpr std::array<const char*, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                          "jul", "aug", "sep", "oct", "nov", "dec"};
  if (token.size() != 3) return 0;
  for (size_t i = 0; i < kMonths.size(); ++i)
    if (equalsAsciiNoCase(token, kMonths[i])) return static_cast<int>(i) + 1;
  return 0;
}

// "HH:MM" into hour and minute.
bool parseClock(std::string_view s, int& hour, int& minute) {
  const size_t colon = s.find(':');
  // The last condition demands exactly two characters after the colon: "9:05" has size 4 and its
  // colon at 1, which leaves 3, while "9:5" leaves 2 and fails.
  if (colon == std::string_view::npos || colon == 0 || colon > 2 || s.size() - colon != 3)
    return false;
  if (!isDigits(s.substr(0, colon)) || !isDigits(s.substr(colon + 1))) return false;
  hour = digitsValue(s.substr(0, colon));
  minute = digitsValue(s.substr(colon + 1));
  return hour <= 23 && minute <= 59;
}

// The calendar year of a time (UTC).
int utcYear(int64_t seconds) {
  int64_t days = seconds / 86400;
  // Division rounds toward zero, but days must round down. Second -1 gives day 0 with remainder
  // -1, and this step makes it day -1, the last day of 1969.
  if (seconds % 86400 < 0) --days;
  int64_t year = 0;
  unsigned month = 0, day = 0;
  civilFromDays(days, year, month, day);
  return static_cast<int>(year);
}

// The text is a view into the line, so a token must not outlive the line it was cut from.
struct Token {
  std::string_view text;
  size_t end;  // offset just past the token in the line
};

// Stops after maxTokens, leaving the rest of the line unsplit. Callers use a token's end offset to
// cut the name from the original line, which keeps blanks inside names intact.
std::vector<Token> tokenize(std::string_view line, size_t maxTokens) {
  std::vector<Token> tokens;
  size_t at = 0;
  while (tokens.size() < maxTokens) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    if (at >= line.size()) break;
    const size_t start = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
    tokens.push_back({line.substr(start, at - start), at});
  }
  return tokens;
}

// The name checks every style shares; fills the record's name and the hidden bit.
bool takeName(std::string_view name, FtpListedEntry& out) {
  if (name.empty() || name == "." || name == "..") return false;
  // A slash would add a path level once the name is joined to its folder's path.
  if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos)
    return false;
  // Both forms are kept because the stored one may be cut. FtpSource compares them to find folders
  // that it must enter by their full name.
  out.realName.assign(name);
  out.record.name = cutStoredName(toStoredName(name));
  if (name.front() == '.') out.record.attributes |= kAttrHidden;
  return true;
}

// The parsers add attribute bits with |= and leave out fields the line does not give, so an entry
// used before would otherwise carry old bits and times into the next line.
void resetEntry(FtpListedEntry& out) {
  out.record = EntryRecord();
  out.realName.clear();
  out.link = false;
}

// Returns false for a line that fits no known column layout. Columns are found by content, because
// servers differ in whether they show a group.
bool parseUnixListLine(std::string_view line, int64_t now, FtpListedEntry& out) {
  // perms links owner [group] size month day time-or-year name
  const std::vector<Token> tokens = tokenize(line, 9);
  if (tokens.size() < 7) return false;
  const std::string_view perms = tokens[0].text;
  if (perms.size() < 10) return false;
  const char type = perms[0];
  if (std::string_view("-dlbcps").find(type) == std::string_view::npos) return false;

  // Looks for a month with a size before it and a day and a time or year after it. In "-rw-r--r--
  // 1 bob staff 42 Jan 5 2023 a.txt" that is token 5; without the group it is token 4. A group
  // named "may" does not match, since the owner before it is no number.
  for (size_t m = 3; m + 2 < tokens.size(); ++m) {
    const int month = monthNumber(tokens[m].text);
    const std::string_view dayText = tokens[m + 1].text, when = tokens[m + 2].text;
    if (month == 0 || !isDigits(dayText) || dayText.size() > 2) continue;
    uint64_t size = 0;
    if (!parseSize(tokens[m - 1].text, size)) continue;
    const int day = digitsValue(dayText);
    int year = 0, hour = 0, minute = 0;
    if (isDigits(when) && when.size() == 4) {
      year = digitsValue(when);
    } else if (parseClock(when, hour, minute)) {
      // A time of day stands for a date within the last six months: this year, or the last one
      // when that would lie in the future.
      // A clock set far off (or a caller's "now" out of range) must not overflow the sums: the
      // years a listing can name bound it.
      const int64_t bounded = std::clamp(now, secondsFromCivil(1900, 1, 1, 0, 0, 0),
                                         secondsFromCivil(9999, 12, 31, 23, 59, 59));
      year = utcYear(bounded);
      // The extra day allows for servers whose clock or zone runs ahead of UTC. With now at 10
      // January 2024, "Jan 11 01:00" stays in 2024, while "Dec 20 14:00" would lie too far ahead
      // and becomes 2023.
      if (secondsFromCivil(year, month, day, hour, minute, 0) > bounded + 86400) --year;
    } else {
      continue;
    }
    // Also catches the year 1899, which the step back can produce when now was clamped to the
    // start of 1900.
    if (!validTime(year, month, day, hour, minute, 0)) return false;

    // The name is everything after the one blank that follows the time or year.
    size_t nameStart = tokens[m + 2].end + 1;
    // When the time or year ends the line, the start lies one past the end and substr would throw.
    // A start exactly at the end gives an empty name, which takeName refuses.
    if (nameStart > line.size()) return false;
    std::string_view name = line.substr(nameStart);
    if (type == 'l') {
      const size_t arrow = name.find(" -> ");
      if (arrow != std::string_view::npos) name = name.substr(0, arrow);
    }
    if (!takeName(name, out)) return false;
    EntryRecord& r = out.record;
    if (type == 'd')
      r.attributes |= kAttrFolder;
    else if (type == '-')
      r.attributes |= kAttrArchive;
    else if (type != 'l')
      r.attributes |= kAttrSystem;
    out.link = type == 'l';
    // The nine permission letters are searched without the type letter or a trailing mark such as
    // "+". One "w" for owner, group or others is enough to keep the read-only bit off.
    if (type != 'l' && perms.substr(1, 9).find('w') == std::string_view::npos)
      r.attributes |= kAttrReadOnly;
    r.size = type == 'd' ? 0 : size;
    r.timeWrite = catalogueTime(secondsFromCivil(year, month, day, hour, minute, 0));
    return true;
  }
  return false;
}

bool parseDosListLine(std::string_view line, FtpListedEntry& out) {
  // MM-DD-YY[YY]  HH:MM{AM|PM}  {<DIR>|size} name
  const std::vector<Token> tokens = tokenize(line, 3);
  if (tokens.size() < 3) return false;
  const std::string_view date = tokens[0].text;
  // The length test comes first because it makes the reads at positions 2 and 5 valid.
  if ((date.size() != 8 && date.size() != 10) || date[2] != '-' || date[5] != '-') return false;
  if (!isDigits(date.substr(0, 2)) || !isDigits(date.substr(3, 2)) || !isDigits(date.substr(6)))
    return false;
  const int month = digitsValue(date.substr(0, 2)), day = digitsValue(date.substr(3, 2));
  int year = digitsValue(date.substr(6));
  // Two-digit years below 70 belong to this century: 69 becomes 2069 and 70 becomes 1970.
  // Four-digit years stay as they are.
  if (date.size() == 8) year += year < 70 ? 2000 : 1900;

  std::string_view clock = tokens[1].text;
  // Seven characters are the shortest form with a two-digit hour, "09:05AM". A 24-hour time such
  // as "14:05" is too short and makes the line fail.
  if (clock.size() < 7) return false;
  const std::string_view half = clock.substr(clock.size() - 2);
  const bool pm = equalsAsciiNoCase(half, "PM");
  if (!pm && !equalsAsciiNoCase(half, "AM")) return false;
  int hour = 0, minute = 0;
  if (!parseClock(clock.substr(0, clock.size() - 2), hour, minute) || hour < 1 || hour > 12)
    return false;
  // The remainder turns 12 into 0 before the afternoon is added: 12:30AM gives hour 0, 12:30PM
  // gives 12 and 01:05PM gives 13.
  hour = hour % 12 + (pm ? 12 : 0);
  if (!validTime(year, month, day, hour, minute, 0)) return false;

  const std::string_view kind = tokens[2].text;
  const bool folder = kind == "<DIR>";
  uint64_t size = 0;
  if (!folder && !parseSize(kind, size)) return false;
  size_t nameStart = tokens[2].end;
  // Unlike the unix style, the whole run of blanks is skipped here because the columns are padded,
  // so a name that begins with blanks loses them.
  while (nameStart < line.size() && (line[nameStart] == ' ' || line[nameStart] == '\t'))
    ++nameStart;
  if (!takeName(line.substr(nameStart), out)) return false;
  out.record.attributes |= folder ? kAttrFolder : kAttrArchive;
  out.record.size = folder ? 0 : size;
  out.record.timeWrite = catalogueTime(secondsFromCivil(year, month, day, hour, minute, 0));
  return true;
}

}  // namespace

int64_t secondsFromCivil(int year, int month, int day, int hour, int minute, int second) {
  return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

uint32_t catalogueTime(int64_t seconds) {
  if (seconds < 0) return 0;
  return static_cast<uint32_t>(seconds);
}

std::string cutStoredName(std::string stored, size_t maxBytes) {
  if (stored.size() <= maxBytes) return stored;
  // stored[cut] is the first byte to be lost. While it is a UTF-8 continuation byte the cut moves
  // back, so it ends up before the lead byte and the whole character goes.
  size_t cut = maxBytes;
  while (cut > 0 && (static_cast<unsigned char>(stored[cut]) & 0xc0) == 0x80) --cut;
  // A bar one or two bytes before the cut means its three-byte escape would be split. Cutting
  // "abc|2f" to 5 finds the bar two bytes back and leaves "abc"; a bar three back is a complete
  // escape and stays.
  for (size_t back = 1; back <= 2 && cut >= back; ++back) {
    if (stored[cut - back] == '|') {
      cut -= back;
      break;
    }
  }
  stored.resize(cut);
  return stored;
}

bool parseMlsdLine(std::string_view line, FtpListedEntry& out) {
  resetEntry(out);
  // The first space ends the facts, so later spaces belong to the name. A line that starts with a
  // space has no facts and is taken as a regular file.
  const size_t space = line.find(' ');
  if (space == std::string_view::npos) return false;
  std::string_view facts = line.substr(0, space);
  const std::string_view name = line.substr(space + 1);
  // Every fact is "name=value;": anything else is not an MLSD line.
  if (!facts.empty() && facts.back() != ';') return false;

  bool folder = false, link = false, device = false, haveMode = false;
  uint32_t mode = 0;
  uint64_t size = 0;
  while (!facts.empty()) {
    const size_t semi = facts.find(';');
    const std::string_view fact = facts.substr(0, semi);
    facts = semi == std::string_view::npos ? std::string_view() : facts.substr(semi + 1);
    // Splitting at the first "=" matters for "type=OS.unix=slink:/x": the key is "type" and the
    // value keeps its own "=".
    const size_t eq = fact.find('=');
    if (eq == std::string_view::npos || eq == 0) return false;
    const std::string_view key = fact.substr(0, eq), value = fact.substr(eq + 1);
    if (equalsAsciiNoCase(key, "type")) {
      // These two stand for the listed folder itself and its parent; taking them as entries would
      // send a walk round in circles.
      if (equalsAsciiNoCase(value, "cdir") || equalsAsciiNoCase(value, "pdir")) return false;
      folder = equalsAsciiNoCase(value, "dir");
      if (startsWithAsciiNoCase(value, "OS.unix=")) {
        const std::string_view what = value.substr(8);
        link = startsWithAsciiNoCase(what, "slink") || startsWithAsciiNoCase(what, "symlink");
        device = !link;
      }
    } else if (equalsAsciiNoCase(key, "size")) {
      // An unreadable size does not cost the entry; it is listed with size 0.
      if (!parseSize(value, size)) size = 0;
    } else if (equalsAsciiNoCase(key, "modify")) {
      parseFactTime(value, out.record.timeWrite);
    } else if (equalsAsciiNoCase(key, "create")) {
      parseFactTime(value, out.record.timeCreate);
    } else if (equalsAsciiNoCase(key, "unix.mode")) {
      if (isDigits(value) && value.size() <= 6) {
        haveMode = true;
        // The digits are read as octal: "644" becomes 6*64 + 4*8 + 4 = 420.
        for (char c : value) mode = mode * 8 + static_cast<uint32_t>(c - '0');
      }
    }
  }
  if (!takeName(name, out)) return false;
  EntryRecord& r = out.record;
  if (folder)
    r.attributes |= kAttrFolder;
  else if (device)
    r.attributes |= kAttrSystem;
  else if (!link)
    r.attributes |= kAttrArchive;
  // 0222 covers the write bits of owner, group and others. Mode 0555 has none of them and is
  // marked read-only; 0644 has the owner's and is not.
  if (haveMode && !link && (mode & 0222) == 0) r.attributes |= kAttrReadOnly;
  r.size = folder ? 0 : size;
  out.link = link;
  return true;
}

bool parseListLine(std::string_view line, int64_t now, FtpListedEntry& out) {
  resetEntry(out);
  // A DOS line opens with the digits of its date, while a unix line opens with a type letter or
  // "-", so the first character decides.
  if (!line.empty() && line[0] >= '0' && line[0] <= '9') return parseDosListLine(line, out);
  return parseUnixListLine(line, now, out);
}

// partial_ and dropping_ carry a line's state between calls. Feeding "ab" and then "c\r\nd" yields
// the line "abc" and holds "d" for the next piece.
void FtpListingParser::feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const size_t lf = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, lf);
    if (!dropping_) {
      if (partial_.size() + piece.size() > kMaxLineBytes) {
        partial_.clear();
        dropping_ = true;
      } else {
        partial_.append(piece);
      }
    }
    if (lf == std::string_view::npos) return;
    // takeLine receives a view of partial_, so the buffer may be cleared only after it returns.
    if (!dropping_) takeLine(partial_);
    partial_.clear();
    dropping_ = false;
    bytes.remove_prefix(lf + 1);
  }
}

void FtpListingParser::finish() {
  if (!dropping_ && !partial_.empty()) takeLine(partial_);
  partial_.clear();
  dropping_ = false;
}

void FtpListingParser::takeLine(std::string_view line) {
  // The carriage return is removed here and not in feed, because it may arrive in an earlier piece
  // than its line feed.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty()) return;
  FtpListedEntry entry;
  const bool ok = style_ == FtpListingStyle::Mlsd ? parseMlsdLine(line, entry)
                                                  : parseListLine(line, now_, entry);
  if (ok) entries_.push_back(std::move(entry));
}

}  // namespace velmor
