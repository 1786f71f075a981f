// One compare run: open both sides, then compare folder pairs depth first. Each folder's pair list
// lives only while that folder and its subfolders are compared; the lists of the folders on the
// current path are kept one per depth and reused for the next folder at that depth.
#include "tools/compare_engine.h"

#include <memory>
#include <string>
#include <vector>

#include "register/digest.h"
#include "tools/compare_pairs.h"

namespace velmor {

namespace {

// 0 equal, 1 left smaller (older), 2 left larger (newer).
template <class T>
int8_t orderVerdict(T left, T right) {
  return left == right ? 0 : left < right ? 1 : 2;
}

class CompareRun {
public:
  CompareRun(const CompareOptions& options, CompareResults& results, CompareSink& sink)
      : options_(options), results_(results), sink_(sink) {}

  std::unique_ptr<CompareSource> source[2];
  bool effectiveDigest = false;

  // false when the run was stopped.
  bool compareFolder(size_t depth, const std::string (&relative)[2], const CompareRow* parent);

private:
  PairList& pairsAt(size_t depth) {
    while (levels_.size() <= depth) levels_.push_back(std::make_unique<PairList>());
    return *levels_[depth];
  }
  // Judges one pair and gives its row, or null when Stop ended a content check.
  CompareRow* judge(const PairList& pairs, uint32_t pair, const std::string (&relative)[2],
                    const CompareRow* parent);
  // The content check of an equal-size file pair: true when the contents differ.
  bool contentsDiffer(PairElement (&element)[2], const PairList& pairs,
                      const std::string (&relative)[2]);
  ReadProgress contentProgress() {
    return [this](uint64_t position) {
      sink_.setContentPosition(static_cast<uint32_t>(position));
      return sink_.poll() ? 1 : 0;
    };
  }

  const CompareOptions& options_;
  CompareResults& results_;
  CompareSink& sink_;
  std::vector<std::unique_ptr<PairList>> levels_;
  std::unique_ptr<FileBuffer> buffer_[2];  // made at the first content check, kept for the run
};

bool CompareRun::compareFolder(size_t depth, const std::string (&relative)[2],
                               const CompareRow* parent) {
  sink_.showProgressPath(relative[kLeftSide], {});
  PairList& pairs = pairsAt(depth);
  pairs.clear();
  for (int side = 0; side < 2; ++side) {
    const std::string& folder = relative[side];
    int stopped = source[side]->list(folder, [&](const EntryRecord& entry, bool onDisk) {
      pairs.add(side, entry, onDisk);
      sink_.showProgressPath(folder, entry.name);
      return sink_.poll() ? 1 : 0;
    });
    if (stopped) break;
  }
  if (sink_.poll()) return false;

  // The in-order list belongs to this depth's pair list; deeper folders use their own.
  const std::vector<uint32_t>& order = pairs.inOrder();
  for (uint32_t pair : order) {
    if (sink_.stopRequested()) return false;
    const PairElement& left = pairs.element(pair, kLeftSide);
    const PairElement& right = pairs.element(pair, kRightSide);
    if (!options_.listupFile && !left.isFolder() && !right.isFolder()) {
      sink_.poll();
      continue;
    }
    CompareRow* row = judge(pairs, pair, relative, parent);
    if (!row) return false;
    if (options_.subfolders &&
        ((left.onDisk && right.onDisk) || (left.isFolder() && right.isFolder()))) {
      // Each side goes on with its own name: on a file system that tells letter case apart, the
      // other side's spelling may name nothing.
      std::string below[2];
      for (int side = 0; side < 2; ++side) {
        const PairElement& element = pairs.element(pair, side);
        below[side] = joinNodePath(relative[side], pairs.name(element));
      }
      if (!compareFolder(depth + 1, below, row)) return false;
    }
  }
  return true;
}

bool CompareRun::contentsDiffer(PairElement (&element)[2], const PairList& pairs,
                                const std::string (&relative)[2]) {
  std::string path[2];
  for (int side = 0; side < 2; ++side)
    path[side] = source[side]->filePath(relative[side], pairs.name(element[side]));
  bool device[2] = {!source[kLeftSide]->isDatabase(), !source[kRightSide]->isDatabase()};
  for (int side = 0; side < 2; ++side)
    if (!buffer_[side]) buffer_[side] = std::make_unique<FileBuffer>(kDefaultFileBlock);

  if (device[kLeftSide] && device[kRightSide]) {
    // An archive member has no path: such a pair cannot be shown equal.
    if (path[kLeftSide].empty() || path[kRightSide].empty()) return true;
    return !compareFileContents(path[kLeftSide], path[kRightSide], buffer_[kLeftSide].get(),
                                buffer_[kRightSide].get(), contentProgress());
  }
  if (!effectiveDigest) return false;
  for (int side = 0; side < 2; ++side) {
    if (!device[side]) continue;
    // Preset to the complement of the other side's digest: a file that cannot be read (or an
    // archive member) keeps it and so differs.
    element[side].digest = ~element[1 - side].digest;
    if (!path[side].empty())
      fileDigest(element[side].digest, path[side], buffer_[side].get(), contentProgress());
  }
  return element[kLeftSide].digest != element[kRightSide].digest;
}

CompareRow* CompareRun::judge(const PairList& pairs, uint32_t pair,
                              const std::string (&relative)[2], const CompareRow* parent) {
  PairElement element[2] = {pairs.element(pair, kLeftSide), pairs.element(pair, kRightSide)};
  const PairElement& left = element[kLeftSide];
  const PairElement& right = element[kRightSide];

  int8_t code = kJudgeIdentical;
  if (!left.present) {
    code = kJudgeLeftAbsent;
  } else if (!right.present) {
    code = kJudgeRightAbsent;
  } else {
    if (!left.isFolder() && right.isFolder())
      code = kJudgeLeftNotFolder;
    else if (left.isFolder() && !right.isFolder())
      code = kJudgeRightNotFolder;
    if (left.onDisk != right.onDisk)
      code = right.onDisk ? kJudgeLeftNotFolder : kJudgeRightNotFolder;
  }

  int8_t sizeVerdict = kVerdictNone, timeVerdict = kVerdictNone, attributeVerdict = kVerdictNone;
  if (code == kJudgeIdentical) {
    sizeVerdict = orderVerdict(left.size, right.size);
    timeVerdict =
        orderVerdict(static_cast<int32_t>(left.timeWrite), static_cast<int32_t>(right.timeWrite));
    attributeVerdict = left.attributes != right.attributes ? 1 : 0;
  }

  bool contentsConsidered = false;
  if (code == kJudgeIdentical && options_.digest) {
    contentsConsidered = true;
    if (!left.isFolder() && !right.isFolder() && left.size == right.size) {
      sink_.setContentRange(static_cast<uint32_t>(left.size + 1));
      if (contentsDiffer(element, pairs, relative)) code = kJudgeChecksumDifferent;
      if (sink_.stopRequested()) return nullptr;
    }
  }

  if (code == kJudgeIdentical) {
    bool timeCounts =
        options_.examineTime || (options_.examineTimeIgnoreIfContentsEqual && !contentsConsidered);
    bool attributesCount = options_.examineAttribute ||
                           (options_.examineAttributeIgnoreIfContentsEqual && !contentsConsidered);
    if (sizeVerdict != 0)
      code = kJudgeSizeDifferent;
    else if (timeCounts && timeVerdict != 0)
      code = kJudgeDateDifferent;
    else if (attributesCount && attributeVerdict != 0)
      code = kJudgeAttributeDifferent;
  }

  const PairElement& shown =
      (code == kJudgeLeftAbsent || code == kJudgeLeftNotFolder) ? right : left;
  CompareRow* row = results_.newRow(pairs.name(shown));
  row->parent = parent;
  row->attributes = shown.attributes;
  row->onDisk = shown.onDisk;
  row->judgement = code;
  row->sizeVerdict = sizeVerdict;
  row->timeVerdict = timeVerdict;
  row->attributeVerdict = attributeVerdict;
  uint8_t displayClass = code == kJudgeIdentical     ? kClassIdentical
                         : code == kJudgeLeftAbsent  ? kClassRightSole
                         : code == kJudgeRightAbsent ? kClassLeftSole
                                                     : kClassDifference;
  if (timeVerdict == 2 && options_.listupLeftSoleIncludeNewer) displayClass = kClassLeftSole;
  if (timeVerdict == 1 && options_.listupRightSoleIncludeNewer) displayClass = kClassRightSole;
  row->displayClass = displayClass;

  // A folder pair left out of the lists still heads the rows below it.
  if (!(!options_.listupFolder && left.isFolder() && right.isFolder())) {
    results_.place(row);
    sink_.placeRow(*row);
  }
  return row;
}

}  // namespace

CompareOutcome runCompare(const CompareSide& left, const CompareSide& right,
                          const CompareOptions& options, const MainDoc* doc,
                          CompareResults& results, CompareSink& sink) {
  CompareRun run(options, results, sink);
  const CompareSide* sides[2] = {&left, &right};
  for (int side = 0; side < 2; ++side) {
    run.source[side] = openCompareSource(*sides[side], doc);
    if (!run.source[side]) {
      sink.showInvalidSide();
      return CompareOutcome::InvalidSide;
    }
  }
  // Contents are compared through stored digests only when every database side has them.
  run.effectiveDigest = options.digest;
  for (const CompareSide* side : sides)
    if (side->database && !databaseSideHasDigests(*doc, side->path)) run.effectiveDigest = false;

  const std::string top[2];
  run.compareFolder(0, top, nullptr);
  run.source[kLeftSide].reset();
  run.source[kRightSide].reset();
  bool stopped = sink.stopRequested();
  sink.showStatus(stopped ? kTextStopped : kTextCompleted);
  return stopped ? CompareOutcome::Stopped : CompareOutcome::Completed;
}

}  // namespace velmor
