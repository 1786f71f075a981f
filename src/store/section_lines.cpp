// The block-buffered line reader of the section engine (see section_lines.h).
#include "store/section_lines.h"

namespace velmor::sectiontext {

namespace {
constexpr size_t kSkipBytes = 64 * 1024;
}  // namespace

void LineReader::reset(BlockReader* file) {
  file_ = file;
  length_ = 0;
  start_ = 0;
  atEnd_ = false;
}

char* LineReader::borrow() {
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
  length_ = 0;
  return buffer_.get();
}

// Makes the buffer hold `pos` and a whole capped line after it (or the rest of the file).
bool LineReader::fill(uint64_t pos) {
  if (pos >= start_ && pos <= start_ + length_) {
    uint64_t avail = start_ + length_ - pos;
    if (avail > kMaxLineBytes || atEnd_) return avail > 0;
  }
  if (!file_) return false;
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
  long long got = file_->readAt(pos, buffer_.get(), capacity_);
  if (got <= 0) {
    length_ = 0;
    return false;
  }
  start_ = pos;
  length_ = static_cast<size_t>(got);
  atEnd_ = length_ < capacity_;
  return true;
}

bool LineReader::read(uint64_t pos, FileLine& line) {
  if (!fill(pos)) return false;
  size_t at = static_cast<size_t>(pos - start_);
  const char* data = buffer_.get() + at;
  LineCut cut = cutLine(data, length_ - at, atEnd_);
  line.start = pos;
  line.content = std::string_view(data, cut.content);
  line.endOfText = cut.endOfText;
  if (!cut.capped) {
    line.next = pos + cut.next;
    return true;
  }
  // The rest of an over-long line is skipped in a buffer of its own, so the content stays valid.
  uint64_t rest = pos + kMaxLineBytes;
  if (!skip_) skip_ = std::make_unique_for_overwrite<char[]>(kSkipBytes);
  for (;;) {
    long long got = file_->readAt(rest, skip_.get(), kSkipBytes);
    if (got <= 0) break;
    bool found = false;
    rest += skipRemainder(skip_.get(), static_cast<size_t>(got), line.endOfText, found);
    if (found) break;
  }
  line.next = rest;
  return true;
}

}  // namespace velmor::sectiontext
