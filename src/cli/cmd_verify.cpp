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

Status runVerify(Context& context, const std::vector<std::string>& args);
const Command kVerify{"verify", "VOLUME [PATH]", 7, runVerify, ExitStyle::Comparison};
CommandRegistrar registerVerify(kVerify);

// Prints nothing while the comparison runs: the counts come first in the report.
class QuietPrinter : public CompareLinePrinter {
public:
  QuietPrinter() : CompareLinePrinter(true) {}
  void placeRow(const CompareRow&) override {}
};

Status runVerify(Context& context, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  if (!parseArgs(args, {}, 1, 2, parsed, error)) {
    return usageError(kVerify, error);
  }
  std::string node;
  NodeLocation where;
  if (!existingVolume(context, parsed.positional[0], node, where)) return Status::notFound();
  std::string device =
      parsed.positional.size() > 1 ? storedDiskPath(parsed.positional[1]) : std::string();
  if (device.empty()) {
    VolumeDoc volume;
    volume.readHeader(where.diskPath);
    if (isWindowsDevicePath(volume.device)) {
      return usageError(kVerify, windowsDeviceMessage(volume.device));
    }
  }

  CompareResults results;
  QuietPrinter sink;
  VerifyReport report;
  CompareOutcome outcome = verifyVolume(context.doc(), node, device, results, sink, report);
  if (outcome == CompareOutcome::InvalidSide) return Status::sourceUnavailable();
  printLine(report.byDigest ? kTextVerifyByDigest : kTextVerifyBySize);
  printLine(verifyCountsText(report));
  for (const CompareRow* row = results.first(); row; row = row->next)
    if (row->judgement != kJudgeIdentical) printLine(CompareLinePrinter::lineOf(*row));
  if (outcome == CompareOutcome::Stopped) return Status::cancelled();
  return report.allIdentical() ? Status::done() : Status::differs();
}

}  // namespace

}  // namespace velmor::cli
