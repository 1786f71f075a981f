// Volume files written by the Windows program hold their texts in the Japanese Windows code page
// (CP932), whose second bytes can be 0x5C, the backslash. This file tells such a file from a UTF-8
// one and writes its UTF-8 copy: names and folder paths of run headers in stored form, every other
// text (labels, comments, descriptions, storage location, device) as UTF-8, and every byte that is
// no CP932 text as it was: header keys and their order, numbers, runs, the binary image tail. A
// byte sequence CP932 cannot map is kept as "|xx" escapes, one per byte, and counted; nothing is
// dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace velmor {

enum class VolumeTextKind {
  Utf8,     // valid UTF-8 (plain ASCII included): used as it is
  Cp932,    // not UTF-8, and reads as CP932
  Unknown,  // neither
};

// Decodes CP932 bytes and appends their UTF-8 to out. With storedForm the result is a name in
// stored form (the ASCII bytes a stored name escapes are escaped); else ASCII bytes stay as they
// are. Each byte of an unmappable sequence becomes "|xx". Returns the number of such sequences.
// Empty output of the table (no CP932 in the C library) counts every non-ASCII byte unmappable.
uint64_t appendCp932AsUtf8(std::string_view in, bool storedForm, std::string& out);

// True when text is valid UTF-8.
bool isUtf8Text(std::string_view text);

// The kind of a text: CP932 when it is not UTF-8 and its double-byte characters outnumber by four
// or more the sequences CP932 cannot map (so that a Latin-1 or random file is not taken for it).
VolumeTextKind classifyVolumeText(std::string_view text);

// The length of the text part of a volume file's bytes: up to the binary tail's marker (either
// form), or the whole file.
size_t volumeTextLength(std::string_view file);

// True for a device text written on Windows: a drive letter ("D:", "D:\Photos") or a share
// ("\\server\share"). Such a volume keeps it as its device text; to meet its live medium here a
// path must be given.
bool isWindowsDevicePath(std::string_view device);

// "This volume was registered on Windows from DEVICE. Give the path of its medium here."
std::string windowsDeviceMessage(std::string_view device);
inline constexpr const char kTextWindowsDevice[] =
    "This volume was registered on Windows from %1. Give the path of its medium here.";

struct WindowsVolumeConversion {
  VolumeTextKind kind = VolumeTextKind::Utf8;
  uint64_t unmappable = 0;  // sequences kept as "|xx" escapes
  // Block form only: where in the copy the ARCHIVE offset's eight digits lie and what they must
  // say (the image tail's new start), for the caller to set once the copy is written; offsetAt is
  // kNoOffset when there is nothing to set.
  static constexpr uint64_t kNoOffset = ~uint64_t{0};
  uint64_t offsetAt = kNoOffset;
  std::string offsetDigits;
  bool stopped = false;  // block form: the receiver refused a block
};

// Classifies the bytes of a volume file and, for CP932, writes the UTF-8 copy to out (replacing
// its contents); for the other kinds out is left empty and the file is to be copied as it is. The
// ARCHIVE offset of a file with an image tail is set to where the tail now starts.
WindowsVolumeConversion convertWindowsVolume(std::string_view file, std::string& out);

// The same conversion handed out a block of about a megabyte at a time, in order, so that a large
// file is never held twice in memory; a false answer stops it. Nothing is handed out unless the
// kind is CP932. The ARCHIVE offset is written as it was: the result tells where and what to set.
using ConvertedBlock = std::function<bool(std::string_view block)>;
WindowsVolumeConversion convertWindowsVolume(std::string_view file, const ConvertedBlock& write);

}  // namespace velmor
