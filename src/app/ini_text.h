// One initialisation file in memory: "[section]" lines and "key=value" lines with the profile
// semantics users of such files expect (section and key names ignore ASCII case, blanks around a
// value are dropped, one pair of surrounding quotes is removed on reading). Edits change only the
// lines they touch; saving writes a temporary file beside the target and renames it over, so a
// killed process leaves the old file or the new one, never half of one.
#pragma once

#include <string>
#include <string_view>

namespace velmor {

class IniText {
public:
  // A file value this long or longer is not taken (SettingsSession::getText): a read asks for 256,
  // then 4096, then 65536 bytes and gives up when the value still fills the buffer.
  static constexpr size_t kLongestText = 65536 - 1;

  IniText() = default;
  explicit IniText(std::string bytes) : text_(std::move(bytes)) {}

  // Reads the whole file at `storedPath` (stored form). A missing or unreadable file gives an empty
  // text and false.
  bool load(const std::string& storedPath);
  // Writes the text to `storedPath` through a temporary file beside it; false when that fails (the
  // old file is then untouched).
  bool save(const std::string& storedPath) const;

  // The value of `key` in `section`, blanks around it dropped but quotes kept. The first section
  // with the name that holds the key wins. Blanks (space, tab, CR) around a name are dropped, as
  // set() drops them. The view lives until the next edit or load.
  bool findRaw(std::string_view section, std::string_view key, std::string_view& raw) const;
  // As findRaw, with one pair of matching surrounding quotes (" or ') removed.
  bool find(std::string_view section, std::string_view key, std::string_view& value) const;

  // Sets `key` in `section` to `value` written as it is, up to its first line break. The line of an
  // existing key is replaced; a new key goes after the last line of its section; a missing section
  // is added at the end. False when the names cannot be written safely (a line break, "]" in a
  // section name, "=" in a key name, an empty key).
  bool set(std::string_view section, std::string_view key, std::string_view value);

  const std::string& bytes() const { return text_; }

private:
  std::string text_;
};

// One pair of matching surrounding quotes removed ("a" -> a, 'a' -> a, " -> ").
std::string_view unquoteValue(std::string_view raw);
// The part of a value before its first CR or LF: what any reader would read of it anyway.
std::string_view firstLineOf(std::string_view value);

}  // namespace velmor
