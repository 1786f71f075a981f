// velmor-cli verify: a volume against its medium (by default the device it was registered from).
// Prints how it was verified, the counts of identical, changed, missing and new files, then the
// rows that differ as velmor-cli compare prints them. Exits 0 when all are identical, 1 when
// anything differs, 2 when the medium cannot be read.
#include "cli/cli.h"
#include "cli/compare_lines.h"
#include "store/volume_doc.h"
#include "store/windows_volume.h"
#include "tools/volume_verify.h"

namespace velmor::cli {

namespace {

constexpr int kExitIdentical = 0;
constexpr int kExitDiffers = 1;
constexpr int kExitUnreadable = 2;

int runVerify(Context& context, const std::vector<std::string>& args);
const Command kVerify{"verify", "VOLUME [PATH]", 7, runVerify};
CommandRegistrar registerVerify(kVerify);

// Prints nothing while the comparison runs: the counts come first in the report.
class QuietPrinter : public CompareLinePrinter {
public:
  QuietPrinter() : CompareLinePrinter(true) {}
  void placeRow(const CompareRow&) override {}
};

int runVerify(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args, {}, 1, 2, parsed, error)) {
    usageError(kVerify, error);
    return kExitUnreadable;
  }
  std::string node;
  NodeLocation where;
  if (!existingVolume(context, parsed.positional[0], node, where)) return kExitUnreadable;
  std::string device =
      parsed.positional.size() > 1 ? storedDiskPath(parsed.positional[1]) : std::string();
  if (device.empty()) {
    VolumeDoc volume;
    volume.readHeader(where.diskPath);
    if (isWindowsDevicePath(volume.device)) {
      usageError(kVerify, windowsDeviceMessage(volume.device));
      return kExitUnreadable;
    }
  }

  CompareResults results;
  QuietPrinter sink;
  VerifyReport report;
  CompareOutcome outcome = verifyVolume(context.doc(), node, device, results, sink, report);
  if (outcome == CompareOutcome::InvalidSide) return kExitUnreadable;
  printLine(report.byDigest ? kTextVerifyByDigest : kTextVerifyBySize);
  printLine(verifyCountsText(report));
  for (const CompareRow* row = results.first(); row; row = row->next)
    if (row->judgement != kJudgeIdentical) printLine(CompareLinePrinter::lineOf(*row));
  if (outcome == CompareOutcome::Stopped) return kExitDiffers;
  return report.allIdentical() ? kExitIdentical : kExitDiffers;
}

}  // namespace

}  // namespace velmor::cli
