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
inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
std::string_view trimBlanks(std::string_view text);

// The value of a hexadecimal digit (either case), or -1 for any other byte.
constexpr int hexDigitValue(char c) {
  return c >= '0' && c <= '9'   ? c - '0'
         : c >= 'a' && c <= 'f' ? c - 'a' + 10
         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                : -1;
}
// Reads the decimal digits at the start of text into value: how many there were (0 when none), or
// std::string_view::npos when the number does not fit 64 bits (value is then undefined).
size_t leadingDigits(std::string_view text, uint64_t& value);
// The whole text as a decimal number of 32 bits: digits only, at least one.
bool parseWholeDecimal(std::string_view text, uint32_t& value);
// The power of two a size unit letter stands for: K 10, M 20, G 30, T 40 (either case); else -1.
int sizeUnitShift(char unit);

// A node path as the user types it: control bytes and ':' can only be the real bytes and are put
// in stored form; "|" and "\" are left as the stored form's own.
std::string typedNodePath(std::string_view typed);

}  // namespace velmor
