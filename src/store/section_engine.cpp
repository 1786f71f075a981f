// The section engine: an engine's cached volume file with its section index and the block buffer
// the reads go through, the key lookup with its continuation from the last found key, and the
// edits, which write the changed file beside the old one and rename it over (see section_engine.h).
#include "store/section_engine.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <unordered_map>

#include "platform/block_file.h"
#include "platform/fs.h"
#include "platform/text.h"
#include "platform/write_lock.h"
#include "store/catalogue_events.h"
#include "store/section_lines.h"
#include "store/write_outcome.h"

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

}  // namespace

class SectionFile {
public:
  // Takes `path` as the engine's file, closing another one first, or the same one when a change
  // was reported since it was opened (it may have been replaced). The file opens lazily.
  void select(const std::string& path) {
    const uint64_t changes = catalogueChangeCount();
    if (path != path_ || changes != changesSeen_) {
      reset();
      path_ = path;
      changesSeen_ = changes;
    }
  }
  const std::string& path() const { return path_; }

  bool ensureOpen() {
    if (file_.isOpen()) return true;
    if (path_.empty() || !file_.open(path_)) return false;
    if (!file_.identity(opened_)) opened_ = FileIdentity();
    lines_.reset(&file_);
    return true;
  }

  // Whether the path now names another file, none, or the open file changed since it was opened.
  bool changedOnDisk() const {
    if (!file_.isOpen()) return false;
    FileIdentity now;
    return !fileIdentity(path_, now) || !(now == opened_);
  }

  // Closes the file and forgets everything learnt of it; the path stays selected.
  void reset() {
    file_.close();
    folded_.reset();
    index_.reset();
    arena_.release();
    current_ = nullptr;
    currentName_.clear();
    scanEnd_ = 0;
    scanDone_ = false;
    textEnd_ = 0;
    lines_.reset(nullptr);
  }

  // Makes `section` current: the first header of exactly that name, else (unless `match` is
  // Exact) the first header equal to it without ASCII case, so that two folders whose names differ
  // in case only (Docs, docs) each find their own runs, while files written on Windows, where a
  // name may be asked in another case, read as before. false when it is missing; the text end is
  // then known.
  bool findSection(std::string_view section, SectionMatch match = SectionMatch::CaseFallback) {
    if (current_ && section == currentName_) return true;
    if (!index_) {
      index_.emplace(kIndexBuckets, std::hash<std::string_view>(), std::equal_to<>(), &arena_);
      folded_.emplace(kIndexBuckets, std::hash<std::string_view>(), std::equal_to<>(), &arena_);
    }
    if (auto it = index_->find(section); it != index_->end())
      return makeCurrent(it->first, it->second);
    if (!scanDone_) {
      FileLine line;
      uint64_t pos = scanEnd_;
      bool ended = false;
      while (readLine(pos, line)) {
        if (isMarkerLine(line.content, line.endOfText)) {
          scanEnd_ = textEnd_ = line.start;
          ended = true;
          break;
        }
        pos = scanEnd_ = line.next;
        std::string_view name;
        if (!sectionName(line.content, name)) continue;
        auto [it, added] = index_->try_emplace(keep(name), SectionInfo{pos});
        if (!added) continue;
        toLowerInto(name, scratch_);
        folded_->try_emplace(keep(scratch_), &*it);
        if (name == section) return makeCurrent(it->first, it->second);
      }
      if (!ended) scanEnd_ = textEnd_ = pos;
      scanDone_ = true;
    }
    if (match == SectionMatch::Exact) return false;
    toLowerInto(section, lowered_);
    auto it = folded_->find(lowered_);
    if (it == folded_->end()) return false;
    return makeCurrent(it->second->first, it->second->second);
  }

  // The name of the current section as its header spells it.
  const std::string& currentName() const { return currentName_; }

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
  bool locate(std::string_view section, std::string_view key, std::string_view& value,
              SectionMatch match = SectionMatch::CaseFallback) {
    if (!ensureOpen() || !findSection(section, match)) return false;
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
  // Names without ASCII case to the first section of that name (nodes of index_ never move).
  using Folded = std::pmr::unordered_map<std::string_view, Index::value_type*,
                                         std::hash<std::string_view>, std::equal_to<>>;

  static void toLowerInto(std::string_view in, std::string& out) {
    out.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
      char c = in[i];
      out[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    }
  }

  bool makeCurrent(std::string_view name, SectionInfo& info) {
    current_ = &info;
    currentName_.assign(name);
    return true;
  }

  // A copy of a name in the index's arena.
  std::string_view keep(std::string_view name) {
    char* stored = static_cast<char*>(arena_.allocate(name.size() ? name.size() : 1, 1));
    std::copy(name.begin(), name.end(), stored);
    return std::string_view(stored, name.size());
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
  uint64_t changesSeen_ = 0;  // the catalogue's change count when path_ was selected
  BlockReader file_;
  FileIdentity opened_;  // of file_ when it was opened
  LineReader lines_;

  // The index's first block is kept for the life of the engine, so that moving from volume to
  // volume allocates nothing for the index of a usual file.
  std::unique_ptr<char[]> arenaBlock_ = std::make_unique_for_overwrite<char[]>(kIndexArenaBytes);
  std::pmr::monotonic_buffer_resource arena_{arenaBlock_.get(), kIndexArenaBytes};
  std::optional<Index> index_;
  std::optional<Folded> folded_;
  SectionInfo* current_ = nullptr;
  std::string currentName_;
  std::string lowered_, scratch_;
  uint64_t scanEnd_ = 0;
  bool scanDone_ = false;
  uint64_t textEnd_ = 0;
};

namespace {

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
  std::string name;    // as first given (a new section's header is written with it)
  std::string target;  // the section as the file spells it, or the new section's name
  bool isNew = false;
  uint64_t bodyStart = 0, bodyEnd = 0;
  char before = '\n';  // the byte before the body in the file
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

bool rewrite(SectionFile& eng, std::vector<Window>& windows) {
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

SectionEngine::SectionEngine() : file_(std::make_unique<SectionFile>()) {}

SectionEngine::~SectionEngine() = default;

bool SectionEngine::findValue(std::string_view section, std::string_view key, std::string& out,
                              const std::string& path, size_t maxBytes, SectionMatch match) {
  file_->select(path);
  std::string_view value;
  if (file_->locate(section, key, value, match)) {
    assignValue(out, value, maxBytes);
    return true;
  }
  out.clear();
  return false;
}

void SectionEngine::getValue(std::string_view section, std::string_view key, std::string_view def,
                             std::string& out, const std::string& path, size_t maxBytes,
                             SectionMatch match) {
  file_->select(path);
  std::string_view value;
  assignValue(out, file_->locate(section, key, value, match) ? value : def, maxBytes);
}

bool SectionEngine::resolveSection(std::string_view section, std::string& stored,
                                   const std::string& path) {
  file_->select(path);
  if (!file_->ensureOpen() || !file_->findSection(section)) {
    stored.clear();
    return false;
  }
  stored = file_->currentName();
  return true;
}

void SectionEngine::reopenIfChanged() {
  if (file_->changedOnDisk()) file_->reset();
}

void SectionEngine::close() { file_->reset(); }

Status setValues(const std::vector<KeyEdit>& edits, const std::string& path) {
  for (const KeyEdit& e : edits)
    if (badName(e.section) || badName(e.key)) return Status::invalidArgument();
  // Every write of a volume holds its lock; a caller that read first holds it already.
  WriteLock lock;
  if (lock.lockFile(path) != LockResult::Held) return writeFailure();
  // An edit always starts from the file as it is now, never from offsets a reader learnt earlier.
  SectionFile eng;
  eng.select(path);
  if (!eng.ensureOpen()) return writeFailure();

  std::vector<Window> windows;
  windows.reserve(edits.size());
  bool ok = true;
  for (const KeyEdit& e : edits) {
    // Edits of one section share its window: the section as the file spells it (an exact match,
    // else the first in another case), or a new one by the name given.
    const bool exists = eng.findSection(e.section);
    const std::string target = exists ? eng.currentName() : e.section;
    auto w = std::find_if(windows.begin(), windows.end(), [&](const Window& x) {
      return x.target == target && x.isNew == !exists;
    });
    // A section this batch adds is found as a reader would find it: another case when no exact one.
    if (w == windows.end() && !exists)
      w = std::find_if(windows.begin(), windows.end(), [&](const Window& x) {
        return x.isNew && equalsAsciiNoCase(x.target, target);
      });
    if (w == windows.end()) {
      Window fresh;
      fresh.name = e.section;
      fresh.target = target;
      if (exists) {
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
  eng.reset();  // closed before the report, which makes every reader open the new file
  if (!ok) return writeFailure();
  catalogueChanged(path);
  return Status::done();
}

Status setValue(std::string_view section, std::string_view key,
                const std::optional<std::string>& value, const std::string& path) {
  return setValues({KeyEdit{std::string(section), std::string(key), value}}, path);
}

}  // namespace velmor
