// The section text engine: reads and edits the sectioned text of volume files. An engine keeps
// the one file it read last open with an index of its sections, so that reading keys 1, 2, 3 ... of
// one section costs one line each. Edits are crash-safe: the changed file is written beside the old
// one and renamed over it, so a killed process leaves either the old or the new file whole, and a
// binary tail after the 0x1A end-of-text marker is carried over byte for byte.
// A section is the first of exactly its name, else the first whose name differs only in ASCII case
// (Linux folders hold names that differ in case only; Windows files may be asked in another case).
// Key names ignore ASCII case.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace velmor {

// How a section name is matched: exactly first, then without ASCII case; or exactly only (the
// later runs of a folder whose first run was found).
enum class SectionMatch { CaseFallback, Exact };

// One key edit for setValues: a value sets or replaces the key, nullopt removes its line.
struct KeyEdit {
  std::string section;
  std::string key;
  std::optional<std::string> value;
};

class SectionFile;

// A reader of volume files, owned by whoever reads (a document, a listing, a comparison side):
// each engine has its own open file, index and key cursors, so two readers never move each
// other's place. A cached file is dropped as soon as this process reports a change of the
// catalogue (every edit, rename, move, copy or removal of a volume file or cabinet), so no read
// sees a file that was replaced or removed since; nothing needs releasing before such a change.
// Changes made by other programs are seen when the engine opens the path again: after another
// path, close(), or reopenIfChanged() finding the file changed. One thread at a time.
class SectionEngine {
public:
  SectionEngine();
  ~SectionEngine();
  SectionEngine(const SectionEngine&) = delete;
  SectionEngine& operator=(const SectionEngine&) = delete;

  // Copies the value of `key` in `section` of the file at `path` (stored form) into `out`, or
  // `def` when the file, section or key is missing; cut at the first CR or LF and to maxBytes - 1
  // bytes. The file stays open for the next read.
  void getValue(std::string_view section, std::string_view key, std::string_view def,
                std::string& out, const std::string& path, size_t maxBytes = 520,
                SectionMatch match = SectionMatch::CaseFallback);

  // As getValue, but tells whether the key exists (out is then its value, else empty): an empty
  // value and a missing key differ here.
  bool findValue(std::string_view section, std::string_view key, std::string& out,
                 const std::string& path, size_t maxBytes = 520,
                 SectionMatch match = SectionMatch::CaseFallback);

  // The name of the section a lookup of `section` finds, as its header spells it (see above);
  // false and empty when there is none.
  bool resolveSection(std::string_view section, std::string& stored, const std::string& path);

  // Closes the file when its path now names another file or none, or the file changed since it was
  // opened (another program's edit, a registration still appending): a reader that keeps its
  // engine between uses calls it when a use begins (one stat).
  void reopenIfChanged();

  // Closes the file and forgets what was learnt of it; the next read opens the path again.
  void close();

private:
  std::unique_ptr<SectionFile> file_;
};

// Sets (value given) or removes (nullopt) one key. A value is written up to its first CR, LF, 0x1A
// or zero byte, so no value can add a line or end the text. Fails only when the file cannot be
// opened or rewritten (missing, not writable, disk full: WriteFailed; held by another program past
// the wait: Busy); the file is then unchanged and nothing is created. An edit reads the file as it
// is now, whatever any engine holds open.
Status setValue(std::string_view section, std::string_view key,
                const std::optional<std::string>& value, const std::string& path);

// Applies several edits in order with one rewrite of the file (registration header, totals); a
// section missing from the file is added at the end of the text by its first edit. Nothing is
// written when no edit changes a byte. Fails, with the file unchanged, as setValue does; and
// InvalidArgument when a section or key name holds a CR, LF, 0x1A or zero byte.
Status setValues(const std::vector<KeyEdit>& edits, const std::string& path);

}  // namespace velmor
