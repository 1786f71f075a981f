// The progress sink: how a registration pass reports to the screen and learns of Cancel. The
// window implements it with the Scanning dialog, velmor-cli with a bar on the terminal. The pass
// sets the texts and bars freely (cheap setters) and asks cancelPoll() at each point where the
// window may repaint; the sink hands that on to drain() at most every 30 ms, so that a walk of a
// million entries is not slowed by repainting while Cancel still answers at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drain_throttle.h"

namespace velmor {

// A path a writing walk could not read and left out; the registration still completes.
struct SkippedPath {
  std::string path;    // full path in stored form
  std::string reason;  // one of the kMsgSkipped texts (source_messages.h), in the program's English
  std::string detail;  // the system's reason ("Permission denied") or the archiver's; may be empty
};

class ProgressSink {
public:
  virtual ~ProgressSink() = default;

  // "STEP 1" (counting), "STEP 2" (writing entries), "STEP 3" (floppy image).
  virtual void setStepLabel(std::string_view label) = 0;
  // The path being listed, or the text of the current step; may be called for every entry.
  virtual void setPathLine(std::string_view text) = 0;
  // The main bar, 0 to 100; the sink also refreshes the percentage label (percentText).
  virtual void setMainPosition(int position) = 0;
  // The per-file bar: shown only while file digests are computed.
  virtual void showFileBar(bool show) = 0;
  virtual void setFileRange(uint32_t upper) = 0;
  virtual void setFilePosition(uint32_t position) = 0;

  // Lets the screen catch up when 30 ms or more have passed since the last drain, then answers
  // whether Cancel was pressed (and clears it, like the dialog's takeCancel).
  bool cancelPoll() {
    if (throttle_.take()) drain();
    return takeCancel();
  }

  // Notes a skipped path; the window and velmor-cli show the list when the run has ended. Only
  // the first kKeptSkipped are kept, every one is counted.
  void pathSkipped(std::string path, std::string_view reason, std::string detail) {
    ++skippedCount_;
    if (skipped_.size() < kKeptSkipped)
      skipped_.push_back({std::move(path), std::string(reason), std::move(detail)});
  }
  const std::vector<SkippedPath>& skippedPaths() const { return skipped_; }
  size_t skippedCount() const { return skippedCount_; }
  static constexpr size_t kKeptSkipped = 10000;

protected:
  // Processes pending screen events (repaint, the Cancel button).
  virtual void drain() = 0;
  // Whether Cancel was requested since the last call; clears the request.
  virtual bool takeCancel() = 0;

private:
  DrainThrottle throttle_;
  std::vector<SkippedPath> skipped_;
  size_t skippedCount_ = 0;
};

// A sink that shows nothing and never cancels (registrations without a screen).
class SilentProgressSink : public ProgressSink {
public:
  void setStepLabel(std::string_view) override {}
  void setPathLine(std::string_view) override {}
  void setMainPosition(int) override {}
  void showFileBar(bool) override {}
  void setFileRange(uint32_t) override {}
  void setFilePosition(uint32_t) override {}

protected:
  void drain() override {}
  bool takeCancel() override { return false; }
};

// The percentage label for a main-bar position on a lower..upper bar: empty for 0, "37%" for 37,
// "100%" for 100, and positions past 100 wrap ("30%" for 130).
std::string percentText(int position, int lower = 0, int upper = 100);

}  // namespace velmor
