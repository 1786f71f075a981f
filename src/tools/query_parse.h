// The query language of the search: plain words (as the keyword search matches them), phrases,
// wildcards, RE2 regular expressions and filters on the entries inside volumes, joined by blanks
// (all must hold), "|" (either), "!" (not) and parentheses. parseQuery turns a text into a tree of
// plain nodes, or says where it stopped and what it expected there; QueryCriteria evaluates it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace re2 {
class RE2;
}

namespace velmor {

enum class QueryKind {
  And,
  Or,
  Not,        // children
  Word,       // text: a word or phrase, matched as the keyword search matches it
  Wildcard,   // text: the folded pattern, which must match the whole folded name
  Regex,      // regex: matches anywhere in the real name, letter case ignored
  Size,       // low..high, bytes
  Date,       // low..high, seconds since 1970 (update time)
  Extension,  // extensions: folded, without the dot
  Type,       // type
  Crc,        // crc
  Comment,    // text: a word the comment holds
  Label,      // text: a word the volume's label holds
  In,         // text: a node path (stored form) the entry lies below
};

enum class QueryEntryType { File, Folder, Archive };

struct QueryNode {
  QueryKind kind = QueryKind::And;
  std::vector<QueryNode> children;
  std::string text;
  std::vector<std::string> extensions;
  uint64_t low = 0, high = UINT64_MAX;
  uint32_t crc = 0;
  QueryEntryType type = QueryEntryType::File;
  std::shared_ptr<const re2::RE2> regex;
  size_t position = 0;  // where the node's text starts, in characters from 1
};

// What the parser expected where it stopped.
enum class QueryExpected {
  Operand,     // a word, a phrase, a filter, ! or (
  CloseParen,  // )
  End,         // the end of the query (a ) without its ()
  CloseQuote,  // "
  FilterName,  // one of the filters
  Value,       // a value after the colon
  Size,        // a size: 100M, >1G, <1K, 1K..2G
  SizeRange,   // a size that fits in 64 bits
  Date,        // a date: 2020, 2020-03, 2020-03-15, or a range
  DateRange,   // a date from 1970 to 2106 that exists
  Bounds,      // an upper bound not below the lower one
  Extension,   // extensions: jpg,png
  Type,        // file, folder or archive
  Crc,         // one to eight hexadecimal digits
  NodePath,    // a node path that begins with a backslash
  Regex,       // a regular expression RE2 accepts (detail: RE2's reason)
};

struct QueryError {
  size_t position = 0;  // in characters from 1
  QueryExpected expected = QueryExpected::Operand;
  std::string detail;  // RE2's reason for a refused pattern

  // "expected ...", in English (the window translates the kind itself).
  std::string expectedText() const;
};

struct ParsedQuery {
  bool ok = false;
  QueryNode root;
  QueryError error;
};

// Parses an expression. Dates are read in local time. Never throws; a refused text gives ok false
// and the error.
ParsedQuery parseQuery(std::string_view text);

// Literal runs of text that every match of an RE2 pattern holds in the folded real name (folded as
// the keyword search folds), each lower-case ASCII. Conservative: a run is left out whenever the
// pattern's syntax leaves any doubt, and an "s" ends a run (RE2 lets "s" match the long s, which
// folds to itself).
std::vector<std::string> regexLiterals(std::string_view pattern);

}  // namespace velmor
