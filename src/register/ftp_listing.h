// The folder listings an FTP server sends: MLSD lines (RFC 3659 facts), and LIST lines in the
// unix "ls -l" style or the DOS style of IIS. Each line becomes a listed entry with the catalogue's
// attribute bits (0x10 folder, 0x20 regular file, 0x04 device/fifo/socket, 0x01 no write bit,
// 0x02 a name starting with "."), its size (0 for folders) and the times the listing gives;
// times it does not give are kNoTime. Lines that do not parse (totals, junk, names holding "/" or
// NUL) are skipped. Names come out in stored form, cut to 259 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/entry_record.h"

namespace velmor {

enum class FtpListingStyle { Mlsd, List };

// One listed line as the source hands it on.
struct FtpListedEntry {
  EntryRecord record;    // name in stored form, cut to 259 bytes
  std::string realName;  // the name as the server sent it, for entering a folder whose name was cut
  bool link = false;     // a symbolic link: listed, never entered
};

// Parses one MLSD line (without its line end). false for lines that name no entry (cdir, pdir,
// junk).
bool parseMlsdLine(std::string_view line, FtpListedEntry& out);
// Parses one LIST line. `now` (seconds since 1970) gives the year of unix lines that show a time
// of day instead of a year. false for lines that name no entry.
bool parseListLine(std::string_view line, int64_t now, FtpListedEntry& out);

// Takes a listing as it arrives, in pieces of any size, and keeps the entries of the complete
// lines. A line longer than 64 KiB is dropped whole.
class FtpListingParser {
public:
  FtpListingParser(FtpListingStyle style, int64_t now) : style_(style), now_(now) {}
  void feed(std::string_view bytes);
  // Takes the last line when the listing ended without a line end.
  void finish();
  std::vector<FtpListedEntry>& entries() { return entries_; }

private:
  void takeLine(std::string_view line);

  FtpListingStyle style_;
  int64_t now_;
  std::string partial_;
  bool dropping_ = false;  // inside an over-long line, until its end
  std::vector<FtpListedEntry> entries_;
};

// Seconds since 1970 of a UTC calendar time (proleptic Gregorian); no range checks.
int64_t secondsFromCivil(int year, int month, int day, int hour, int minute, int second);
// The catalogue's 32-bit time: 0 before 1970, else the low 32 bits.
uint32_t catalogueTime(int64_t seconds);
// A stored name cut to at most maxBytes without splitting a UTF-8 sequence or a "|xx" escape.
std::string cutStoredName(std::string stored, size_t maxBytes = kMaxNameBytes);

}  // namespace velmor
