// The lines of a comparison as velmor-cli prints them (compare, update --changes, verify): one row
// a line, judgement text, size, time and attribute symbols and the path, tab-separated; the folder
// being compared on standard error while it is a terminal; Ctrl+C stops.
#pragma once

#include <string>

#include "tools/compare_engine.h"

namespace velmor::cli {

class CompareLinePrinter : public CompareSink {
public:
  // differencesOnly: rows judged identical are counted but not printed.
  explicit CompareLinePrinter(bool differencesOnly = false);
  ~CompareLinePrinter() override;

  void placeRow(const CompareRow& row) override;
  void showProgressPath(std::string_view folder, std::string_view name) override;
  void showStatus(const char* text) override;
  void showInvalidSide() override;
  void setContentRange(uint32_t) override {}
  void setContentPosition(uint32_t) override {}
  bool stopRequested() const override;

  // Whether any row was not "identical".
  bool different() const { return different_; }

  // The line of one row.
  static std::string lineOf(const CompareRow& row);

protected:
  void drain() override;

private:
  void clearStatus();

  bool differencesOnly_;
  bool terminal_;
  bool drawn_ = false;
  bool different_ = false;
  std::string status_;
};

}  // namespace velmor::cli
