// Settings tables: a row names a key, its kind, its default and the member of a settings record it
// fills, so that a whole group of options moves between a record and a section in one call. Rows
// are built with the functions below, which pair each kind with the member type it may fill.
//
// Stored forms by kind (file / profile):
//   text          the text / a text value
//   long          "%ld" / a number value
//   hex           "%lx" / a text value "%lx"
//   enumeration   the value's name in its table, "" when it has none / the same text
//   boolean       "true" or "false" / a number value 1 or 0
//   flag          "true" or "false"; reads as `extra` when the text equals the row's text
//   address       "%03d.%03d.%03d.%03d", first number in the lowest byte / the same text
// A stored text is converted starting from the row's default: what does not parse, or does not fit
// the member, leaves the default. A boolean text only changes the value when it names the opposite
// of the default ("true" for a row whose default is false, "false" for one whose default is true).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "app/settings_store.h"

namespace velmor {

enum class SettingKind { Text, Long, Hex, Enumeration, Boolean, Flag, Address };

struct EnumName {
  int32_t value;
  const char* name;
};

// Everything about a row except the member it fills.
struct SettingDef {
  SettingKind kind = SettingKind::Text;
  const char* key = "";
  int64_t defNumber = 0;
  const char* defText = "";
  int stringId = 0;                 // text default from the string table when defText is empty
  int64_t extra = 0;                // flag: the value a matching text gives
  std::span<const EnumName> names;  // enumeration: the table of names
  const char* compareText = "";     // flag: the text that sets it
};

constexpr SettingDef makeSetting(SettingKind kind, const char* key, int64_t defNumber,
                                 const char* defText = "", int stringId = 0, int64_t extra = 0,
                                 std::span<const EnumName> names = {},
                                 const char* compareText = "") {
  SettingDef setting;
  setting.kind = kind;
  setting.key = key;
  setting.defNumber = defNumber;
  setting.defText = defText;
  setting.stringId = stringId;
  setting.extra = extra;
  setting.names = names;
  setting.compareText = compareText;
  return setting;
}

template <class R>
using SettingField =
    std::variant<std::string R::*, bool R::*, uint8_t R::*, int32_t R::*, uint32_t R::*>;

template <class R>
struct SettingRow {
  SettingDef setting;
  SettingField<R> field;
};

template <class R>
constexpr SettingRow<R> textRow(const char* key, std::string R::*field, const char* def = "",
                                int stringId = 0) {
  return {makeSetting(SettingKind::Text, key, 0, def, stringId), field};
}
template <class R>
constexpr SettingRow<R> longRow(const char* key, int32_t R::*field, int32_t def) {
  return {makeSetting(SettingKind::Long, key, def), field};
}
// A one-byte long: a stored value outside 0..255 gives the default.
template <class R>
constexpr SettingRow<R> longRow(const char* key, uint8_t R::*field, uint8_t def) {
  return {makeSetting(SettingKind::Long, key, def), field};
}
template <class R>
constexpr SettingRow<R> hexRow(const char* key, uint32_t R::*field, uint32_t def) {
  return {makeSetting(SettingKind::Hex, key, def), field};
}
template <class R>
constexpr SettingRow<R> enumRow(const char* key, int32_t R::*field, std::span<const EnumName> names,
                                int32_t def) {
  return {makeSetting(SettingKind::Enumeration, key, def, "", 0, 0, names), field};
}
template <class R>
constexpr SettingRow<R> boolRow(const char* key, bool R::*field, bool def) {
  return {makeSetting(SettingKind::Boolean, key, def ? 1 : 0), field};
}
template <class R>
constexpr SettingRow<R> flagRow(const char* key, int32_t R::*field, const char* compareText,
                                int32_t extra, int32_t def) {
  return {makeSetting(SettingKind::Flag, key, def, "", 0, extra, {}, compareText), field};
}
template <class R>
constexpr SettingRow<R> addressRow(const char* key, uint32_t R::*field) {
  return {makeSetting(SettingKind::Address, key, 0), field};
}

// One member of a record read or written by its row (the session holds the store).
void loadField(SettingsSession& session, std::string_view section, std::string_view key,
               const SettingDef& setting, std::string& field);
void loadField(SettingsSession& session, std::string_view section, std::string_view key,
               const SettingDef& setting, bool& field);
void loadField(SettingsSession& session, std::string_view section, std::string_view key,
               const SettingDef& setting, uint8_t& field);
void loadField(SettingsSession& session, std::string_view section, std::string_view key,
               const SettingDef& setting, int32_t& field);
void loadField(SettingsSession& session, std::string_view section, std::string_view key,
               const SettingDef& setting, uint32_t& field);
void saveField(SettingsSession& session, std::string_view section, std::string_view key,
               const SettingDef& setting, const std::string& field);
void saveField(SettingsSession& session, std::string_view section, std::string_view key,
               const SettingDef& setting, bool field);
void saveField(SettingsSession& session, std::string_view section, std::string_view key,
               const SettingDef& setting, uint8_t field);
void saveField(SettingsSession& session, std::string_view section, std::string_view key,
               const SettingDef& setting, int32_t field);
void saveField(SettingsSession& session, std::string_view section, std::string_view key,
               const SettingDef& setting, uint32_t field);

// The name of `value` in an enumeration table, or nullptr when it has none.
const char* enumName(std::span<const EnumName> names, int32_t value);
// The value named `name` (ASCII case ignored); false when no entry has that name.
bool enumValue(std::span<const EnumName> names, std::string_view name, int32_t& value);

// Applies every row in order within an open session; the full key is `prefix` + the row's key.
template <class R>
void loadSettings(SettingsSession& session, std::string_view section, std::string_view prefix,
                  R& record, std::span<const SettingRow<R>> rows) {
  std::string key;
  for (const SettingRow<R>& row : rows) {
    key.assign(prefix).append(row.setting.key);
    std::visit([&](auto member) { loadField(session, section, key, row.setting, record.*member); },
               row.field);
  }
}

template <class R>
void saveSettings(SettingsSession& session, std::string_view section, std::string_view prefix,
                  const R& record, std::span<const SettingRow<R>> rows) {
  std::string key;
  for (const SettingRow<R>& row : rows) {
    key.assign(prefix).append(row.setting.key);
    std::visit([&](auto member) { saveField(session, section, key, row.setting, record.*member); },
               row.field);
  }
}

// One call: reads the store once (and stores back numbers that were found as texts in the profile).
template <class R>
void loadSettings(const SettingsSource& source, std::string_view section, std::string_view prefix,
                  R& record, std::span<const SettingRow<R>> rows) {
  SettingsSession session(source);
  loadSettings(session, section, prefix, record, rows);
  session.commit();
}

// One call: one crash-safe write of the store. False when it could not be written.
template <class R>
bool saveSettings(const SettingsSource& source, std::string_view section, std::string_view prefix,
                  const R& record, std::span<const SettingRow<R>> rows) {
  SettingsSession session(source);
  saveSettings(session, section, prefix, record, rows);
  return session.commit();
}

// A settings record: a plain struct with its section name (kSection), whose members' initial values
// are its table's defaults. load() and save() use the profile unless a source is given; load()
// stores back numbers that it found written as texts, save() returns false when the store could
// not be written. VELMOR_RECORD_IO defines them for a record whose rows are all its own.
#define VELMOR_SETTINGS_RECORD(Type)                                         \
  static std::span<const SettingRow<Type>> rows();                           \
  void load(const SettingsSource& source = SettingsSource::profile());       \
  bool save(const SettingsSource& source = SettingsSource::profile()) const; \
  bool operator==(const Type&) const = default;

#define VELMOR_RECORD_IO(Type)                                            \
  void Type::load(const SettingsSource& source) {                         \
    loadSettings(source, Type::kSection, "", *this, Type::rows());        \
  }                                                                       \
  bool Type::save(const SettingsSource& source) const {                   \
    return saveSettings(source, Type::kSection, "", *this, Type::rows()); \
  }

}  // namespace velmor
