// How the section engine cuts volume file text into lines and reads one line: the rules shared by
// the cached reader, the editor and the recognition of volume files. Internal to src/store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/block_file.h"
#include "platform/text.h"

namespace velmor::sectiontext {

// The line buffer ends at 100000 bytes; one byte is its terminator. The rest of a longer line is
// skipped, never read as a line of its own (it could look like a key).
constexpr size_t kMaxLineBytes = 99999;
// The end-of-text marker: nothing after it is text (a binary image may follow).
constexpr char kEndOfText = 0x1A;

// Where the line that starts at `data` ends, looking at `n` available bytes (`atEnd`: nothing
// follows them).
struct LineCut {
  size_t content = 0;      // bytes read as text: through the LF, before a 0x1A, or kMaxLineBytes
  size_t next = 0;         // where the next line starts (valid unless capped or needMore)
  bool endOfText = false;  // a 0x1A stopped the line; the next line starts at that byte
  bool capped = false;     // no LF or 0x1A within kMaxLineBytes: the remainder must be skipped
  bool needMore = false;   // fewer than kMaxLineBytes bytes available and no end found
};

inline LineCut cutLine(const char* data, size_t n, bool atEnd) {
  LineCut cut;
  size_t span = n < kMaxLineBytes ? n : kMaxLineBytes;
  const void* lf = std::memchr(data, '\n', span);
  size_t limit = lf ? static_cast<size_t>(static_cast<const char*>(lf) - data) + 1 : span;
  if (const void* eot = std::memchr(data, kEndOfText, limit)) {
    cut.content = cut.next = static_cast<size_t>(static_cast<const char*>(eot) - data);
    cut.endOfText = true;
    return cut;
  }
  if (lf) {
    cut.content = cut.next = limit;
    return cut;
  }
  if (span == kMaxLineBytes && (n > kMaxLineBytes || !atEnd)) {
    cut.content = kMaxLineBytes;
    cut.capped = true;
    return cut;
  }
  if (!atEnd) {
    cut.needMore = true;
    return cut;
  }
  cut.content = cut.next = n;  // the last line, without a line feed
  return cut;
}

// In a remainder of a capped line: the offset of its LF plus one, or of a 0x1A, or n.
inline size_t skipRemainder(const char* data, size_t n, bool& endOfText, bool& found) {
  const void* lf = std::memchr(data, '\n', n);
  size_t limit = lf ? static_cast<size_t>(static_cast<const char*>(lf) - data) + 1 : n;
  if (const void* eot = std::memchr(data, kEndOfText, limit)) {
    endOfText = found = true;
    return static_cast<size_t>(static_cast<const char*>(eot) - data);
  }
  found = lf != nullptr;
  return limit;
}

inline size_t firstNonBlank(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && isBlank(line[i])) ++i;
  return i;
}

// The line that ends the text: only blanks before the 0x1A.
inline bool isMarkerLine(std::string_view content, bool endOfText) {
  return endOfText && firstNonBlank(content) == content.size();
}

// A line that ends a section for the key search: starts with "[" (or is the marker line).
inline bool endsSection(std::string_view content, bool endOfText) {
  size_t i = firstNonBlank(content);
  return i == content.size() ? endOfText : content[i] == '[';
}

// A section header: "[" after blanks and a "]" after it; the name runs to the last "]".
inline bool sectionName(std::string_view content, std::string_view& name) {
  size_t i = firstNonBlank(content);
  if (i == content.size() || content[i] != '[') return false;
  size_t close = content.rfind(']');
  if (close == std::string_view::npos || close <= i) return false;
  name = content.substr(i + 1, close - i - 1);
  return true;
}

// A key line for `key`: blanks, the key (ASCII case ignored), blanks, "=". The value is what
// follows the "=" up to the first CR or LF, blanks kept.
inline bool keyValue(std::string_view content, std::string_view key, std::string_view& value) {
  size_t i = firstNonBlank(content);
  if (content.size() - i < key.size() || !equalsAsciiNoCase(content.substr(i, key.size()), key))
    return false;
  i += key.size();
  while (i < content.size() && isBlank(content[i])) ++i;
  if (i == content.size() || content[i] != '=') return false;
  ++i;
  const char* from = content.data() + i;
  size_t end = content.size();
  if (const void* cr = std::memchr(from, '\r', end - i))
    end = static_cast<size_t>(static_cast<const char*>(cr) - content.data());
  if (const void* lf = std::memchr(from, '\n', end - i))
    end = static_cast<size_t>(static_cast<const char*>(lf) - content.data());
  value = content.substr(i, end - i);
  return true;
}

// One line of a file as the reader hands it out.
struct FileLine {
  uint64_t start = 0;        // offset of its first byte
  uint64_t next = 0;         // offset where the next line starts
  std::string_view content;  // points into the reader's buffer until its next read
  bool endOfText = false;
};

// Reads the lines of an open file through one large block buffer: a line costs no system call
// and no allocation unless it crosses the end of the block.
class LineReader {
public:
  // The block must hold a whole capped line and its end; the engine reads 512 KiB at a time.
  static constexpr size_t kDefaultBlockBytes = 512 * 1024;
  explicit LineReader(size_t blockBytes = kDefaultBlockBytes)
      : capacity_(blockBytes > kMaxLineBytes ? blockBytes : kMaxLineBytes + 1) {}

  // Must be called after the file was opened or changed: forgets the buffered bytes.
  void reset(BlockReader* file);
  // The line that starts at pos; false at the end of the file or on a read error.
  bool read(uint64_t pos, FileLine& line);
  // The block buffer lent for other reads (the buffered bytes are forgotten).
  char* borrow();
  size_t blockBytes() const { return capacity_; }

private:
  bool fill(uint64_t pos);

  BlockReader* file_ = nullptr;
  size_t capacity_;
  std::unique_ptr<char[]> buffer_;  // allocated on first use, never cleared
  std::unique_ptr<char[]> skip_;
  uint64_t start_ = 0;
  size_t length_ = 0;
  bool atEnd_ = false;
};

}  // namespace velmor::sectiontext
