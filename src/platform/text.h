// Text helpers shared by every module: the stored form of names and the case-insensitive
// comparison of names. Names are UTF-8 bytes; nothing here allocates unless it returns a string.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmor {

// Selects the user's LC_CTYPE (falling back to C.UTF-8) so that case folding knows non-ASCII
// letters. Call once at program start; comparisons before it fold ASCII only.
void initTextLocale();

// A Linux name may hold bytes that would break an entry line or a node path. Inside the catalogue
// each byte 0x01..0x1F, ':', '\\' and '|' is written as '|' and two lower-case hex digits.
std::string toStoredName(std::string_view realName);
// The inverse; a '|' not followed by two hex digits stays as it is.
std::string toRealName(std::string_view storedName);
// True when the name needs no conversion (the common case; lets hot paths skip a copy).
bool isPlainName(std::string_view realName);

// Compares two names ignoring letter case: UTF-8 aware, simple case folding, invalid bytes
// compared as bytes. Returns <0, 0 or >0 like strcmp.
int compareNoCase(std::string_view a, std::string_view b);
inline bool equalsNoCase(std::string_view a, std::string_view b) {
  return compareNoCase(a, b) == 0;
}
// True when `text` begins with `prefix`, ignoring letter case as compareNoCase does.
bool startsWithNoCase(std::string_view text, std::string_view prefix);
// The folded form of a name: equal folded forms <=> equalsNoCase. For maps keyed by name and for
// substring search of keywords.
std::string foldCase(std::string_view text);
// As foldCase, into a buffer the caller reuses (no allocation once it is large enough).
void foldCaseInto(std::string_view text, std::string& out);

// Decodes the code point at s[i] and moves i past it; an invalid sequence gives 0x110000 + its
// first byte, so that it compares as a byte after every character and never equals one.
uint32_t nextCodePoint(std::string_view s, size_t& i);
// A code point with its letter case folded as compareNoCase folds it (values from 0x110000 on,
// the invalid bytes, stay as they are).
uint32_t foldCodePoint(uint32_t cp);
// Appends a code point in the UTF-8 layout, extended to 21 bits: values up to 0x1FFFFF (the invalid
// bytes of nextCodePoint too) take four bytes, so that byte order stays code point order.
void appendUtf8(std::string& out, uint32_t cp);

// ASCII-only case handling, used for section and key names of volume files and settings files.
bool equalsAsciiNoCase(std::string_view a, std::string_view b);
bool startsWithAsciiNoCase(std::string_view text, std::string_view prefix);
std::string toLowerAscii(std::string_view text);
std::string toUpperAscii(std::string_view text);

// Blanks are space, tab, carriage return and line feed.
std::string_view trimBlanks(std::string_view text);

}  // namespace velmor
