// Result rows in blocks of 2,000,000 bytes: a row is a fixed header followed by its name.
#include "tools/compare_rows.h"

#include <cstring>
#include <new>

namespace velmor {

namespace {

// Keeps result rows in one growing memory area and gives the display texts for judgement and
// verdict codes. A row from newRow stays outside the chain until place links it. clear drops rows
// and chain together, so no row pointer may be used after it. pathOf follows parent links, so the
// ancestor rows must still be alive.
constexpr size_t kRowBlockBytes = 2000000;

}  // namespace

const char* judgementText(int judgement) {
  switch (judgement) {
    case kJudgeIdentical:
      return "identical";
    case kJudgeLeftAbsent:
      return "left absent";
    case kJudgeRightAbsent:
      return "right absen";
    case kJudgeLeftNotFolder:
      return "left not folder";
    case kJudgeRightNotFolder:
      return "right not folder";
    case kJudgeChecksumDifferent:
      return "check sum different";
    case kJudgeSizeDifferent:
      return "size different";
    case kJudgeDateDifferent:
      return "date different";
    case kJudgeAttributeDifferent:
      return "attribute different";
  }
  return "";
}

const char* sizeVerdictText(int verdict) {
  switch (verdict) {
    case 0:
      return "=";
    case 1:
      return "<";
    case 2:
      return ">";
  }
  // kVerdictNone (-1) ends here, so an unjudged detail shows as empty text.
  return "";
}

const char* timeVerdictText(int verdict) { return sizeVerdictText(verdict); }

const char* attributeVerdictText(int verdict) {
  switch (verdict) {
    case 0:
      return "=";
    case 1:
      return "#";
  }
  return "";
}

CompareResults::CompareResults() : memory_(kRowBlockBytes) {}

CompareRow* CompareResults::newRow(std::string_view name) {
  void* place = memory_.allocate(sizeof(CompareRow) + name.size(), alignof(CompareRow));
  CompareRow* row = new (place) CompareRow;
  char* text = reinterpret_cast<char*>(row + 1);
  // An empty view may hold a null pointer, which memcpy must not get even for zero bytes.
  if (!name.empty()) std::memcpy(text, name.data(), name.size());
  row->name = std::string_view(text, name.size());
  return row;
}

void CompareResults::place(CompareRow* row) {
  // Each row is placed once: placing the tail again would link it to itself.
  row->next = nullptr;
  if (tail_)
    tail_->next = row;
  else
    head_ = row;
  tail_ = row;
  ++placed_;
}

void CompareResults::clear() {
  memory_.release();
  head_ = tail_ = nullptr;
  placed_ = 0;
}

std::string CompareResults::pathOf(const CompareRow& row) {
  size_t length = 0;
  for (const CompareRow* at = &row; at; at = at->parent) length += at->name.size() + 1;
  // Written from the row up to the top, right to left.
  std::string path(length > 0 ? length - 1 : 0, '\\');
  // For "a" holding "b", length is 4 and path starts as three separators: "b" lands at 2, end
  // steps to 1, "a" lands at 0.
  size_t end = path.size();
  for (const CompareRow* at = &row; at; at = at->parent) {
    end -= at->name.size();
    path.replace(end, at->name.size(), at->name);
    if (end > 0) --end;  // the separator before it stays
  }
  return path;
}

}  // namespace velmor
