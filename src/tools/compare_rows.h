// The result rows of a comparison: one row per judged pair, with its judgement, the three detail
// verdicts and its display class, kept for the whole run and released together. Rows are small
// records carved from large blocks; a row knows the row of its enclosing folder pair, which gives
// its path without storing it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <string>
#include <string_view>

namespace velmor {

enum CompareJudgement : int8_t {
  kJudgeIdentical = 0,
  kJudgeLeftAbsent = 1,      // only on the right
  kJudgeRightAbsent = 2,     // only on the left
  kJudgeLeftNotFolder = 3,   // the right is a folder (or the disk entry), the left is not
  kJudgeRightNotFolder = 4,  // the left is a folder (or the disk entry), the right is not
  kJudgeChecksumDifferent = 5,
  kJudgeSizeDifferent = 6,
  kJudgeDateDifferent = 7,
  kJudgeAttributeDifferent = 8,
};

constexpr int8_t kVerdictNone = -1;  // not judged: shown as empty text
// Size and time verdicts: 0 equal, 1 left smaller / older, 2 left larger / newer.
// Attribute verdict: 0 equal, 1 different.

// Display classes: which of the eight result lists hold a row. List k holds the rows whose class is
// 0 or shares a bit with k (1 identical shown, 2 right sole shown, 4 left sole shown).
enum CompareClass : uint8_t {
  kClassDifference = 0,
  kClassIdentical = 1,
  kClassRightSole = 2,
  kClassLeftSole = 4,
};

inline bool rowInList(uint8_t displayClass, int list) {
  return displayClass == kClassDifference || (displayClass & list) != 0;
}

// The texts of the judgements and verdicts, in the program's English words (the window translates
// them, velmor-cli prints them).
const char* judgementText(int judgement);
const char* sizeVerdictText(int verdict);
const char* timeVerdictText(int verdict);
const char* attributeVerdictText(int verdict);

inline constexpr char kTextCompleted[] = "Completed";  // 20003
inline constexpr char kTextStopped[] = "Stopped";      // 20004
inline constexpr char kTextInvalidSide[] =
    "The left or right path yu specified is invalid.";  // 20055

struct CompareRow {
  CompareRow* next = nullptr;          // chain of the placed rows, in placing order
  const CompareRow* parent = nullptr;  // row of the enclosing folder pair; none at the top
  std::string_view name;               // the shown element's stored name, kept in the row memory
  uint32_t attributes = 0;             // the shown element's, for its icon
  bool onDisk = false;                 // the shown element is a cabinet or a volume file
  int8_t judgement = kJudgeIdentical;
  int8_t sizeVerdict = kVerdictNone;
  int8_t timeVerdict = kVerdictNone;
  int8_t attributeVerdict = kVerdictNone;
  uint8_t displayClass = kClassIdentical;
};

// Owns the rows of one run. The caller keeps it (and so every row) alive until it clears it or
// starts the next run.
class CompareResults {
public:
  CompareResults();
  CompareResults(const CompareResults&) = delete;
  CompareResults& operator=(const CompareResults&) = delete;

  // A new row holding a copy of name, not yet placed.
  CompareRow* newRow(std::string_view name);
  // Appends a row to the chain of placed rows.
  void place(CompareRow* row);
  // Releases every row at once.
  void clear();

  const CompareRow* first() const { return head_; }
  size_t placedCount() const { return placed_; }

  // The "file path" of a row: the names of its ancestors from the top down and its own name,
  // joined by "\" (stored form).
  static std::string pathOf(const CompareRow& row);

private:
  std::pmr::monotonic_buffer_resource memory_;
  CompareRow* head_ = nullptr;
  CompareRow* tail_ = nullptr;
  size_t placed_ = 0;
};

}  // namespace velmor
