// The volume check: one pass over the text in large blocks, following each folder's runs and entry
// numbers as a listing would, counting the entries for the totals; then the header and the tail.
#include "tools/volume_check.h"

#include <cstring>
#include <map>
#include <string_view>

#include "platform/block_file.h"
#include "platform/text.h"
#include "register/floppy_image.h"
#include "store/section_lines.h"
#include "store/volume_doc.h"
#include "store/volume_file.h"
#include "store/volume_keys.h"

namespace velmor {

namespace {

constexpr size_t kBlockBytes = 1 << 20;

// One kind of finding: how many places, and the first of them in words.

struct Finding {
  size_t places = 0;
  std::string first;
  void add(std::string what) {
    if (places++ == 0) first = std::move(what);
  }
};

class TextScan {
public:
  // One line of the text, without its line end.
  void line(std::string_view content) {
    std::string_view name;
    if (sectiontext::sectionName(content, name)) {
      header(name);
      return;
    }
    if (run_) entryLine(content.substr(sectiontext::firstNonBlank(content)));
  }

  Finding outOfOrder;
  uint32_t files = 0, folders = 0;
  uint64_t bytes = 0;

private:
  // A run header "dir:\folder:N" starts a run; any other section ends it.
  void header(std::string_view name) {
    run_ = nullptr;
    if (!startsWithAsciiNoCase(name, kRunPrefix)) return;
    size_t colon = name.rfind(':');
    uint32_t first = 0;
    if (colon == std::string_view::npos || colon < kRunPrefix.size() ||
        !parseWholeDecimal(name.substr(colon + 1), first))
      return;
    folder_.assign(name.substr(kRunPrefix.size(), colon - kRunPrefix.size()));
    uint32_t& next = nextEntry_.try_emplace(folder_, 1).first->second;
    if (first != next || first % kRunEntries != 1)
      outOfOrder.add("folder " + folder_ + ": run " + std::to_string(first) + " where entry " +
                     std::to_string(next) + " was due");
    next = first;
    runFirst_ = first;
    run_ = &next;
  }

  void entryLine(std::string_view text) {
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    size_t eq = digits;
    while (eq < text.size() && isBlank(text[eq])) ++eq;
    uint32_t key = 0;
    if (eq >= text.size() || text[eq] != '=' || !parseWholeDecimal(text.substr(0, digits), key))
      return;
    uint32_t& next = *run_;
    if (key != next)
      outOfOrder.add("folder " + folder_ + ": entry " + std::to_string(key) + " where entry " +
                     std::to_string(next) + " was due");
    else if (key - runFirst_ >= kRunEntries)
      outOfOrder.add("folder " + folder_ + ": entry " + std::to_string(key) + " beyond its run " +
                     std::to_string(runFirst_));
    std::string_view value = text.substr(eq + 1);
    size_t end = value.find_first_of("\r\n");
    if (end != std::string_view::npos) value = value.substr(0, end);
    if (value.empty())
      outOfOrder.add("folder " + folder_ + ": entry " + std::to_string(key) +
                     " is empty, its listing ends there");
    next = key + 1;
    EntryRecord entry;
    parseEntryValue(value, entry);
    if (entry.isFolder())
      ++folders;
    else
      ++files;
    bytes += entry.size;
  }

  std::map<std::string, uint32_t, std::less<>> nextEntry_;  // per folder: the entry number due
  std::string folder_;
  uint32_t* run_ = nullptr;  // the current run's folder counter, or none outside a run
  uint32_t runFirst_ = 0;
};

void compareTotal(std::string& out, const char* key, uint64_t stored, uint64_t counted) {
  if (stored == counted) return;
  if (!out.empty()) out += ", ";
  out += std::string(key) + " " + std::to_string(stored) + " but " + std::to_string(counted) +
         " in the entries";
}

}  // namespace

std::vector<std::string> checkVolumeFile(const std::string& path) {
  std::vector<std::string> findings;
  BlockReader file;
  if (!file.open(path)) {
    findings.push_back("unreadable: the file cannot be opened");
    return findings;
  }

  TextScan scan;
  Finding cut;
  std::string carry;  // the start of a line that crosses a block
  std::vector<char> block(kBlockBytes);
  uint64_t at = 0;
  bool textEnded = false, readFailed = false;
  while (!textEnded) {
    long long got = file.readAt(at, block.data(), block.size());
    if (got < 0) {
      readFailed = true;
      break;
    }
    if (got == 0) break;
    std::string_view data(block.data(), static_cast<size_t>(got));
    if (const void* eot = std::memchr(data.data(), 0x1A, data.size())) {
      data = data.substr(0, static_cast<size_t>(static_cast<const char*>(eot) - data.data()));
      textEnded = true;
    }
    size_t start = 0;
    while (start < data.size()) {
      const void* lf = std::memchr(data.data() + start, '\n', data.size() - start);
      if (!lf) break;
      size_t end = static_cast<size_t>(static_cast<const char*>(lf) - data.data());
      if (carry.empty()) {
        scan.line(data.substr(start, end - start));
      } else {
        carry.append(data.substr(start, end - start));
        scan.line(carry);
        carry.clear();
      }
      start = end + 1;
    }
    // A line longer than any reader reads is kept in part: its start tells where it is.
    if (carry.size() < kBlockBytes) carry.append(data.substr(start, kBlockBytes - carry.size()));
    at += static_cast<uint64_t>(got);
  }
  if (readFailed) findings.push_back("unreadable: a read failed at byte " + std::to_string(at));
  if (!carry.empty()) {
    // The last line has no line end: a writer stopped inside it. Readers still read what is there.
    cut.add("the text ends inside a line (\"" + carry.substr(0, 40) +
            (carry.size() > 40 ? "..." : "") + "\")");
    scan.line(carry);
  }

  VolumeDoc doc;
  doc.readHeader(path);
  if (doc.errorType == RegistrationStatus::Unfinished)
    findings.push_back(
        "unfinished: the registration never ended (no result or no totals were written)");
  if (cut.places) findings.push_back("cut inside a line: " + cut.first);
  if (scan.outOfOrder.places) {
    std::string line = "runs out of order: " + scan.outOfOrder.first;
    if (scan.outOfOrder.places > 1)
      line += " (" + std::to_string(scan.outOfOrder.places) + " places)";
    findings.push_back(line);
  }
  if (doc.errorType != RegistrationStatus::Unfinished) {
    std::string totals;
    compareTotal(totals, kKeyNumberOfFiles, doc.numberOfFiles, scan.files);
    compareTotal(totals, kKeyNumberOfFolders, doc.numberOfFolders, scan.folders);
    compareTotal(totals, kKeyUsedFiles, doc.usedFiles, scan.files);
    compareTotal(totals, kKeyUsedFolders, doc.usedFolders, scan.folders);
    compareTotal(totals, kKeyUsedBytes, doc.usedBytes, scan.bytes);
    if (!totals.empty()) findings.push_back("totals disagree: " + totals);
  }
  if (doc.archiveType == ArchiveType::Raw && doc.archiveSize != 0) {
    if (!imageTailIntact(path, doc.archiveSize, doc.archiveChecksum))
      findings.push_back("damaged binary tail: the image of " + std::to_string(doc.archiveSize) +
                         " bytes is missing, cut or does not match its check sum");
  } else if (textEnded && doc.errorType == RegistrationStatus::Complete) {
    findings.push_back(
        "damaged binary tail: bytes follow the end of the text but no image is recorded");
  }
  return findings;
}

}  // namespace velmor
