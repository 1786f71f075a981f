// CP932 volume files to UTF-8, line by line: the section a line lies in tells which of its bytes
// are names, texts or the file's own structure.
#include "store/windows_volume.h"

#include <cstdio>
#include <cstring>

#include "platform/code_page.h"
#include "platform/text.h"
#include "store/volume_file.h"
#include "store/volume_keys.h"

namespace velmor {

namespace {

constexpr char kHex[] = "0123456789abcdef";

inline bool isLead(unsigned char c) { return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc); }
inline bool isTrail(unsigned char c) { return c >= 0x40 && c <= 0xfc && c != 0x7f; }
inline bool isHalfWidthKana(unsigned char c) { return c >= 0xa1 && c <= 0xdf; }
inline bool storedEscapes(unsigned char c) {
  return (c >= 0x01 && c <= 0x1f) || c == ':' || c == '\\' || c == '|';
}

inline void appendEscape(unsigned char c, std::string& out) {
  out.push_back('|');
  out.push_back(kHex[c >> 4]);
  out.push_back(kHex[c & 15]);
}

bool isAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

uint64_t appendCp932AsUtf8(std::string_view in, bool storedForm, std::string& out) {
  const Cp932Utf8* table = cp932DoubleByteTable();
  uint64_t unmappable = 0;
  const size_t n = in.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    if (c < 0x80) {
      if (storedForm && storedEscapes(c))
        appendEscape(c, out);
      else
        out.push_back(static_cast<char>(c));
      ++i;
    } else if (isHalfWidthKana(c) && table) {
      // U+FF61 to U+FF9F: EF BD A1..BF, EF BE 80..9F
      const unsigned cp = 0xff61 + (c - 0xa1);
      out.push_back(static_cast<char>(0xe0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
      ++i;
    } else if (isLead(c) && i + 1 < n && isTrail(static_cast<unsigned char>(in[i + 1]))) {
      const unsigned char t = static_cast<unsigned char>(in[i + 1]);
      const Cp932Utf8* cell = table ? &table[c * 256 + t] : nullptr;
      if (cell && cell->length) {
        out.append(cell->bytes, cell->length);
      } else {
        // The pair stays one sequence: a 0x5C second byte is never taken for a separator.
        appendEscape(c, out);
        appendEscape(t, out);
        ++unmappable;
      }
      i += 2;
    } else {
      appendEscape(c, out);
      ++unmappable;
      ++i;
    }
  }
  return unmappable;
}

bool isUtf8Text(std::string_view text) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* end = p + text.size();
  while (p < end) {
    // Plain ASCII eight bytes at a time.
    while (end - p >= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      if (word & 0x8080808080808080ull) break;
      p += 8;
    }
    if (p >= end) break;
    unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    size_t extra;
    uint32_t cp;
    if (c >= 0xc2 && c <= 0xdf)
      extra = 1, cp = c & 0x1f;
    else if (c >= 0xe0 && c <= 0xef)
      extra = 2, cp = c & 0x0f;
    else if (c >= 0xf0 && c <= 0xf4)
      extra = 3, cp = c & 0x07;
    else
      return false;
    if (static_cast<size_t>(end - p) <= extra) return false;
    for (size_t k = 1; k <= extra; ++k) {
      if ((p[k] & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (p[k] & 0x3f);
    }
    // Overlong forms, surrogates and values past U+10FFFF are no UTF-8.
    if ((extra == 2 && (cp < 0x800 || (cp >= 0xd800 && cp <= 0xdfff))) ||
        (extra == 3 && (cp < 0x10000 || cp > 0x10ffff)))
      return false;
    p += extra + 1;
  }
  return true;
}

VolumeTextKind classifyVolumeText(std::string_view text) {
  if (isUtf8Text(text)) return VolumeTextKind::Utf8;
  const Cp932Utf8* table = cp932DoubleByteTable();
  if (!table) return VolumeTextKind::Unknown;
  uint64_t mapped = 0, unmappable = 0;
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
    } else if (isHalfWidthKana(c)) {
      ++mapped;
      ++i;
    } else if (isLead(c) && i + 1 < n && isTrail(static_cast<unsigned char>(text[i + 1]))) {
      if (table[c * 256 + static_cast<unsigned char>(text[i + 1])].length)
        ++mapped;
      else
        ++unmappable;
      i += 2;
    } else {
      ++unmappable;
      ++i;
    }
  }
  return mapped > 0 && unmappable * 4 <= mapped ? VolumeTextKind::Cp932 : VolumeTextKind::Unknown;
}

size_t volumeTextLength(std::string_view file) {
  // 0x1A never occurs in the text (a name cannot hold it, a comment escapes it), and CP932 never
  // uses it as a second byte: the first one starts or ends the tail's marker.
  size_t sub = file.find('\x1a');
  if (sub == std::string_view::npos) return file.size();
  static constexpr std::string_view kOldMarker = "[ARCHIVE_BINARY]\r\n";
  if (sub >= kOldMarker.size() &&
      file.substr(sub - kOldMarker.size(), kOldMarker.size()) == kOldMarker)
    return sub - kOldMarker.size();
  return sub;
}

bool isWindowsDevicePath(std::string_view device) {
  if (device.size() >= 2 && device[1] == ':' &&
      ((device[0] >= 'A' && device[0] <= 'Z') || (device[0] >= 'a' && device[0] <= 'z')))
    return device.size() == 2 || device[2] == '\\';
  return device.size() > 2 && device[0] == '\\' && device[1] == '\\';
}

std::string windowsDeviceMessage(std::string_view device) {
  std::string text = kTextWindowsDevice;
  text.replace(text.find("%1"), 2, device);
  return text;
}

namespace {

enum class Section { None, Header, Archive, Folder };
// ARCHIVE's offset line is the key, "=" and eight hex digits.
constexpr std::string_view kOffsetKey = kKeyOffset;

// A run header "[dir:\a\b:101]": the folder path between "dir:" and the last colon, split at the
// backslashes that are separators (a CP932 second byte is no separator).
uint64_t convertRunHeader(std::string_view line, std::string& out) {
  size_t close = line.rfind(']');
  size_t colon = close == std::string_view::npos ? std::string_view::npos : line.rfind(':', close);
  constexpr size_t kPathStart = 1 + kRunPrefix.size();  // after "[dir:"
  if (colon == std::string_view::npos || colon < kPathStart) {
    out.append(line);
    return 0;
  }
  out.append(line.substr(0, kPathStart));
  std::string_view path = line.substr(kPathStart, colon - kPathStart);
  uint64_t unmappable = 0;
  size_t start = 0, i = 0;
  while (i < path.size()) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    if (isLead(c) && i + 1 < path.size() && isTrail(static_cast<unsigned char>(path[i + 1]))) {
      i += 2;
    } else if (c == '\\') {
      unmappable += appendCp932AsUtf8(path.substr(start, i - start), true, out);
      out.push_back('\\');
      start = ++i;
    } else {
      ++i;
    }
  }
  unmappable += appendCp932AsUtf8(path.substr(start), true, out);
  out.append(line.substr(colon));
  return unmappable;
}

// An entry line " 12=name:size:...": the name in stored form, the comment (field 15) unescaped,
// decoded and escaped again; the numbers as they are.
uint64_t convertEntryLine(std::string_view line, std::string& out) {
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return appendCp932AsUtf8(line, false, out);
  out.append(line.substr(0, eq + 1));
  std::string_view rest = line.substr(eq + 1);
  // A CP932 second byte is never a colon: the fields split at every colon.
  size_t nameEnd = rest.find(':');
  if (nameEnd == std::string_view::npos) nameEnd = rest.size();
  uint64_t unmappable = appendCp932AsUtf8(rest.substr(0, nameEnd), true, out);
  rest.remove_prefix(nameEnd);
  size_t commentStart = std::string_view::npos;
  for (size_t i = 0, colons = 0; i < rest.size(); ++i)
    if (rest[i] == ':' && ++colons == 15) {
      commentStart = i + 1;
      break;
    }
  if (commentStart == std::string_view::npos || isAscii(rest.substr(commentStart))) {
    out.append(rest);
    return unmappable;
  }
  out.append(rest.substr(0, commentStart));
  std::string decoded;
  unmappable += appendCp932AsUtf8(unescapeComment(rest.substr(commentStart)), false, decoded);
  out.append(escapeComment(decoded));
  return unmappable;
}

}  // namespace

WindowsVolumeConversion convertWindowsVolume(std::string_view file, const ConvertedBlock& write) {
  WindowsVolumeConversion result;
  const size_t textLength = volumeTextLength(file);
  const std::string_view text = file.substr(0, textLength);
  result.kind = classifyVolumeText(text);
  if (result.kind != VolumeTextKind::Cp932) return result;

  // One block reused for the whole file: fresh memory for a copy of the whole would cost more
  // than converting it.
  constexpr size_t kBlock = 1u << 20;
  std::string out;
  out.reserve(kBlock + kBlock / 2);
  uint64_t handedOut = 0;
  const auto handOut = [&] {
    if (out.empty()) return true;
    handedOut += out.size();
    bool taken = write(out);
    out.clear();
    return taken;
  };
  Section section = Section::None;
  uint64_t offsetValueAt = WindowsVolumeConversion::kNoOffset;  // where ARCHIVE offset's value lies
  size_t pos = 0;
  while (pos < text.size()) {
    if (out.size() >= kBlock && !handOut()) {
      result.stopped = true;
      return result;
    }
    size_t nl = text.find('\n', pos);
    size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
    std::string_view whole = text.substr(pos, end - pos);
    std::string_view line = whole;
    size_t eolLength = 0;
    if (!line.empty() && line.back() == '\n') ++eolLength, line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') ++eolLength, line.remove_suffix(1);
    pos = end;

    if (isAscii(line)) {
      // Nothing to convert; only the section it opens matters.
      out.append(whole);
      size_t lead = line.find_first_not_of(" \t");
      std::string_view body =
          lead == std::string_view::npos ? std::string_view() : line.substr(lead);
      if (!body.empty() && body.front() == '[') {
        section = opensSection(body, kRunPrefix, "")    ? Section::Folder
                  : opensSection(body, kSectionArchive) ? Section::Archive
                                                        : Section::Header;
      } else if (section == Section::Archive && startsWithAsciiNoCase(body, kKeyOffset) &&
                 body.size() == kOffsetKey.size() + 9 && body[kOffsetKey.size()] == '=') {
        offsetValueAt = handedOut + out.size() - whole.size() + lead + kOffsetKey.size() + 1;
      }
      continue;
    }
    size_t lead = line.find_first_not_of(" \t");
    std::string_view body = line.substr(lead);
    if (body.front() == '[') {
      if (opensSection(body, kRunPrefix, "")) {
        section = Section::Folder;
        out.append(line.substr(0, lead));
        result.unmappable += convertRunHeader(body, out);
      } else {
        section = Section::Header;
        result.unmappable += appendCp932AsUtf8(line, false, out);
      }
    } else if (section == Section::Folder) {
      result.unmappable += convertEntryLine(line, out);
    } else {
      // A header key and its text: labels, device, computer, storage location, description.
      size_t eq = line.find('=');
      size_t keyEnd = eq == std::string_view::npos ? 0 : eq + 1;
      out.append(line.substr(0, keyEnd));
      result.unmappable += appendCp932AsUtf8(line.substr(keyEnd), false, out);
    }
    out.append(whole.substr(whole.size() - eolLength));
  }

  // The image tail starts where the converted text ends now.
  if (textLength < file.size() && offsetValueAt != WindowsVolumeConversion::kNoOffset) {
    char value[24];
    std::snprintf(value, sizeof value, "%08llx",
                  static_cast<unsigned long long>(handedOut + out.size()));
    if (std::strlen(value) == 8) {
      result.offsetAt = offsetValueAt;
      result.offsetDigits = value;
    }
  }
  out.append(file.substr(textLength));
  if (!handOut()) result.stopped = true;
  return result;
}

WindowsVolumeConversion convertWindowsVolume(std::string_view file, std::string& out) {
  out.clear();
  WindowsVolumeConversion result = convertWindowsVolume(file, [&out](std::string_view block) {
    out.append(block);
    return true;
  });
  if (result.offsetAt != WindowsVolumeConversion::kNoOffset) {
    out.replace(result.offsetAt, result.offsetDigits.size(), result.offsetDigits);
    result.offsetAt = WindowsVolumeConversion::kNoOffset;
    result.offsetDigits.clear();
  }
  return result;
}

}  // namespace velmor
