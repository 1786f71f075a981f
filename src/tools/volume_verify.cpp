// Verification of a volume against its medium through the compare engine.
#include "tools/volume_verify.h"

#include "store/main_doc.h"
#include "store/volume_doc.h"
#include "tools/compare_sources.h"

namespace velmor {

// Update time is examined only without digests: a file whose time moved but whose contents are the
// same then still counts as identical.
CompareOptions verifyOptions(bool byDigest, bool subfolders) {
  CompareOptions options;
  options.subfolders = subfolders;
  options.digest = byDigest;
  options.examineTime = !byDigest;
  options.examineTimeIgnoreIfContentsEqual = false;
  options.examineAttribute = false;
  options.examineAttributeIgnoreIfContentsEqual = false;
  options.listupFolder = false;
  return options;
}

bool verifiesByDigest(const MainDoc& doc, const std::string& volumeNodePath) {
  const NodeLocation where = doc.locate(volumeNodePath);
  // A path outside any volume has no volume file to load, so the answer is false before loadVolume
  // is reached.
  if (where.kind != NodeLocation::InVolume) return false;
  std::unique_ptr<VolumeDoc> volume = loadVolume(where.diskPath);
  return volume->digestType == 1 && volume->deviceType != "local_archive";
}

CompareOutcome verifyVolume(const MainDoc& doc, const std::string& volumeNodePath,
                            const std::string& devicePath, CompareResults& results,
                            CompareSink& sink, VerifyReport& report) {
  report = VerifyReport();
  report.byDigest = verifiesByDigest(doc, volumeNodePath);
  const NodeLocation where = doc.locate(volumeNodePath);
  // The left operand guards the load: only a path inside a volume is loaded for its own option,
  // any other counts as having subfolders.
  const bool subfolders =
      where.kind != NodeLocation::InVolume || loadVolume(where.diskPath)->subFolders != 0;
  CompareSide volume{true, volumeNodePath};
  CompareSide medium{false, devicePath.empty() ? deviceSideFor(doc, volumeNodePath) : devicePath};
  CompareOutcome outcome =
      runCompare(volume, medium, verifyOptions(report.byDigest, subfolders), &doc, results, sink);
  // The count is taken whatever the outcome, so after a run that did not complete the report
  // covers the rows placed until then.
  countVerifyRows(results, report);
  return outcome;
}

// Resets the four counts but leaves byDigest alone, so rows can be counted again without losing
// how they were compared.
void countVerifyRows(const CompareResults& results, VerifyReport& report) {
  report.identical = report.changed = report.missing = report.added = 0;
  for (const CompareRow* row = results.first(); row; row = row->next) {
    switch (row->judgement) {
      case kJudgeIdentical:
        ++report.identical;
        break;
      case kJudgeRightAbsent:
        ++report.missing;
        break;
      case kJudgeLeftAbsent:
        ++report.added;
        break;
      // Every judgement not named above lands here, including one added to the engine later.
      default:
        ++report.changed;
        break;
    }
  }
}

// With 1000, 2, 0 and 5 this gives "1,000 identical, 2 changed, 0 missing, 5 new"; the added count
// is worded as new.
std::string verifyCountsText(const VerifyReport& r) {
  return formatThousands(r.identical) + " identical, " + formatThousands(r.changed) + " changed, " +
         formatThousands(r.missing) + " missing, " + formatThousands(r.added) + " new";
}

}  // namespace velmor
