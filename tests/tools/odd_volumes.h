// The odd volume texts of the search tests: what a whole-file pass or an index could get wrong.
#pragma once

#include <string>

#include "tools/tools_fixture.h"

namespace velmor::test {

// Section names in another letter case, a header after blanks, a later section of a known name,
// two folders sharing one section, a folder nobody names, a second run of a folder, "[" and bytes
// beyond ASCII in names, escapes, and text after the end-of-text byte (the text before that byte
// is returned in beforeEnd).
inline std::string oddVolumeText(std::string* beforeEnd = nullptr) {
  VolumeText v;
  v.file("", "[2003] trip.txt")
      .folder("", "Photos")
      .folder("", "Music")
      .folder("", "Case")
      .folder("", "CASE");
  v.folder("", "Blank")
      .file("", "pack.zip", 5, {}, 1)
      .folder("", "Many")
      .file("", "\xE5\x86\x99\xE7\x9C\x9F.jpg");
  v.folder("Photos", "2003").file("Photos", "beach_target.jpg", 1, "note target");
  v.file("Photos\\2003", "deep_target.txt").file("Photos\\2003", "other.txt", 2, "a \\74arget");
  v.file("Music", "song_target.mp3")
      .file("Case", "case_target.txt")
      .file("Blank", "blank_target.txt");
  v.file("pack.zip", "member_target.txt");
  // Hits that only an escape or a folded letter makes, each alone in its folder.
  v.folder("", "Escaped").folder("", "Pipe").folder("", "Kelvin");
  v.file("Escaped", "e.txt", 3, "\\74arget")
      .file("Pipe", "x|41y.dat")
      .file("Kelvin",
            "\xE2\x84\xAA"
            "ey.txt");
  // Names in another script: a hit only where the keyword itself stands, or where a character
  // decodes to an ASCII letter (an overlong "K").
  v.folder("", "Script").folder("", "Overlong");
  v.file("Script", "\xE5\x86\x99\xE7\x9C\x9F").file("Script", "\xE5\x86\x99_KEY.jpg");
  v.file("Overlong",
         "\xC1\x8B"
         "ey.dat");
  // Keywords in another script: a character spelt the long way, one beyond Unicode whose fold is
  // one ASCII byte, and letters with case.
  v.folder("", "Longway").folder("", "Beyond").folder("", "Accents");
  v.file("Longway", "\xF0\x85\x86\x99\xE7\x9C\x9F.txt").file("Beyond", "x\xF4\x90\x81\xA1y.bin");
  v.file("Accents", "\xC3\x89T\xC3\x89.txt")
      .file("Accents", "\xE5\x86\x99\xE7\x9C\x9F\xE5\xB8\xB3.txt");
  for (int i = 1; i <= 150; ++i)
    v.file("Many", i == 150 ? "many_target_150" : "m" + std::to_string(i));
  v.file("Orphan", "orphan_target.txt");
  std::string text = v.text();
  auto replace = [&text](const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
  };
  replace("[dir:\\Music:1]", "[DIR:\\MUSIC:1]");
  replace("[dir:\\Blank:1]", " \t[dir:\\Blank:1]");
  replace("[dir:\\Case:1]", "[dir:\\case:1]");
  text += "[dir:\\PHOTOS:1]\r\n 1=shadow_target.txt:1:0:0:0:20:0:0\r\n";
  if (beforeEnd) *beforeEnd = text;
  return text + "\x1A[dir:\\:1]\r\n 1=after_target.txt:1:0:0:0:20:0:0\r\n";
}

}  // namespace velmor::test
