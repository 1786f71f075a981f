// The query parser: a lexer that knows the few places where a character is an operator (a "|"
// standing alone, a "!" or "(" opening a word, the ")" that close open groups at a word's end),
// and a recursive descent over "or" of "and" of "not" of operands. Values are checked here, so
// that a query that runs is a query that means something.
#include "tools/query_parse.h"

#include <re2/re2.h>

#include <algorithm>
#include <ctime>

#include "platform/text.h"

namespace velmor {

namespace {

// End stands both for the end of the text and for a phrase whose quote never closes, so the
// grammar stops by itself after such a failure.
enum class Token { End, Or, Not, Open, Close, Word, Phrase, Filter };

// Works with one token of lookahead: each grammar method starts with token_ on the first token of
// its part and, on success, leaves it on the first token after it. Failures travel through
// failed_, not through return values or exceptions. Nothing resets the state, so one Parser serves
// one run().
class Parser {
public:
  explicit Parser(std::string_view text) : text_(text) {}

  // A blank text is refused as a missing operand. An unclosed phrase at the start also arrives
  // here as End, but its CloseQuote error stands, since fail() keeps the first error.
  ParsedQuery run() {
    ParsedQuery out;
    next();
    if (token_ == Token::End) {
      fail(QueryExpected::Operand, at_);
    } else {
      out.root = parseOr();
      // A complete expression must use up the text. In "a )" the tree for "a" is finished while
      // Close is still waiting, which gives the End error.
      if (!failed_ && token_ != Token::End)
        fail(token_ == Token::Close ? QueryExpected::End : QueryExpected::Operand, at_);
    }
    out.ok = !failed_;
    out.error = error_;
    // A tree cut short by an error may hold nodes with no children or with default values, so the
    // caller gets an empty one instead.
    if (!out.ok) out.root = QueryNode{};
    return out;
  }

private:
  // ---- lexer

  // The character position (from 1) of a byte offset.
  size_t position(size_t offset) const {
    size_t chars = 1;
    // UTF-8 continuation bytes (10xxxxxx) add nothing. With a two-byte letter first, byte offset 2
    // is therefore character 2, not 3.
    for (size_t i = 0; i < offset && i < text_.size(); ++i)
      if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) ++chars;
    return chars;
  }

  void fail(QueryExpected expected, size_t offset, std::string detail = {}) {
    // The first error wins. Callers may go on lexing or parsing for a step after a failure, and
    // what they then run into must not replace the real cause.
    if (failed_) return;
    failed_ = true;
    error_.position = position(offset);
    error_.expected = expected;
    error_.detail = std::move(detail);
  }

  // A phrase from its opening quote at pos_: "" inside stands for one quote.
  bool readPhrase(std::string& out) {
    ++pos_;
    out.clear();
    for (;;) {
      if (pos_ >= text_.size()) {
        fail(QueryExpected::CloseQuote, text_.size());
        return false;
      }
      char c = text_[pos_++];
      if (c != '"') {
        out.push_back(c);
        continue;
      }
      // A quote followed by another is content, a quote followed by anything else ends the phrase:
      // "a""b" yields a"b. No blank is needed after the closing quote.
      if (pos_ < text_.size() && text_[pos_] == '"') {
        out.push_back('"');
        ++pos_;
        continue;
      }
      return true;
    }
  }

  // The word from pos_ to the next blank, less the ")" at its end that close open groups.
  std::string_view readWord() {
    size_t start = pos_;
    while (pos_ < text_.size() && !isBlank(text_[pos_])) ++pos_;
    size_t end = pos_;
    size_t closing = 0;
    // At most depth_ parentheses are given up, so a name such as photo(1) stays whole outside any
    // group. In "(a (b c))" two groups are open at "c))", and the word is just c.
    while (end > start && text_[end - 1] == ')' && closing < depth_) {
      --end;
      ++closing;
    }
    // Stepping back before the stripped parentheses lets next() read each of them as its own Close
    // token.
    pos_ = end;
    return text_.substr(start, end - start);
  }

  // Reads one token and overwrites value_, filter_, quoted_ and at_, so a caller must take what it
  // needs from them before calling again. The order of the tests matters: operators and quotes are
  // tried first, then filters, and whatever is left is a word.
  void next() {
    while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
    at_ = pos_;
    value_.clear();
    filter_.clear();
    quoted_ = false;
    if (pos_ >= text_.size()) {
      token_ = Token::End;
      return;
    }
    const char c = text_[pos_];
    if (c == '(') {
      ++pos_;
      // Counted when the token is read, so that readWord() already knows of this group when it
      // reads the first word inside it.
      ++depth_;
      token_ = Token::Open;
      return;
    }
    if (c == ')') {
      ++pos_;
      // A stray ")" must not take the unsigned count below zero. It is still passed on as Close,
      // for the grammar to refuse.
      if (depth_ > 0) --depth_;
      token_ = Token::Close;
      return;
    }
    if (c == '!') {
      ++pos_;
      token_ = Token::Not;
      return;
    }
    // Without a blank or the end of the text after it, the bar belongs to a word: "a | b" is a
    // choice, while "a|b" and "|b" are single words.
    if (c == '|' && (pos_ + 1 == text_.size() || isBlank(text_[pos_ + 1]))) {
      ++pos_;
      token_ = Token::Or;
      return;
    }
    if (c == '"') {
      token_ = Token::Phrase;
      quoted_ = true;
      // readPhrase() has already recorded the error. End keeps the parser from treating the
      // partial text as an operand.
      if (!readPhrase(value_)) token_ = Token::End;
      return;
    }
    // A filter: letters and a colon; its value may be a phrase.
    size_t letters = pos_;
    while (letters < text_.size() && ((text_[letters] >= 'a' && text_[letters] <= 'z') ||
                                      (text_[letters] >= 'A' && text_[letters] <= 'Z')))
      ++letters;
    // Any run of letters before a colon counts as a filter, known or not; parseFilter() refuses
    // the unknown names. A digit breaks the run, so "a1:b" is a plain word.
    if (letters > pos_ && letters < text_.size() && text_[letters] == ':') {
      filter_ = toLowerAscii(text_.substr(pos_, letters - pos_));
      pos_ = letters + 1;
      // Value errors are placed relative to this offset. For a quoted value it is the offset of
      // the opening quote.
      valueAt_ = pos_;
      token_ = Token::Filter;
      if (pos_ < text_.size() && text_[pos_] == '"') {
        quoted_ = true;
        if (!readPhrase(value_)) token_ = Token::End;
      } else {
        value_ = std::string(readWord());
      }
      return;
    }
    token_ = Token::Word;
    value_ = std::string(readWord());
  }

  // ---- grammar

  QueryNode parseOr() {
    // "|" binds weaker than a blank, so "a b | c" is Or(And(a, b), c). A single operand comes back
    // without an Or around it, and "a | b | c" makes one node with three children.
    QueryNode first = parseAnd();
    if (token_ != Token::Or || failed_) return first;
    QueryNode node;
    node.kind = QueryKind::Or;
    node.position = first.position;
    node.children.push_back(std::move(first));
    while (token_ == Token::Or && !failed_) {
      // After a trailing "|" the token is End, and parseAnd() below then fails with Operand.
      next();
      node.children.push_back(parseAnd());
    }
    return node;
  }

  // Tells parseAnd() whether another operand follows, as there is no token for "and". Or, Close
  // and End finish the list.
  bool startsOperand() const {
    return token_ == Token::Not || token_ == Token::Open || token_ == Token::Word ||
           token_ == Token::Phrase || token_ == Token::Filter;
  }

  QueryNode parseAnd() {
    QueryNode first = parseUnary();
    if (!startsOperand() || failed_) return first;
    QueryNode node;
    node.kind = QueryKind::And;
    // A joined node takes the position of its first operand.
    node.position = first.position;
    node.children.push_back(std::move(first));
    while (startsOperand() && !failed_) node.children.push_back(parseUnary());
    return node;
  }

  QueryNode parseUnary() {
    if (token_ == Token::Not) {
      QueryNode node;
      node.kind = QueryKind::Not;
      node.position = position(at_);
      next();
      // Recursion allows repeated "!", and binds it to the next operand only: "!a b" is
      // And(Not(a), b).
      node.children.push_back(parseUnary());
      return node;
    }
    return parsePrimary();
  }

  QueryNode parsePrimary() {
    QueryNode node;
    node.position = position(at_);
    switch (token_) {
      case Token::Open: {
        next();
        // The group leaves no node of its own. The assignment also replaces the position set
        // above, so the result carries that of the first operand inside, not of the parenthesis.
        node = parseOr();
        if (failed_) return node;
        if (token_ != Token::Close) {
          fail(QueryExpected::CloseParen, at_);
          return node;
        }
        next();
        return node;
      }
      case Token::Word:
        // Only unquoted words can be wildcards; a "*" or "?" inside a phrase is kept as plain
        // text. The pattern is folded here because it is compared with folded names, while the
        // text of a Word is left as typed.
        if (value_.find_first_of("*?") != std::string::npos) {
          node.kind = QueryKind::Wildcard;
          node.text = foldCase(value_);
        } else {
          node.kind = QueryKind::Word;
          node.text = value_;
        }
        next();
        return node;
      case Token::Phrase:
        node.kind = QueryKind::Word;
        node.text = value_;
        next();
        return node;
      case Token::Filter:
        // The value must be checked before next(), which clears filter_ and value_. If the check
        // fails, next() still runs, but later errors are ignored.
        parseFilter(node);
        next();
        return node;
      default:
        fail(QueryExpected::Operand, at_);
        return node;
    }
  }

  // ---- filter values

  void parseFilter(QueryNode& node) {
    // These are references into the lexer's state. They stay valid because nothing in this method
    // calls next().
    const std::string& name = filter_;
    const std::string& value = value_;
    const size_t at = valueAt_;
    if (name == "re") {
      node.kind = QueryKind::Regex;
      RE2::Options options;
      options.set_case_sensitive(false);
      // A bad pattern is an ordinary typing error: RE2 is kept from logging it, and its reason
      // goes into the error's detail instead.
      options.set_log_errors(false);
      auto regex = std::make_shared<RE2>(value, options);
      if (value.empty()) return fail(QueryExpected::Regex, at, "empty pattern");
      if (!regex->ok()) return fail(QueryExpected::Regex, at, regex->error());
      node.text = value;
      // Shared ownership lets copies of the query tree use the one compiled pattern.
      node.regex = std::move(regex);
    } else if (name == "size") {
      node.kind = QueryKind::Size;
      parseRange(node, at, false);
    } else if (name == "date") {
      node.kind = QueryKind::Date;
      parseRange(node, at, true);
    } else if (name == "ext") {
      node.kind = QueryKind::Extension;
      size_t start = 0;
      // "<=" gives the piece after a last comma its turn: "jpg," has size 4, start reaches 4, and
      // the empty piece is refused. An empty value fails the same way on the first pass.
      while (start <= value.size()) {
        size_t comma = value.find(',', start);
        if (comma == std::string::npos) comma = value.size();
        std::string one = value.substr(start, comma - start);
        // One leading dot is optional, so ".jpg" and "jpg" store the same text, and ".tar.gz"
        // becomes "tar.gz".
        if (!one.empty() && one[0] == '.') one.erase(0, 1);
        if (one.empty()) return fail(QueryExpected::Extension, at + start);
        node.extensions.push_back(foldCase(one));
        start = comma + 1;
      }
    } else if (name == "type") {
      node.kind = QueryKind::Type;
      const std::string word = toLowerAscii(value);
      if (word == "file")
        node.type = QueryEntryType::File;
      else if (word == "folder")
        node.type = QueryEntryType::Folder;
      else if (word == "archive")
        node.type = QueryEntryType::Archive;
      else
        return fail(QueryExpected::Type, at);
    } else if (name == "crc") {
      node.kind = QueryKind::Crc;
      // Eight digits fill the 32 bits exactly; a ninth would push the first one out. Fewer digits
      // count as if led by zeros, so "1f" is 0x1f.
      if (value.empty() || value.size() > 8) return fail(QueryExpected::Crc, at);
      uint32_t crc = 0;
      for (size_t i = 0; i < value.size(); ++i) {
        const int digit = hexDigitValue(value[i]);
        if (digit < 0) return fail(QueryExpected::Crc, at + i);
        crc = crc << 4 | static_cast<uint32_t>(digit);
      }
      node.crc = crc;
    } else if (name == "comment" || name == "label") {
      node.kind = name == "comment" ? QueryKind::Comment : QueryKind::Label;
      // An empty value is refused only when nothing was typed. An explicit pair of quotes passes,
      // with empty text.
      if (value.empty() && !quoted_) return fail(QueryExpected::Value, at);
      node.text = value;
    } else if (name == "in") {
      node.kind = QueryKind::In;
      if (value.empty() || value[0] != '\\') return fail(QueryExpected::NodePath, at);
      // Trailing backslashes go, so "\A\B\" and "\A\B" name the same node. A lone "\" is kept.
      std::string path = typedNodePath(value);
      while (path.size() > 1 && path.back() == '\\') path.pop_back();
      node.text = path;
    } else {
      fail(QueryExpected::FilterName, at_);
    }
  }

  // "X", ">X", "<X", ">=X", "<=X", "X..Y", "X..", "..Y". A date X stands for all of its year,
  // month or day.
  void parseRange(QueryNode& node, size_t at, bool date) {
    const std::string& v = value_;
    const QueryExpected kind = date ? QueryExpected::Date : QueryExpected::Size;
    // Ranges are never quoted, even if the text between the quotes would be valid.
    if (quoted_ || v.empty()) return fail(kind, at);
    uint64_t lo = 0, hi = 0;
    auto bound = [&](size_t from, size_t to, uint64_t& first, uint64_t& last) {
      return date ? parseDate(v, from, to, at, first, last)
                  : parseSize(v, from, to, at, first, last);
    };
    // The upper end when none is given. For dates it equals the limit parseDate() clamps to, so an
    // open range reaches the latest value a date can produce.
    const uint64_t top = date ? 0xfffffffeull : UINT64_MAX;
    size_t dots = v.find("..");
    uint64_t ignored = 0;
    if (v[0] == '>' || v[0] == '<') {
      const bool greater = v[0] == '>';
      const bool equal = v.size() > 1 && v[1] == '=';
      const size_t from = equal ? 2 : 1;
      // Both ends of X are needed, because a date spans many seconds. ">2020" starts after its
      // last second, at the beginning of 2021, while ">=2020" starts at its first. For a size both
      // ends are equal: ">1K" gives low 1025.
      if (!bound(from, v.size(), lo, hi)) return;
      if (greater) {
        if (equal) {
          node.low = lo;
        } else {
          // Nothing lies above the top, and hi + 1 would leave the range or wrap to 0.
          if (hi >= top)
            return fail(date ? QueryExpected::DateRange : QueryExpected::SizeRange, at + from);
          node.low = hi + 1;
        }
        node.high = top;
      } else {
        if (equal) {
          node.high = hi;
        } else {
          // Nothing lies below 0, and lo - 1 would wrap to the largest value. So "<0" is refused,
          // while "<1K" gives high 1023.
          if (lo == 0)
            return fail(date ? QueryExpected::DateRange : QueryExpected::SizeRange, at + from);
          node.high = lo - 1;
        }
        node.low = 0;
      }
    } else if (dots != std::string::npos) {
      node.low = 0;
      node.high = top;
      // The lower bound takes the first value of its text and the upper bound the last, so both
      // ends are included: "2020..2021-06-30" runs through the last second of 30 June 2021. The
      // other value goes to ignored.
      if (dots > 0 && !bound(0, dots, node.low, ignored)) return;
      if (dots + 2 < v.size() && !bound(dots + 2, v.size(), ignored, node.high)) return;
      // A bare ".." has no bound at all and is refused rather than matching everything.
      if (dots == 0 && dots + 2 >= v.size()) return fail(kind, at);
      if (node.high < node.low) return fail(QueryExpected::Bounds, at + dots + 2);
    } else {
      if (!bound(0, v.size(), lo, hi)) return;
      node.low = lo;
      node.high = hi;
    }
  }

  // A number with an optional K, M, G or T (powers of 1024). first = last = the size.
  bool parseSize(const std::string& v, size_t from, size_t to, size_t at, uint64_t& first,
                 uint64_t& last) {
    if (from >= to) {
      fail(QueryExpected::Size, at + from);
      return false;
    }
    uint64_t n = 0;
    const size_t digits = leadingDigits(std::string_view(v).substr(from, to - from), n);
    // npos means the digits do not fit in 64 bits, which is a range error; no digits at all is an
    // error of form.
    if (digits == std::string_view::npos) {
      fail(QueryExpected::SizeRange, at + from);
      return false;
    }
    if (digits == 0) {
      fail(QueryExpected::Size, at + from);
      return false;
    }
    size_t i = from + digits;
    int shift = 0;
    if (i < to) {
      shift = sizeUnitShift(v[i]);
      if (shift < 0) {
        fail(QueryExpected::Size, at + i);
        return false;
      }
      ++i;
    }
    // Only one unit letter may follow the number: "10KB" fails at the B.
    if (i != to) {
      fail(QueryExpected::Size, at + i);
      return false;
    }
    // Tested before the shift, which would silently drop the high bits. 16777215T still fits;
    // 16777216T would be 2^64 and is refused.
    if (shift && n > (UINT64_MAX >> shift)) {
      fail(QueryExpected::SizeRange, at + from);
      return false;
    }
    first = last = n << shift;
    return true;
  }

  // YYYY, YYYY-MM or YYYY-MM-DD in local time: first is its first second, last its last one.
  bool parseDate(const std::string& v, size_t from, size_t to, size_t at, uint64_t& first,
                 uint64_t& last) {
    int parts[3] = {0, 0, 0};
    int count = 0;
    size_t i = from;
    while (count < 3) {
      const size_t start = i;
      int n = 0;
      while (i < to && v[i] >= '0' && v[i] <= '9' && i - start < 4) n = n * 10 + (v[i++] - '0');
      const size_t digits = i - start;
      // The year needs exactly four digits; month and day may have one or two, so "2020-3" is
      // accepted. The error points to where the digits stopped.
      if (digits != (count == 0 ? 4u : 2u) && !(count > 0 && digits == 1)) {
        fail(QueryExpected::Date, at + i);
        return false;
      }
      parts[count++] = n;
      if (i == to) break;
      if (v[i] != '-' || count == 3) {
        fail(QueryExpected::Date, at + i);
        return false;
      }
      ++i;
    }
    const int year = parts[0], month = count > 1 ? parts[1] : 1, day = count > 2 ? parts[2] : 1;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The Gregorian rule: 2000 has a 29 February, 2100 has none, so "2100-02-29" is refused.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (year < 1970 || year > 2106 || month < 1 || month > 12 || day < 1 ||
        day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) {
      fail(QueryExpected::DateRange, at + from);
      return false;
    }
    // The next year, month or day begins where this one ends.
    int endYear = year, endMonth = month, endDay = day;
    if (count == 1) {
      ++endYear;
    } else if (count == 2) {
      // December rolls over: "2020-12" ends where January 2021 begins.
      if (++endMonth > 12) endMonth = 1, ++endYear;
    } else {
      ++endDay;
    }
    const int64_t begin = localSeconds(year, month, day);
    // One second less than the start of the next period, so no day length is assumed; a local day
    // can have 23 or 25 hours when clocks change.
    const int64_t end = localSeconds(endYear, endMonth, endDay) - 1;
    // Local time can put the start of 1970 before the epoch. Without the clamp, the negative value
    // would become a huge unsigned one.
    first = static_cast<uint64_t>(std::clamp<int64_t>(begin, 0, 0xfffffffe));
    last = static_cast<uint64_t>(std::clamp<int64_t>(end, 0, 0xfffffffe));
    return true;
  }

  // The first second of a local day (mktime normalises a day past the month's end).
  static int64_t localSeconds(int year, int month, int day) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    // -1 makes mktime find out itself whether daylight saving time applies on that day.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
  }

  // Not owned: the text must stay alive until run() returns.
  std::string_view text_;
  size_t pos_ = 0;
  size_t at_ = 0;       // where the current token starts
  size_t valueAt_ = 0;  // where a filter's value starts
  size_t depth_ = 0;    // open groups, for the ")" at a word's end
  Token token_ = Token::End;
  std::string value_, filter_;
  bool quoted_ = false;
  bool failed_ = false;
  QueryError error_;
};

}  // namespace

// Only the Regex message uses detail; the others are fixed text for their kind.
std::string QueryError::expectedText() const {
  switch (expected) {
    case QueryExpected::Operand:
      return "expected a word, a phrase, a filter, ! or (";
    case QueryExpected::CloseParen:
      return "expected )";
    case QueryExpected::End:
      return "expected the end of the query (a ) without its ()";
    case QueryExpected::CloseQuote:
      return "expected a closing \"";
    case QueryExpected::FilterName:
      return "expected a filter: size:, date:, ext:, type:, crc:, comment:, label:, in: or re: (a "
             "name with a "
             "colon goes between quotes)";
    case QueryExpected::Value:
      return "expected a value after the colon";
    case QueryExpected::Size:
      return "expected a size such as 100M, >1G, <1K or 1K..2G";
    case QueryExpected::SizeRange:
      return "expected a size below 16 EiB";
    case QueryExpected::Date:
      return "expected a date such as 2020, 2020-03 or 2020-03-15, or a range 2020..2021-06-30";
    case QueryExpected::DateRange:
      return "expected a date that exists, from 1970 to 2106";
    case QueryExpected::Bounds:
      return "expected an upper bound not below the lower bound";
    case QueryExpected::Extension:
      return "expected extensions such as jpg,png";
    case QueryExpected::Type:
      return "expected file, folder or archive";
    case QueryExpected::Crc:
      return "expected a CRC-32 of one to eight hexadecimal digits";
    case QueryExpected::NodePath:
      return "expected a node path that begins with a backslash";
    case QueryExpected::Regex:
      return "expected a regular expression RE2 accepts (" + detail + ")";
  }
  return {};
}

// The parser lives for this call only. The result holds its own strings and does not refer back to
// text.
ParsedQuery parseQuery(std::string_view text) { return Parser(text).run(); }

}  // namespace velmor
