// The literal runs of an RE2 pattern that every match holds: the characters of the top level that
// stand for themselves, in a row. Groups, classes, escapes that stand for a set, anchors and any
// character beyond ASCII end a run; a quantifier takes back the character before it; a "|" at the
// top level means no run is certain.
#include <cctype>

#include "platform/text.h"
#include "tools/query_parse.h"

namespace velmor {

namespace {

constexpr size_t kNone = std::string_view::npos;

// From a "[" to just past its "]", or kNone when the class does not end.
size_t skipClass(std::string_view p, size_t i) {
  size_t j = i + 1;
  if (j < p.size() && p[j] == '^') ++j;
  if (j < p.size() && p[j] == ']') ++j;
  while (j < p.size()) {
    if (p[j] == '\\') {
      j += 2;
    } else if (p[j] == '[' && j + 1 < p.size() && p[j + 1] == ':') {
      size_t close = p.find(":]", j + 2);
      if (close == kNone) return kNone;
      j = close + 2;
    } else if (p[j] == ']') {
      return j + 1;
    } else {
      ++j;
    }
  }
  return kNone;
}

// From a "(" to just past its ")", or kNone.
size_t skipGroup(std::string_view p, size_t i) {
  int depth = 0;
  size_t j = i;
  while (j < p.size()) {
    const char c = p[j];
    if (c == '\\') {
      j += 2;
    } else if (c == '[') {
      j = skipClass(p, j);
      if (j == kNone) return kNone;
    } else if (c == '(') {
      ++depth;
      ++j;
    } else if (c == ')') {
      ++j;
      if (--depth == 0) return j;
    } else {
      ++j;
    }
  }
  return kNone;
}

// An ASCII letter whose RE2 case orbit holds a character that the keyword folding does not fold
// to it: "s" (U+017F LONG S folds to itself), and "k" where U+212A KELVIN SIGN does not fold to
// "k".
bool foldsApart(char lower) {
  if (lower == 's') return foldCodePoint(0x17F) != 's';
  if (lower == 'k') return foldCodePoint(0x212A) != 'k';
  return false;
}

}  // namespace

std::vector<std::string> regexLiterals(std::string_view p) {
  std::vector<std::string> runs;
  std::string run;
  auto end = [&] {
    if (!run.empty()) runs.push_back(run);
    run.clear();
  };
  auto literal = [&](char c) {
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (foldsApart(lower)) return end();
    run.push_back(lower);
  };
  size_t i = 0;
  while (i < p.size()) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    switch (c) {
      case '(':
        end();
        i = skipGroup(p, i);
        if (i == kNone) return {};
        continue;
      case '[':
        end();
        i = skipClass(p, i);
        if (i == kNone) return {};
        continue;
      case '|':
      case ')':
        return {};
      case '*':
      case '?':
        if (!run.empty()) run.pop_back();
        end();
        ++i;
        continue;
      case '+':
        end();
        ++i;
        continue;
      case '{': {
        if (!run.empty()) run.pop_back();
        end();
        size_t close = p.find('}', i);
        if (close == kNone) return {};
        i = close + 1;
        continue;
      }
      case '.':
      case '^':
      case '$':
        end();
        ++i;
        continue;
      case '\\': {
        if (i + 1 >= p.size()) return {};
        const unsigned char d = static_cast<unsigned char>(p[i + 1]);
        if (d < 0x80 && !std::isalnum(d)) {
          literal(static_cast<char>(d));
          i += 2;
          continue;
        }
        end();
        if (d == 'x' || d == 'p' || d == 'P') {
          // \x41, \x{263a}, \pN, \p{Greek}: the argument is no literal.
          i += 2;
          if (i < p.size() && p[i] == '{') {
            size_t close = p.find('}', i);
            if (close == kNone) return {};
            i = close + 1;
          } else {
            i += d == 'x' ? 2 : 1;
          }
          continue;
        }
        if (std::string_view("dDsSwWbBAzCaftnrv").find(static_cast<char>(d)) != kNone) {
          i += 2;
          continue;
        }
        return {};  // \Q...\E, octal and whatever else: no certainty
      }
      default:
        if (c >= 0x80) {
          end();
          ++i;
          continue;
        }
        literal(static_cast<char>(c));
        ++i;
        continue;
    }
  }
  end();
  return runs;
}

}  // namespace velmor
