// A result sink for compare tests: keeps every placed row as one line of text and lets a test act
// at the points where the window would repaint.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tools/compare_engine.h"

namespace velmor::test {

class CompareRecorder : public CompareSink {
public:
  // "path<TAB>judgement<TAB>size<TAB>time<TAB>attribute<TAB>class" per placed row, in placing
  // order.
  std::vector<std::string> rows;
  std::string status;
  bool invalidSide = false;
  bool stop = false;
  uint32_t contentRange = 0;
  uint32_t lastContentPosition = 0;
  std::function<void(uint32_t position)> onContentPosition;

  void placeRow(const CompareRow& row) override { rows.push_back(line(row)); }
  void showProgressPath(std::string_view, std::string_view) override {}
  void showStatus(const char* text) override { status = text; }
  void showInvalidSide() override { invalidSide = true; }
  void setContentRange(uint32_t upper) override { contentRange = upper; }
  void setContentPosition(uint32_t position) override {
    lastContentPosition = position;
    if (onContentPosition) onContentPosition(position);
  }
  bool stopRequested() const override { return stop; }

  static std::string line(const CompareRow& row) {
    return CompareResults::pathOf(row) + "\t" + judgementText(row.judgement) + "\t" +
           sizeVerdictText(row.sizeVerdict) + "\t" + timeVerdictText(row.timeVerdict) + "\t" +
           attributeVerdictText(row.attributeVerdict) + "\t" + std::to_string(row.displayClass);
  }
  std::vector<std::string> sortedRows() const {
    std::vector<std::string> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  }

protected:
  void drain() override {}
};

}  // namespace velmor::test
