// The settings store: one text and one number read and write that go to the per-user profile or to
// a named initialisation file (velmor.ini, config.ini, a job file). The profile is
// $XDG_CONFIG_HOME/lanterfel/Velmor.ini with one [section] per group of settings; it keeps the
// typed behaviour of a registry: numbers are written as bare decimal text, texts between double
// quotes, and a number read from a text value converts it and stores it back as a number. Every
// read looks at the file afresh; nothing is cached between calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/ini_text.h"

namespace velmor {

// Where a setting lives.
class SettingsSource {
public:
  // The per-user profile, its path taken from the environment at this call.
  static SettingsSource profile();
  // A named initialisation file; the path is in stored form.
  static SettingsSource file(std::string storedPath);

  bool isProfile() const { return profile_; }
  // Stored form; empty for a profile whose home cannot be found (reads give defaults).
  const std::string& path() const { return path_; }

private:
  SettingsSource(bool profile, std::string path) : profile_(profile), path_(std::move(path)) {}
  bool profile_;
  std::string path_;
};

// $XDG_CONFIG_HOME/lanterfel/Velmor.ini, or ~/.config/lanterfel/Velmor.ini when XDG_CONFIG_HOME is
// unset or not absolute; empty when neither is known. Stored form.
std::string profilePath();

// Texts whose default is a string-table entry ask this lookup (the windowed program installs one
// that returns the translated text). Without one such defaults are empty.
using StringLookup = std::string (*)(int stringId);
void setStringLookup(StringLookup lookup);
std::string lookupString(int stringId);

// One read of a store and the writes that follow it, saved together by commit() or, at the latest,
// by the destructor (writing ignores failures there). Loading or saving a whole settings table, a
// history or a column set goes through one session, so the file is read once and written once:
//   SettingsSession session(SettingsSource::profile());
//   history.save(session, "searchDialog", "keyword_mru_");
class SettingsSession {
public:
  // Reads the store now; a missing store reads as empty.
  explicit SettingsSession(const SettingsSource& source);
  // A session over text already in memory (nothing is read; commit() writes to the source).
  SettingsSession(const SettingsSource& source, IniText text);
  ~SettingsSession();
  SettingsSession(const SettingsSession&) = delete;
  SettingsSession& operator=(const SettingsSession&) = delete;

  const SettingsSource& source() const { return source_; }

  // Sets `target` to the stored text, or to the default when the key is missing (the string-table
  // entry `stringId` when `def` is empty and stringId is not 0). A file value of kLongestText bytes
  // or more is not taken and leaves `target` as it was. In the profile a number value is the wrong
  // type and reads as the default.
  void getText(std::string_view section, std::string_view key, std::string_view def, int stringId,
               std::string& target) const;
  // A file gives the decimal number of the value (leading blanks, sign and digits; the default when
  // there are no digits or the number leaves 32 bits). The profile gives a number value; a text
  // value is converted (leading digits, 0 when none) and stored back as a number at commit().
  int32_t getNumber(std::string_view section, std::string_view key, int32_t def);

  // Writes are kept in memory until commit(); a line break cuts the value.
  void writeText(std::string_view section, std::string_view key, std::string_view value);
  void writeNumber(std::string_view section, std::string_view key, int32_t value);

  // Saves the edits, if any, crash-safely. False when the store could not be written.
  bool commit();

private:
  SettingsSource source_;
  IniText text_;
  bool dirty_ = false;
};

// The single-value operations: each reads the store afresh and writes it at once.
void getProfileText(const SettingsSource& source, std::string_view section, std::string_view key,
                    std::string_view def, std::string& target, int stringId = 0);
std::string getProfileText(const SettingsSource& source, std::string_view section,
                           std::string_view key, std::string_view def = {}, int stringId = 0);
bool writeProfileText(const SettingsSource& source, std::string_view section, std::string_view key,
                      std::string_view value);
int32_t getProfileNumber(const SettingsSource& source, std::string_view section,
                         std::string_view key, int32_t def);
bool writeProfileNumber(const SettingsSource& source, std::string_view section,
                        std::string_view key, int32_t value);

// Number conversions shared by the settings table.
// Leading blanks, an optional sign and decimal digits; the rest is ignored like "%ld" does. False
// when there are no digits or the number does not fit 32 signed bits.
bool parseDecimal(std::string_view text, int32_t& out);
// Leading blanks, an optional "0x" and hexadecimal digits, as "%lx" reads them; false when there
// are none or the number does not fit 32 bits.
bool parseHex(std::string_view text, uint32_t& out);

}  // namespace velmor
