// Line scanner, lookups and in-place edits of initialisation files.
#include "app/ini_text.h"

#include <cstdio>
#include <random>

#include "platform/fs.h"
#include "platform/text.h"

namespace velmor {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

enum class LineKind { Empty, Section, Key, Other };

struct Line {
  size_t begin = 0;  // first byte of the line
  size_t end = 0;    // end of its content (before CR LF / LF)
  size_t next = 0;   // first byte of the following line
  LineKind kind = LineKind::Empty;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key value, trimmed, quotes kept
};

// Walks the lines of a text without copying; a UTF-8 byte order mark at the start is skipped.
class LineScanner {
public:
  explicit LineScanner(std::string_view text) : text_(text) {
    if (text_.size() >= 3 && text_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
  }

  bool next(Line& line) {
    if (pos_ >= text_.size()) return false;
    size_t nl = text_.find('\n', pos_);
    line.begin = pos_;
    line.next = nl == std::string_view::npos ? text_.size() : nl + 1;
    line.end = nl == std::string_view::npos ? text_.size() : nl;
    if (line.end > line.begin && text_[line.end - 1] == '\r') --line.end;
    pos_ = line.next;
    classify(line);
    return true;
  }

private:
  void classify(Line& line) const {
    std::string_view content = trim(text_.substr(line.begin, line.end - line.begin));
    line.name = {};
    line.value = {};
    if (content.empty()) {
      line.kind = LineKind::Empty;
    } else if (content.front() == '[') {
      size_t close = content.rfind(']');
      if (close == std::string_view::npos || close == 0) {
        line.kind = LineKind::Other;
      } else {
        line.kind = LineKind::Section;
        line.name = trim(content.substr(1, close - 1));
      }
    } else if (content.front() == ';') {
      line.kind = LineKind::Other;
    } else {
      line.kind = LineKind::Key;
      size_t eq = content.find('=');
      if (eq == std::string_view::npos) {
        line.name = content;
      } else {
        line.name = trim(content.substr(0, eq));
        line.value = trim(content.substr(eq + 1));
      }
    }
  }

  std::string_view text_;
  size_t pos_ = 0;
};

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

std::string_view unquoteValue(std::string_view raw) {
  if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front())
    return raw.substr(1, raw.size() - 2);
  return raw;
}

std::string_view firstLineOf(std::string_view value) {
  size_t cut = value.find_first_of("\r\n");
  return cut == std::string_view::npos ? value : value.substr(0, cut);
}

bool IniText::load(const std::string& storedPath) {
  text_.clear();
  std::string real = toRealName(storedPath);
  std::FILE* f = std::fopen(real.c_str(), "rb");
  if (!f) return false;
  char chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) text_.append(chunk, got);
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) text_.clear();
  return ok;
}

bool IniText::save(const std::string& storedPath) const {
  // A unique name beside the target, so that two writers never share a temporary file.
  std::random_device rd;
  std::string temp;
  std::FILE* f = nullptr;
  for (int attempt = 0; attempt < 8 && !f; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".tmp%08x", static_cast<unsigned>(rd()));
    temp = storedPath + suffix;
    f = std::fopen(toRealName(temp).c_str(), "wbx");
  }
  if (!f) return false;
  bool ok = std::fwrite(text_.data(), 1, text_.size(), f) == text_.size();
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = commitReplacement(temp, storedPath);
  if (!ok) std::remove(toRealName(temp).c_str());
  return ok;
}

bool IniText::findRaw(std::string_view section, std::string_view key, std::string_view& raw) const {
  // Names are trimmed as set() trims them, so that a name with blanks around it finds what it
  // wrote.
  section = trim(section);
  key = trim(key);
  LineScanner scan(text_);
  Line line;
  bool inSection = false;
  while (scan.next(line)) {
    if (line.kind == LineKind::Section) {
      inSection = equalsAsciiNoCase(line.name, section);
    } else if (inSection && line.kind == LineKind::Key && equalsAsciiNoCase(line.name, key)) {
      raw = line.value;
      return true;
    }
  }
  return false;
}

bool IniText::find(std::string_view section, std::string_view key, std::string_view& value) const {
  std::string_view raw;
  if (!findRaw(section, key, raw)) return false;
  value = unquoteValue(raw);
  return true;
}

bool IniText::set(std::string_view section, std::string_view key, std::string_view value) {
  section = trim(section);
  key = trim(key);
  if (key.empty() || hasLineBreak(section) || hasLineBreak(key) ||
      section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
      key.front() == '[' || key.front() == ';')
    return false;
  value = firstLineOf(value);
  const char* nl = text_.find("\r\n") != std::string::npos ? "\r\n" : "\n";

  std::string keyLine;
  keyLine.reserve(key.size() + 1 + value.size());
  keyLine.append(key).append("=").append(value);

  LineScanner scan(text_);
  Line line;
  bool inSection = false;
  bool sectionSeen = false;
  bool inFirstSection = false;
  size_t insertAt = 0;  // end of the last non-empty line of the first section of that name
  while (scan.next(line)) {
    if (line.kind == LineKind::Section) {
      inSection = equalsAsciiNoCase(line.name, section);
      inFirstSection = inSection && !sectionSeen;
      if (inFirstSection) {
        sectionSeen = true;
        insertAt = line.end;
      }
      continue;
    }
    if (!inSection) continue;
    if (line.kind == LineKind::Key && equalsAsciiNoCase(line.name, key)) {
      text_.replace(line.begin, line.end - line.begin, keyLine);
      return true;
    }
    if (inFirstSection && line.kind != LineKind::Empty) insertAt = line.end;
  }
  if (sectionSeen) {
    text_.insert(insertAt, std::string(nl) + keyLine);
    return true;
  }
  if (!text_.empty() && text_.back() != '\n') text_.append(nl);
  if (!text_.empty()) text_.append(nl);
  text_.append("[").append(section).append("]").append(nl).append(keyLine).append(nl);
  return true;
}

}  // namespace velmor
