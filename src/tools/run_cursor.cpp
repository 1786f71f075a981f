// The run cursor and the order check it relies on. A listing finds a folder's first run by name
// and each further key by a search of its run; in a file in writer order both land where a plain
// reading in file order stands, and that is what the cursor does.
#include "tools/run_cursor.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>

#include "platform/text.h"
#include "store/section_lines.h"
#include "store/volume_doc.h"
#include "store/volume_keys.h"

namespace velmor {

namespace {

using namespace sectiontext;

// Larger than the longest line the order check lets through, small enough to stay in cache.
constexpr size_t kBufferBytes = 256 * 1024;
static_assert(kBufferBytes > kMaxLineBytes);

// A run's first key as the writer spells it: decimal digits, no leading zero.
bool runNumber(std::string_view text, uint64_t& number) {
  if (text.empty() || text.size() > 10 || text[0] == '0') return false;
  number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<uint64_t>(c - '0');
  }
  return number <= UINT32_MAX;
}

std::string_view decimal(char (&buffer)[16], uint64_t number) {
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string_view(buffer, static_cast<size_t>(end - buffer));
}

}  // namespace

void RunOrderCheck::section(std::string_view name) {
  if (broken_) return;
  const bool wasRun = inRun_;
  inRun_ = false;
  if (!startsWithAsciiNoCase(name, kRunPrefix)) return;
  // A run spelt in another case is found only when its folder has none in the writer's case.
  if (name.substr(0, kRunPrefix.size()) != kRunPrefix) return void(broken_ = true);
  const size_t colon = name.rfind(':');
  uint64_t first = 0;
  if (colon < kRunPrefix.size() || !runNumber(name.substr(colon + 1), first))
    return void(broken_ = true);
  const std::string_view folder = name.substr(kRunPrefix.size(), colon - kRunPrefix.size());
  if (first == 1) {
    folderHashes_.push_back(std::hash<std::string_view>()(folder));
    folder_.assign(folder);
  } else if (!wasRun || folder != folder_ || runKeys_ != kRunEntries ||
             first != runFirst_ + kRunEntries) {
    // A later run anywhere but right after its full predecessor is one a reading in order
    // would miss or take too early.
    return void(broken_ = true);
  }
  runFirst_ = first;
  runKeys_ = 0;
  inRun_ = true;
}

void RunOrderCheck::key(std::string_view key) {
  if (broken_ || !inRun_) return;
  char buffer[16];
  if (runKeys_ == kRunEntries || key != decimal(buffer, runFirst_ + runKeys_))
    return void(broken_ = true);
  ++runKeys_;
}

bool RunOrderCheck::inOrder() {
  std::sort(folderHashes_.begin(), folderHashes_.end());
  // Two first runs of one name (or of one hash): the reading in order could take the later one.
  const bool twice =
      std::adjacent_find(folderHashes_.begin(), folderHashes_.end()) != folderHashes_.end();
  std::vector<uint64_t>().swap(folderHashes_);
  return !broken_ && !twice;
}

RunCursor::RunCursor() = default;
RunCursor::~RunCursor() = default;

bool RunCursor::open(const std::string& volumePath) {
  bufferAt_ = begin_ = end_ = 0;
  atEnd_ = broken_ = false;
  if (!file_.open(volumePath)) return false;
  if (!buffer_) buffer_.reset(new char[kBufferBytes]);
  return true;
}

bool RunCursor::peekLine(std::string_view& line) {
  for (;;) {
    const char* from = buffer_.get() + begin_;
    if (const void* lf = std::memchr(from, '\n', end_ - begin_)) {
      line = std::string_view(from, static_cast<size_t>(static_cast<const char*>(lf) - from) + 1);
      return true;
    }
    if (atEnd_) {
      line = std::string_view(from, end_ - begin_);
      return begin_ < end_;
    }
    if (begin_ == 0 && end_ == kBufferBytes) {
      broken_ = true;  // a line the order check would not have let through
      return false;
    }
    std::memmove(buffer_.get(), from, end_ - begin_);
    bufferAt_ += begin_;
    end_ -= begin_;
    begin_ = 0;
    const long long got = file_.readAt(bufferAt_ + end_, buffer_.get() + end_, kBufferBytes - end_);
    if (got < 0) {
      broken_ = true;
      return false;
    }
    atEnd_ = static_cast<size_t>(got) < kBufferBytes - end_;
    end_ += static_cast<size_t>(got);
  }
}

void RunCursor::skipPast(uint64_t offset) {
  if (broken_ || offset < bufferAt_ + begin_) return;
  if (offset <= bufferAt_ + end_) {
    begin_ = static_cast<size_t>(offset - bufferAt_);
  } else {
    bufferAt_ = offset;
    begin_ = end_ = 0;
    atEnd_ = false;
  }
  // The rest of that entry's line: never a line of its own.
  std::string_view rest;
  if (peekLine(rest)) consume(rest);
}

RunCursor::Listing RunCursor::listNextImpl(std::string_view folder, Thunk thunk, void* context) {
  if (broken_) return Listing::Broken;
  expected_.assign(kRunPrefix).append(folder).append(":1");
  std::string_view line, name;
  // Past the lines of other sections, and of a folder that was read elsewhere or not at all.
  for (;;) {
    if (!peekLine(line)) return broken_ ? Listing::Broken : Listing::NotNext;
    if (sectionName(line, name) && name.substr(0, kRunPrefix.size()) == kRunPrefix) break;
    consume(line);
  }
  if (name != expected_) return Listing::NotNext;
  consume(line);

  const size_t base = expected_.size() - 1;  // the name up to its last ":"
  char buffer[16];
  // The next line that is not blank.
  auto nextLine = [&](size_t& at) {
    for (;;) {
      if (!peekLine(line)) return false;
      at = firstNonBlank(line);
      if (at < line.size()) return true;
      consume(line);
    }
  };
  for (uint64_t number = 1;; ++number) {
    size_t i = 0;
    if (number % kRunEntries == 1 && number > 1) {
      // The folder's next run goes on with it; any other section ends it, as a missing run ends
      // a listing.
      if (!nextLine(i)) return broken_ ? Listing::Broken : Listing::Listed;
      expected_.resize(base);
      expected_.append(decimal(buffer, number));
      if (!sectionName(line, name) || name != expected_) return Listing::Listed;
      consume(line);
    }
    if (!nextLine(i)) return broken_ ? Listing::Broken : Listing::Listed;
    if (line[i] == '[') return Listing::Listed;  // the run ends: the key is missing
    std::string_view value;
    if (!keyValue(line, decimal(buffer, number), value) || value.size() >= kEntryValueBytes) {
      broken_ = true;
      return Listing::Broken;
    }
    consume(line);
    if (value.empty()) return Listing::Listed;  // as a listing ends at an empty value
    parseEntryValue(value, record_);
    if (record_.name == "." || record_.name == "..") continue;
    thunk(context, record_);
  }
}

}  // namespace velmor
