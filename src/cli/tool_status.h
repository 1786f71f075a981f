// The status line of velmor-cli's search and export: the node path being walked (and the share
// done, when known) on standard error while it is a terminal, nothing otherwise. Ctrl+C asks the
// walk to stop as the window's Stop button does.
#pragma once

#include <string>
#include <string_view>

namespace velmor::cli {

class ToolStatus {
public:
  // Arms the Ctrl+C flag; the line is drawn only when standard error is a terminal.
  ToolStatus();
  // Clears the line.
  ~ToolStatus();
  ToolStatus(const ToolStatus&) = delete;
  ToolStatus& operator=(const ToolStatus&) = delete;

  // Redraws the line with the node path (stored form) and a percentage (negative: none).
  void show(std::string_view nodePath, int percent = -1);
  // Whether Ctrl+C was pressed.
  bool interrupted() const;

private:
  bool terminal_ = false;
  bool drawn_ = false;
  std::string line_;
};

}  // namespace velmor::cli
