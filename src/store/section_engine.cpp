// The section engine: the one cached volume file with its section index and the block buffer the
// reads go through, the key lookup with its continuation from the last found key, and the edits,
// which write the changed file beside the old one and rename it over (see section_engine.h).
#include "store/section_engine.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <unordered_map>

#include "platform/block_file.h"
#include "platform/text.h"
#include "platform/write_lock.h"
#include "store/catalogue_events.h"
#include "store/section_lines.h"

namespace velmor {

namespace {

using namespace sectiontext;

constexpr size_t kIndexBuckets = 100;
constexpr size_t kIndexArenaBytes = 200000;

struct SectionInfo {
  uint64_t body = 0;       // offset of the line after the header
  uint64_t lastFound = 0;  // offset after the last key found in this section
  bool hasLast = false;
};

class Engine {
public:
  // Takes `path` as the engine's file, closing another one first. The file opens lazily.
  void select(const std::string& path) {
    if (path != path_) {
      reset();
      path_ = path;
    }
  }
  const std::string& path() const { return path_; }

  bool ensureOpen() {
    if (file_.isOpen()) return true;
    if (path_.empty() || !file_.open(path_)) return false;
    lines_.reset(&file_);
    return true;
  }

  // Closes the file and forgets everything learnt of it; the path stays selected.
  void reset() {
    file_.close();
    index_.reset();
    arena_.release();
    current_ = nullptr;
    currentName_.clear();
    scanEnd_ = 0;
    scanDone_ = false;
    textEnd_ = 0;
    lines_.reset(nullptr);
  }

  void release() {
    reset();
    path_.clear();
  }

  // Makes `section` current. false when it is missing; the text end is then known.
  bool findSection(std::string_view section) {
    toLowerInto(section, lowered_);
    if (current_ && lowered_ == currentName_) return true;
    if (!index_) index_.emplace(kIndexBuckets, std::hash<std::string_view>(), std::equal_to<>(), &arena_);
    if (auto it = index_->find(lowered_); it != index_->end()) return makeCurrent(it);
    if (scanDone_) return false;
    FileLine line;
    uint64_t pos = scanEnd_;
    while (readLine(pos, line)) {
      if (isMarkerLine(line.content, line.endOfText)) {
        scanDone_ = true;
        scanEnd_ = textEnd_ = line.start;
        return false;
      }
      pos = scanEnd_ = line.next;
      std::string_view name;
      if (!sectionName(line.content, name)) continue;
      toLowerInto(name, scratch_);
      char* stored = static_cast<char*>(arena_.allocate(scratch_.size() ? scratch_.size() : 1, 1));
      std::copy(scratch_.begin(), scratch_.end(), stored);
      auto [it, added] = index_->try_emplace(std::string_view(stored, scratch_.size()), SectionInfo{pos});
      if (added && scratch_ == lowered_) return makeCurrent(it);
    }
    scanDone_ = true;
    scanEnd_ = textEnd_ = pos;
    return false;
  }

  // Finds `key` in the current section; continues after the last key found in it.
  bool findKey(std::string_view key, FileLine& line, std::string_view& value) {
    SectionInfo& info = *current_;
    uint64_t end;
    bool found = false;
    if (info.hasLast) {
      found = searchKey(key, info.lastFound, UINT64_MAX, line, value, end) ||
              searchKey(key, info.body, info.lastFound, line, value, end);
    } else {
      found = searchKey(key, info.body, UINT64_MAX, line, value, end);
    }
    info.hasLast = found;
    if (found) info.lastFound = line.next;
    return found;
  }

  // Locate (section, key) for a get; value valid until the next read.
  bool locate(std::string_view section, std::string_view key, std::string_view& value) {
    if (!ensureOpen() || !findSection(section)) return false;
    FileLine line;
    return findKey(key, line, value);
  }

  // The current section's body [body, end).
  uint64_t currentBody() const { return current_->body; }
  uint64_t sectionEnd(uint64_t from) {
    FileLine line;
    uint64_t pos = from;
    while (readLine(pos, line)) {
      if (endsSection(line.content, line.endOfText)) return line.start;
      pos = line.next;
    }
    return pos;
  }
  uint64_t textEnd() const { return textEnd_; }

  // Reads the file's bytes [from, to) into out (or all of them to the end with to == UINT64_MAX).
  bool readRange(uint64_t from, uint64_t to, std::string& out) {
    out.clear();
    char* buffer = lines_.borrow();
    while (from < to) {
      size_t want = static_cast<size_t>(std::min<uint64_t>(to - from, lines_.blockBytes()));
      long long got = file_.readAt(from, buffer, want);
      if (got < 0) return false;
      out.append(buffer, static_cast<size_t>(got));
      if (static_cast<size_t>(got) < want) return to == UINT64_MAX;
      from += static_cast<uint64_t>(got);
    }
    return true;
  }

  // Copies the file's bytes [from, to) (to the end with UINT64_MAX) to the writer.
  bool copyRange(uint64_t from, uint64_t to, BlockWriter& writer, char& lastByte) {
    char* buffer = lines_.borrow();
    while (from < to) {
      size_t want = static_cast<size_t>(std::min<uint64_t>(to - from, lines_.blockBytes()));
      long long got = file_.readAt(from, buffer, want);
      if (got < 0) return false;
      if (got == 0) return to == UINT64_MAX;
      if (!writer.write(std::string_view(buffer, static_cast<size_t>(got)))) return false;
      lastByte = buffer[static_cast<size_t>(got) - 1];
      from += static_cast<uint64_t>(got);
    }
    return true;
  }

  char byteAt(uint64_t offset) {
    char c = '\n';
    if (file_.readAt(offset, &c, 1) != 1) return '\n';
    return c;
  }

private:
  using Index = std::pmr::unordered_map<std::string_view, SectionInfo, std::hash<std::string_view>,
                                        std::equal_to<>>;

  static void toLowerInto(std::string_view in, std::string& out) {
    out.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
      char c = in[i];
      out[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    }
  }

  bool makeCurrent(Index::iterator it) {
    current_ = &it->second;
    currentName_.assign(it->first);
    return true;
  }

  bool searchKey(std::string_view key, uint64_t from, uint64_t stop, FileLine& line,
                 std::string_view& value, uint64_t& sectionEnd) {
    uint64_t pos = from;
    while (pos < stop) {
      if (!readLine(pos, line)) break;
      if (endsSection(line.content, line.endOfText)) {
        sectionEnd = line.start;
        return false;
      }
      if (keyValue(line.content, key, value)) return true;
      pos = line.next;
    }
    sectionEnd = pos;
    return false;
  }

  bool readLine(uint64_t pos, FileLine& line) { return lines_.read(pos, line); }

  std::string path_;
  BlockReader file_;
  LineReader lines_;

  // The index's first block is kept for the life of the process, so that moving from volume to
  // volume (a search) allocates nothing for the index of a usual file.
  std::unique_ptr<char[]> arenaBlock_ = std::make_unique_for_overwrite<char[]>(kIndexArenaBytes);
  std::pmr::monotonic_buffer_resource arena_{arenaBlock_.get(), kIndexArenaBytes};
  std::optional<Index> index_;
  SectionInfo* current_ = nullptr;
  std::string currentName_;
  std::string lowered_, scratch_;
  uint64_t scanEnd_ = 0;
  bool scanDone_ = false;
  uint64_t textEnd_ = 0;
};

Engine& engine() {
  static Engine instance;
  return instance;
}

// The written value: up to the first byte that would end the line or the text.
std::string_view writtenValue(std::string_view value) {
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '\r' || c == '\n' || c == kEndOfText || c == '\0') return value.substr(0, i);
  }
  return value;
}

bool badName(std::string_view name) {
  for (char c : name)
    if (c == '\r' || c == '\n' || c == kEndOfText || c == '\0') return true;
  return false;
}

void assignValue(std::string& out, std::string_view value, size_t maxBytes) {
  size_t limit = maxBytes ? maxBytes - 1 : 0;
  size_t n = 0;
  while (n < value.size() && n < limit) {
    char c = value[n];
    if (c == '\r' || c == '\n' || c == '\0') break;
    ++n;
  }
  out.assign(value.data(), n);
}

// One section being edited: its body from the file (or a new section at the end of the text).
struct Window {
  std::string name;          // as first given (a new section's header is written with it)
  std::string lowered;
  bool isNew = false;
  uint64_t bodyStart = 0, bodyEnd = 0;
  char before = '\n';        // the byte before the body in the file
  std::string body;
  bool changed = false;
};

// Applies one key edit to a section body held in memory.
void editBody(Window& w, std::string_view key, const std::optional<std::string>& value) {
  std::string newLine;
  if (value) {
    newLine.reserve(key.size() + value->size() + 4);
    newLine.append(" ").append(key).append("=").append(writtenValue(*value)).append("\r\n");
  }
  size_t pos = 0;
  while (pos < w.body.size()) {
    const char* data = w.body.data() + pos;
    size_t n = w.body.size() - pos;
    LineCut cut = cutLine(data, n, true);
    size_t next = cut.next;
    if (cut.capped) {
      bool eot = false, found = false;
      next = kMaxLineBytes + skipRemainder(data + kMaxLineBytes, n - kMaxLineBytes, eot, found);
    }
    std::string_view content(data, cut.content), found;
    if (keyValue(content, key, found)) {
      if (std::string_view(data, next) != newLine) {
        w.body.replace(pos, next, newLine);
        w.changed = true;
      }
      return;
    }
    pos += next;
  }
  if (!value) return;
  char last = w.body.empty() ? w.before : w.body.back();
  if (last != '\n') w.body.append("\r\n");  // never glue the line to an unfinished one
  w.body.append(newLine);
  w.changed = true;
}

bool rewrite(Engine& eng, std::vector<Window>& windows) {
  std::vector<Window*> existing, added;
  for (Window& w : windows) {
    if (!w.changed) continue;
    (w.isNew ? added : existing).push_back(&w);
  }
  if (existing.empty() && added.empty()) return true;
  std::sort(existing.begin(), existing.end(),
            [](const Window* a, const Window* b) { return a->bodyStart < b->bodyStart; });

  BlockWriter out(64 * 1024);  // the long copies bypass it
  if (!out.createReplacement(eng.path())) return false;
  char last = '\n';
  uint64_t pos = 0;
  bool ok = true;
  for (Window* w : existing) {
    ok = ok && eng.copyRange(pos, w->bodyStart, out, last) && out.write(w->body);
    if (!w->body.empty()) last = w->body.back();
    pos = w->bodyEnd;
  }
  if (!added.empty()) {
    uint64_t at = eng.textEnd();
    ok = ok && eng.copyRange(pos, at, out, last);
    if (ok && at > 0 && last != '\n') ok = out.write("\r\n");
    for (Window* w : added) {
      ok = ok && out.write("[") && out.write(w->name) && out.write("]\r\n") && out.write(w->body);
    }
    pos = at;
  }
  ok = ok && eng.copyRange(pos, UINT64_MAX, out, last);
  if (!ok) {
    out.abandon();
    return false;
  }
  return out.commit();
}

}  // namespace

bool findValue(std::string_view section, std::string_view key, std::string& out,
               const std::string& path, size_t maxBytes) {
  Engine& eng = engine();
  eng.select(path);
  std::string_view value;
  if (eng.locate(section, key, value)) {
    assignValue(out, value, maxBytes);
    return true;
  }
  out.clear();
  return false;
}

bool getValue(std::string_view section, std::string_view key, std::string_view def, std::string& out,
              const std::string& path, size_t maxBytes) {
  Engine& eng = engine();
  eng.select(path);
  std::string_view value;
  assignValue(out, eng.locate(section, key, value) ? value : def, maxBytes);
  return true;
}

bool setValues(const std::vector<KeyEdit>& edits, const std::string& path) {
  // Every write of a volume holds its lock; a caller that read first holds it already.
  WriteLock lock;
  if (lock.lockFile(path) != LockResult::Held) return false;
  Engine& eng = engine();
  eng.select(path);
  // An edit always starts from the file as it is now, never from offsets learnt earlier.
  eng.reset();
  if (!eng.ensureOpen()) return false;
  for (const KeyEdit& e : edits)
    if (badName(e.section) || badName(e.key)) {
      eng.reset();
      return false;
    }

  std::vector<Window> windows;
  windows.reserve(edits.size());
  bool ok = true;
  for (const KeyEdit& e : edits) {
    std::string lowered = toLowerAscii(e.section);
    auto w = std::find_if(windows.begin(), windows.end(),
                          [&](const Window& x) { return x.lowered == lowered; });
    if (w == windows.end()) {
      Window fresh;
      fresh.name = e.section;
      fresh.lowered = lowered;
      if (eng.findSection(e.section)) {
        fresh.bodyStart = eng.currentBody();
        fresh.bodyEnd = eng.sectionEnd(fresh.bodyStart);
        fresh.before = fresh.bodyStart > 0 ? eng.byteAt(fresh.bodyStart - 1) : '\n';
        if (!eng.readRange(fresh.bodyStart, fresh.bodyEnd, fresh.body)) {
          ok = false;
          break;
        }
      } else {
        if (!e.value) continue;  // removing from a missing section changes nothing
        fresh.isNew = true;
      }
      windows.push_back(std::move(fresh));
      w = windows.end() - 1;
    }
    editBody(*w, e.key, e.value);
  }
  ok = ok && rewrite(eng, windows);
  eng.reset();
  if (ok) catalogueChanged(path);
  return ok;
}

bool setValue(std::string_view section, std::string_view key, const std::optional<std::string>& value,
              const std::string& path) {
  return setValues({KeyEdit{std::string(section), std::string(key), value}}, path);
}

void releaseFile(const std::string& path) {
  // Paths are compared exactly: two names that differ in case are two files here.
  if (engine().path() == path) engine().release();
}

void releaseAll() { engine().release(); }

}  // namespace velmor
