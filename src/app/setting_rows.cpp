// Conversions between the members of settings records and their stored forms.
#include "app/setting_rows.h"

#include <cstdio>
#include <limits>

#include "platform/text.h"

namespace velmor {

namespace {

// `text` starts as the default because getText leaves its target alone when a file value is too
// long.
std::string storedText(SettingsSession& session, std::string_view section, std::string_view key,
                       std::string_view def = {}) {
  std::string text(def);
  session.getText(section, key, def, 0, text);
  return text;
}

// " %d . %d . %d . %d", each part 0..255, the first in the lowest byte.
bool parseAddress(std::string_view s, uint32_t& out) {
  size_t i = 0;
  uint32_t value = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
      if (i >= s.size() || s[i] != '.') return false;
      ++i;
    }
    // A part goes through parseDecimal, so leading zeros are harmless: "010" is 10, not octal 8.
    int32_t n;
    if (!parseDecimal(s.substr(i), n) || n < 0 || n > 255) return false;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    // parseDecimal does not tell how far it read, so the sign and digits it took are stepped over
    // here to reach the next dot.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    value |= static_cast<uint32_t>(n) << (8 * part);
  }
  // Set only once all four parts are read, so "1.2.3" fails and leaves `out` alone. Text after the
  // fourth part is ignored.
  out = value;
  return true;
}

// The row's value as a number, starting from its default; anything that does not parse or does not
// fit lo..hi leaves the default.
int64_t loadNumber(SettingsSession& session, std::string_view section, std::string_view key,
                   const SettingDef& setting, int64_t lo, int64_t hi) {
  // 64 bits hold the ranges of both int32_t and uint32_t, so one function serves all the numeric
  // members and the loadField overloads pass only their limits.
  const int64_t def = setting.defNumber;
  const bool profile = session.source().isProfile();
  int64_t value = def;
  switch (setting.kind) {
    case SettingKind::Long: {
      if (profile) {
        value = session.getNumber(section, key, static_cast<int32_t>(def));
      } else {
        int32_t n;
        // A missing key reads as an empty text, which has no digits, so `value` stays at the
        // default.
        if (parseDecimal(storedText(session, section, key), n)) value = n;
      }
      break;
    }
    case SettingKind::Boolean: {
      if (profile) {
        value = session.getNumber(section, key, static_cast<int32_t>(def));
      } else {
        std::string text = storedText(session, section, key);
        if (def == 0 && equalsAsciiNoCase(text, "true")) value = 1;
        if (def != 0 && equalsAsciiNoCase(text, "false")) value = 0;
      }
      // Narrowed whatever limits the caller passed: a profile number 2 is neither true nor false
      // and gives the default.
      lo = 0, hi = 1;
      break;
    }
    case SettingKind::Hex: {
      uint32_t n;
      if (parseHex(storedText(session, section, key), n)) value = n;
      break;
    }
    case SettingKind::Enumeration: {
      int32_t n;
      if (enumValue(setting.names, storedText(session, section, key), n)) value = n;
      break;
    }
    // A match gives `extra`; with another text the default stays.
    case SettingKind::Flag:
      if (equalsAsciiNoCase(storedText(session, section, key), setting.compareText))
        value = setting.extra;
      break;
    case SettingKind::Address: {
      uint32_t n;
      if (parseAddress(storedText(session, section, key, "0.0.0.0"), n)) value = n;
      break;
    }
    // Text rows are filled by the std::string overload of loadField, which does not come through
    // here.
    case SettingKind::Text:
      break;
  }
  // Out of range means the default, not the nearest limit: 300 for a one-byte member whose default
  // is 5 gives 5, neither 255 nor a truncated 44.
  return value >= lo && value <= hi ? value : def;
}

// The counterpart of loadNumber: a change to a stored form here needs the same change there. It
// only alters the session's text; the store is written by commit.
void saveNumber(SettingsSession& session, std::string_view section, std::string_view key,
                const SettingDef& setting, int64_t value) {
  char buf[32];
  switch (setting.kind) {
    case SettingKind::Long:
      session.writeNumber(section, key, static_cast<int32_t>(value));
      break;
    case SettingKind::Boolean:
      // The profile gets a number and a file gets a word, the same split by source that loadNumber
      // makes when it reads.
      if (session.source().isProfile())
        session.writeNumber(section, key, value != 0 ? 1 : 0);
      else
        session.writeText(section, key, value != 0 ? "true" : "false");
      break;
    case SettingKind::Hex:
      // The inner cast keeps the low 32 bits, and the outer one gives "%lx" the type it expects.
      // 31 is written as "1f", without the "0x" that parseHex would also accept.
      std::snprintf(buf, sizeof buf, "%lx",
                    static_cast<unsigned long>(static_cast<uint32_t>(value)));
      session.writeText(section, key, buf);
      break;
    case SettingKind::Enumeration: {
      // A value without a name is stored as an empty text, since a null pointer cannot be passed
      // on as a text.
      const char* name = enumName(setting.names, static_cast<int32_t>(value));
      session.writeText(section, key, name ? name : "");
      break;
    }
    case SettingKind::Flag:
      session.writeText(section, key, value == setting.extra ? "true" : "false");
      break;
    case SettingKind::Address: {
      uint32_t a = static_cast<uint32_t>(value);
      std::snprintf(buf, sizeof buf, "%03u.%03u.%03u.%03u", a & 0xff, (a >> 8) & 0xff,
                    (a >> 16) & 0xff, (a >> 24) & 0xff);
      session.writeText(section, key, buf);
      break;
    }
    case SettingKind::Text:
      break;
  }
}

}  // namespace

// When two entries share a value, the first one gives the name.
const char* enumName(std::span<const EnumName> names, int32_t value) {
  for (const EnumName& n : names)
    if (n.value == value) return n.name;
  return nullptr;
}

// `value` is set only on a match, and the first matching entry wins.
bool enumValue(std::span<const EnumName> names, std::string_view name, int32_t& value) {
  for (const EnumName& n : names) {
    if (equalsAsciiNoCase(n.name, name)) {
      value = n.value;
      return true;
    }
  }
  return false;
}

// getText works directly on the member, so when a file text is too long the member keeps what it
// held before the load, not the row's default.
void loadField(SettingsSession& session, std::string_view section, std::string_view key,
               const SettingDef& setting, std::string& field) {
  session.getText(section, key, setting.defText, setting.stringId, field);
}

// Any kind of row comes back as 0, 1 or its default, and the comparison turns that into a bool.
void loadField(SettingsSession& session, std::string_view section, std::string_view key,
               const SettingDef& setting, bool& field) {
  field = loadNumber(session, section, key, setting, 0, 1) != 0;
}

void loadField(SettingsSession& session, std::string_view section, std::string_view key,
               const SettingDef& setting, uint8_t& field) {
  // loadNumber checks the range before this cast, so a large stored number is replaced by the
  // default instead of losing its high bits.
  field = static_cast<uint8_t>(loadNumber(session, section, key, setting, 0, 255));
}

void loadField(SettingsSession& session, std::string_view section, std::string_view key,
               const SettingDef& setting, int32_t& field) {
  field = static_cast<int32_t>(loadNumber(session, section, key, setting,
                                          std::numeric_limits<int32_t>::min(),
                                          std::numeric_limits<int32_t>::max()));
}

void loadField(SettingsSession& session, std::string_view section, std::string_view key,
               const SettingDef& setting, uint32_t& field) {
  // The upper limit is 4294967295, so a hex row can use all 32 bits: "ffffffff" is accepted and
  // not taken as -1.
  field = static_cast<uint32_t>(
      loadNumber(session, section, key, setting, 0, std::numeric_limits<uint32_t>::max()));
}

void saveField(SettingsSession& session, std::string_view section, std::string_view key,
               const SettingDef& setting, const std::string& field) {
  session.writeText(section, key, field);
}

void saveField(SettingsSession& session, std::string_view section, std::string_view key,
               const SettingDef& setting, bool field) {
  saveNumber(session, section, key, setting, field ? 1 : 0);
}

void saveField(SettingsSession& session, std::string_view section, std::string_view key,
               const SettingDef& setting, uint8_t field) {
  saveNumber(session, section, key, setting, field);
}

void saveField(SettingsSession& session, std::string_view section, std::string_view key,
               const SettingDef& setting, int32_t field) {
  // Widening to int64_t keeps the sign, so -1 reaches saveNumber as -1 and a long row writes "-1".
  saveNumber(session, section, key, setting, field);
}

void saveField(SettingsSession& session, std::string_view section, std::string_view key,
               const SettingDef& setting, uint32_t field) {
  // Widening keeps the value positive; the hex and address forms cast it back to uint32_t and get
  // the same 32 bits.
  saveNumber(session, section, key, setting, field);
}

}  // namespace velmor
