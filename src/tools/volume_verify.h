// Verify: a volume against its medium, file by file. By contents where the volume keeps digests
// (every file on the medium is read again and its CRC-32 compared with the stored one), else by
// size and update time. The comparison is the compare engine's; this counts its rows.
#pragma once

#include <cstdint>
#include <string>

#include "tools/compare_engine.h"

namespace velmor {

class MainDoc;

struct VerifyReport {
  bool byDigest = false;  // contents compared; else size and update time
  uint32_t identical = 0, changed = 0, missing = 0, added = 0;

  bool allIdentical() const { return changed == 0 && missing == 0 && added == 0; }
};

// The judgement rules of a verification: contents (byDigest) or size and update time; attributes
// and folders' own times never count, and folder pairs are not listed, only what lies in them.
// subfolders: the volume's own option (a volume registered without them lists no deeper entries).
CompareOptions verifyOptions(bool byDigest, bool subfolders);

// Whether the volume at volumeNodePath can be verified by contents: registered with digests, and
// not an archive file (whose members have none).
bool verifiesByDigest(const MainDoc& doc, const std::string& volumeNodePath);

// Compares the volume (left) with the medium at devicePath (right, stored form; empty: the device
// it was registered from). Rows go to the sink as they are judged and stay in results; the report
// counts them. InvalidSide when the medium cannot be read.
CompareOutcome verifyVolume(const MainDoc& doc, const std::string& volumeNodePath,
                            const std::string& devicePath, CompareResults& results,
                            CompareSink& sink, VerifyReport& report);

// Counts the placed rows of a verification: "identical", changed, "right absen" (missing on the
// medium) and "left absent" (new on the medium).
void countVerifyRows(const CompareResults& results, VerifyReport& report);

// The report's first line and its count line, in English.
inline constexpr char kTextVerifyByDigest[] = "Verified by contents (CRC-32 digests).";
inline constexpr char kTextVerifyBySize[] =
    "This volume has no digests: verified by size and update time.";
std::string verifyCountsText(const VerifyReport& report);

}  // namespace velmor
