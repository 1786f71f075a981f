// The fixed texts of volume files: result and medium names, comment escaping, and the test that
// tells a volume file from any other file.
#include <array>

#include "platform/block_file.h"
#include "platform/text.h"
#include "store/section_lines.h"
#include "store/volume_file.h"
#include "store/volume_keys.h"

namespace velmor {

namespace {

// Turns volume file enumerations into their stored names and back, maps registration results to
// and from Status, escapes comments, and reads a file to tell whether it is a volume. The
// functions share no changing state, and names are matched with ASCII case ignored. Both
// recognisers open the file themselves and answer false when that fails. This table is indexed by
// the number of the MediumType, in both directions, so its order must follow the enumeration.
constexpr std::array<const char*, kMediumTypeCount> kMediumNames = {
    "Unknown",      "F5_1200_512",  "F3_1440_512", "F3_2880_512", "F3_20800_512", "F3_720_512",
    "F5_360_512",   "F5_320_512",   "F5_320_1024", "F5_180_512",  "F5_160_512",   "RemovableMedia",
    "FixedMedia",   "F3_120M_512",  "F3_640_512",  "F5_640_512",  "F5_720_512",   "F3_1200_512",
    "F3_1230_1024", "F5_1230_1024", "F3_128M_512", "F3_230M_512", "F8_256_128",
};

}  // namespace

const char* errorTypeName(RegistrationStatus status) {
  switch (status) {
    case RegistrationStatus::Complete:
      return "none";
    case RegistrationStatus::Cancelled:
      return "cancel";
    case RegistrationStatus::WalkFailed:
    case RegistrationStatus::NotOpenable:
      return "device";
    case RegistrationStatus::NotWritable:
      return "database";
    default:
      // Unfinished gets the same text as kErrorTypeRunning, the mark the header carries until the
      // totals are written.
      return "?";
  }
}

// Not a full inverse of errorTypeName: WalkFailed and NotOpenable share "device", which comes back
// as WalkFailed, and "?" falls through to Complete. A caller that must know an unfinished volume
// has to test for "?" itself.
RegistrationStatus errorTypeFromName(std::string_view name) {
  if (equalsAsciiNoCase(name, "cancel")) return RegistrationStatus::Cancelled;
  if (equalsAsciiNoCase(name, "device")) return RegistrationStatus::WalkFailed;
  if (equalsAsciiNoCase(name, "database")) return RegistrationStatus::NotWritable;
  return RegistrationStatus::Complete;
}

// NotOpenable and Unfinished both take the default branch, so registrationStatusOf gives
// NotOpenable back for either. Complete drops the message.
Status registrationResult(RegistrationStatus status, std::string message) {
  switch (status) {
    case RegistrationStatus::Complete:
      return Status::done();
    case RegistrationStatus::Cancelled:
      return Status::cancelled(std::move(message));
    case RegistrationStatus::WalkFailed:
      return Status::sourceFailed(std::move(message));
    case RegistrationStatus::NotWritable:
      return Status::writeFailed(std::move(message));
    default:
      return Status::sourceUnavailable(std::move(message));
  }
}

RegistrationStatus registrationStatusOf(const Status& status) {
  switch (status.code()) {
    case StatusCode::Ok:
      return RegistrationStatus::Complete;
    case StatusCode::Cancelled:
      return RegistrationStatus::Cancelled;
    case StatusCode::SourceFailed:
      return RegistrationStatus::WalkFailed;
    case StatusCode::WriteFailed:
      return RegistrationStatus::NotWritable;
    default:
      return RegistrationStatus::NotOpenable;
  }
}

const char* deviceTypeName(DeviceType type) {
  switch (type) {
    case DeviceType::LocalArchive:
      return "local_archive";
    case DeviceType::Ftp:
      return "ftp";
    default:
      return "local";
  }
}

const char* mediumTypeName(MediumType mediumType) {
  const int index = static_cast<int>(mediumType);
  if (index < 0 || index >= kMediumTypeCount) return kMediumNames[0];
  return kMediumNames[static_cast<size_t>(index)];
}

MediumType mediumTypeFromName(std::string_view name) {
  for (size_t i = 0; i < kMediumNames.size(); ++i)
    if (equalsAsciiNoCase(name, kMediumNames[i])) return static_cast<MediumType>(i);
  return MediumType::Unknown;
}

std::string escapeComment(std::string_view comment) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(comment.size());
  for (unsigned char c : comment) {
    // The colon separates an entry's fields and a line break would end its line, so neither may
    // stay raw. The backslash is escaped as well, to keep decoding unambiguous. Bytes from 0x80 up
    // pass unchanged, which leaves UTF-8 intact.
    if ((c >= 0x01 && c <= 0x1F) || c == ':' || c == '\\') {
      out.push_back('\\');
      // High digit first: ':' is 0x3A, so 3 and 10 give "\3a".
      out.push_back(digits[c >> 4]);
      out.push_back(digits[c & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

std::string unescapeComment(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    // A backslash without two hex digits after it, as in a cut-off "\3", is kept literally.
    if (field[i] == '\\' && i + 2 < field.size() && hexDigitValue(field[i + 1]) >= 0 &&
        hexDigitValue(field[i + 2]) >= 0) {
      char c = static_cast<char>(hexDigitValue(field[i + 1]) * 16 + hexDigitValue(field[i + 2]));
      // A zero byte was never escaped by us; keep such a sequence as it stands.
      if (c != '\0') {
        out.push_back(c);
        // With the loop's own step this passes all three characters of the escape.
        i += 2;
        continue;
      }
    }
    out.push_back(field[i]);
  }
  return out;
}

bool opensSection(std::string_view line, std::string_view name, std::string_view after) {
  if (line.empty() || line.front() != '[') return false;
  line.remove_prefix(1);
  // The name must match first: only then is the line long enough for substr.
  return startsWithAsciiNoCase(line, name) &&
         startsWithAsciiNoCase(line.substr(name.size()), after);
}

bool startsWithVersionLine(const std::string& path) {
  BlockReader file;
  constexpr size_t kBytes = kVersionMark.size();
  char head[kBytes];
  // A file shorter than the mark gives a smaller count and is refused before head is compared.
  return file.open(path) && file.readAt(0, head, kBytes) == static_cast<long long>(kBytes) &&
         equalsAsciiNoCase(std::string_view(head, kBytes), kVersionMark);
}

bool isVolumeFile(const std::string& path) {
  using namespace sectiontext;
  BlockReader file;
  if (!file.open(path)) return false;
  LineReader lines(128 * 1024);  // the first 500 lines are usually a few kilobytes
  lines.reset(&file);
  bool version = false, volume = false, reg = false, root = false;
  FileLine line;
  uint64_t pos = 0;
  for (int n = 0; n < 500 && lines.read(pos, line); ++n) {
    // Nothing from the marker on is text, so image bytes cannot supply a missing section.
    if (isMarkerLine(line.content, line.endOfText)) break;
    pos = line.next;
    std::string_view text = line.content;
    // Tested before the blanks are removed, so the mark must start its line. Each flag stays set
    // once found, and the order of the four is not checked.
    version = version || startsWithAsciiNoCase(text, kVersionMark);
    text.remove_prefix(firstNonBlank(text));
    volume = volume || opensSection(text, kSectionVolume, "]");
    reg = reg || opensSection(text, kSectionRegister, "]");
    // "[dir:\:1]" matches, while "[dir:\a:1]" fails because "a" follows the backslash instead of
    // the colon.
    root = root || opensSection(text, kRunPrefix, "\\:");  // the root's first run
    if (version && volume && reg && root) return true;
  }
  return false;
}

}  // namespace velmor
