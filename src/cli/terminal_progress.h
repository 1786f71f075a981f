// The progress sink of velmor-cli: one status line on standard error while it is a terminal
// (step, percentage, the per-file share while digests are computed, the path), nothing
// otherwise. Ctrl+C cancels the pass as the Cancel button does.
#pragma once

#include <string>

#include "register/progress_sink.h"

namespace velmor::cli {

class TerminalProgress : public ProgressSink {
public:
  // Arms the Ctrl+C flag; the line is drawn only when standard error is a terminal.
  TerminalProgress();
  // Clears the status line.
  ~TerminalProgress() override;

  void setStepLabel(std::string_view label) override { step_.assign(label); }
  void setPathLine(std::string_view text) override {
    if (shown_) path_.assign(text);
  }
  void setMainPosition(int position) override { position_ = position; }
  void showFileBar(bool show) override { fileBar_ = show; }
  void setFileRange(uint32_t upper) override { fileUpper_ = upper; }
  void setFilePosition(uint32_t position) override { filePosition_ = position; }

protected:
  void drain() override;
  bool takeCancel() override;

private:
  bool shown_ = false;
  bool drawn_ = false;
  std::string step_;
  std::string path_;  // stored form
  int position_ = -1;
  bool fileBar_ = false;
  uint32_t fileUpper_ = 0, filePosition_ = 0;
  std::string line_;
};

}  // namespace velmor::cli
