// Profile location, typed reads and writes over IniText, and the number conversions.
#include "app/settings_store.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/text.h"

namespace velmor {

namespace {

// Shared by the whole process. Until setStringLookup is called it is null, and lookupString gives
// empty texts.
StringLookup gStringLookup = nullptr;

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Leading blanks, sign and digits. Returns false when there are no digits; `overflow` tells that
// the magnitude left 32 signed bits (the value is then clamped).
bool leadingDecimal(std::string_view s, int64_t& value, bool& overflow) {
  size_t i = 0;
  while (i < s.size() && isSpace(s[i])) ++i;
  bool negative = false;
  // The sign is consumed by the `i++` in either case, but only "-" sets `negative`.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int64_t magnitude = 0;
  size_t digits = 0;
  overflow = false;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) {
    magnitude = magnitude * 10 + (s[i] - '0');
    // The limit is one above the largest positive value so that "-2147483648" still fits. Clamping
    // at each digit also keeps `magnitude` from overflowing 64 bits, however long the number is.
    if (magnitude > 2147483648LL) {
      overflow = true;
      magnitude = 2147483648LL;
    }
  }
  // Without a minus, 2147483648 is one too many: it becomes 2147483647 and counts as overflow.
  if (!negative && magnitude > 2147483647LL) overflow = true, magnitude = 2147483647LL;
  value = negative ? -magnitude : magnitude;
  // With no digits `value` is still set, to 0, and getNumber relies on that for texts such as
  // "abc".
  return digits > 0;
}

// A bare decimal number (what writeNumber puts into the profile): optional "-", digits, nothing
// else.
bool isNumberValue(std::string_view raw) {
  // A lone "-" is not skipped, so the digit check below rejects it.
  size_t i = raw.size() > 1 && raw[0] == '-' ? 1 : 0;
  if (i >= raw.size()) return false;
  for (; i < raw.size(); ++i)
    if (raw[i] < '0' || raw[i] > '9') return false;
  return true;
}

}  // namespace

SettingsSource SettingsSource::profile() { return SettingsSource(true, profilePath()); }

SettingsSource SettingsSource::file(std::string storedPath) {
  return SettingsSource(false, std::move(storedPath));
}

// A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules ask, and HOME is used
// instead. With no absolute HOME either, the path is empty: a session then reads nothing and its
// commit fails if there are changes.
std::string profilePath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return {};
    base = std::string(home) + "/.config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // The path is kept in stored form; commit converts it with toRealName before it creates the
  // directory.
  return toStoredName(base) + "/lanterfel/Velmor.ini";
}

void setStringLookup(StringLookup lookup) { gStringLookup = lookup; }

std::string lookupString(int stringId) {
  return gStringLookup && stringId != 0 ? gStringLookup(stringId) : std::string();
}

// Text after the digits is ignored, so "12abc" gives 12. An overflowing number is refused, not
// clamped, and `out` is then left alone.
bool parseDecimal(std::string_view text, int32_t& out) {
  int64_t v;
  bool overflow;
  if (!leadingDecimal(text, v, overflow) || overflow) return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool parseHex(std::string_view s, uint32_t& out) {
  size_t i = 0;
  while (i < s.size() && isSpace(s[i])) ++i;
  // The prefix does not count as a digit, so "0x" alone fails below.
  if (s.substr(i, 2) == "0x" || s.substr(i, 2) == "0X") i += 2;
  uint64_t v = 0;
  size_t digits = 0;
  for (; i < s.size(); ++i, ++digits) {
    char c = s[i];
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    // Reading stops at the first other character: "1fz" gives 0x1f.
    if (d < 0) break;
    v = v * 16 + static_cast<uint64_t>(d);
    // Checked after each digit, so `v` never exceeds 32 bits before the next multiplication;
    // "100000000" is refused.
    if (v > 0xffffffffULL) return false;
  }
  if (digits == 0) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

SettingsSession::SettingsSession(const SettingsSource& source) : source_(source) {
  if (!source_.path().empty()) text_.load(source_.path());
}

// Works on a text already in memory and does not read the source's path, which may be empty, as in
// setSettingFromText.
SettingsSession::SettingsSession(const SettingsSource& source, IniText text)
    : source_(source), text_(std::move(text)) {}

// Changes not yet committed are written here, but a failure goes unnoticed, so callers that need
// the result call commit themselves. After a successful commit this does nothing.
SettingsSession::~SettingsSession() { commit(); }

void SettingsSession::getText(std::string_view section, std::string_view key, std::string_view def,
                              int stringId, std::string& target) const {
  std::string_view raw;
  bool found = text_.findRaw(section, key, raw);
  // In the profile, texts are quoted and numbers are bare, so a bare 12 counts as missing while a
  // quoted "12" is a text. Other files make no such difference.
  if (found && source_.isProfile() && isNumberValue(raw))
    found = false;  // a number value read as text: the wrong type
  if (!found) {
    if (def.empty() && stringId != 0)
      target = lookupString(stringId);
    else
      target.assign(def);
    return;
  }
  std::string_view value = unquoteValue(raw);
  // An overlong file value leaves `target` as it was, so callers put their fallback there
  // beforehand.
  if (!source_.isProfile() && value.size() >= IniText::kLongestText) return;
  target.assign(value);
}

int32_t SettingsSession::getNumber(std::string_view section, std::string_view key, int32_t def) {
  std::string_view raw;
  if (!text_.findRaw(section, key, raw)) return def;
  int32_t value;
  if (!source_.isProfile()) {
    std::string_view text = unquoteValue(raw);
    return parseDecimal(text, value) ? value : def;
  }
  // A bare number beyond 32 bits, such as 99999999999, gives the default.
  if (isNumberValue(raw)) return parseDecimal(raw, value) ? value : def;
  // A text where a number belongs: convert it as the C library would and keep it as a number.
  int64_t v = 0;
  bool overflow;
  // The result is not checked because `v` is set in any case: "12abc" gives 12, "abc" gives 0 and
  // not `def`, and a number too large is clamped.
  leadingDecimal(unquoteValue(raw), v, overflow);
  value = static_cast<int32_t>(v);
  // This marks the session as changed, so merely reading a number can lead to a write of the
  // profile at commit.
  writeNumber(section, key, value);
  return value;
}

void SettingsSession::writeText(std::string_view section, std::string_view key,
                                std::string_view value) {
  value = firstLineOf(value);
  // The quotes mark the value as a text; without them "123" would look like a number to getText.
  if (source_.isProfile()) {
    std::string quoted;
    quoted.reserve(value.size() + 2);
    quoted.append("\"").append(value).append("\"");
    // `set` stands on the left so that it runs even when `dirty_` is already true; the other way
    // round, `||` would skip the write.
    dirty_ = text_.set(section, key, quoted) || dirty_;
  } else {
    dirty_ = text_.set(section, key, value) || dirty_;
  }
}

void SettingsSession::writeNumber(std::string_view section, std::string_view key, int32_t value) {
  char buf[16];
  // The longest result, "-2147483648", takes 12 bytes with its terminator.
  std::snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
  dirty_ = text_.set(section, key, buf) || dirty_;
}

bool SettingsSession::commit() {
  if (!dirty_) return true;
  // `dirty_` stays true, as it does after a failed save, so a later commit fails or tries again
  // instead of reporting success.
  if (source_.path().empty()) return false;
  if (source_.isProfile()) {
    std::error_code ec;
    // Only the profile's directory is created. An error is not examined here, because the save
    // below fails if the directory is not there.
    std::filesystem::create_directories(
        std::filesystem::path(toRealName(source_.path())).parent_path(), ec);
  }
  if (!text_.save(source_.path())) return false;
  dirty_ = false;
  return true;
}

void getProfileText(const SettingsSource& source, std::string_view section, std::string_view key,
                    std::string_view def, std::string& target, int stringId) {
  // Reading a text never changes the session, so the temporary writes nothing when it is
  // destroyed.
  SettingsSession(source).getText(section, key, def, stringId, target);
}

std::string getProfileText(const SettingsSource& source, std::string_view section,
                           std::string_view key, std::string_view def, int stringId) {
  // Preset so that an overlong file value returns `def` and not an empty text.
  std::string target(def);
  getProfileText(source, section, key, def, target, stringId);
  return target;
}

bool writeProfileText(const SettingsSource& source, std::string_view section, std::string_view key,
                      std::string_view value) {
  SettingsSession session(source);
  session.writeText(section, key, value);
  return session.commit();
}

int32_t getProfileNumber(const SettingsSource& source, std::string_view section,
                         std::string_view key, int32_t def) {
  SettingsSession session(source);
  int32_t value = session.getNumber(section, key, def);
  // Stores a text that getNumber turned into a number. The result is ignored, since the value is
  // good even if the store cannot be written.
  session.commit();
  return value;
}

bool writeProfileNumber(const SettingsSource& source, std::string_view section,
                        std::string_view key, int32_t value) {
  SettingsSession session(source);
  session.writeNumber(section, key, value);
  return session.commit();
}

}  // namespace velmor
