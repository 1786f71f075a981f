// The compare engine: tells whether two folder trees match, for instance a registered volume and
// its medium, or two volumes. Entries of one folder are paired by name (compare_pairs.h); each pair
// gets a judgement and three verdicts; folders present on both sides are compared in turn, depth
// first, so the rows come in pre-order. Rows go to a result sink (the compare window, velmor-cli).
#pragma once

#include <cstdint>
#include <string_view>

#include "app/engine_options.h"
#include "platform/drain_throttle.h"
#include "tools/compare_rows.h"
#include "tools/compare_sources.h"

namespace velmor {

class MainDoc;

// How a run reports to the screen. The engine calls the setters freely (for every entry) and poll()
// at each point where the window may repaint; poll() hands on to drain() at most every 30 ms.
class CompareSink {
public:
  virtual ~CompareSink() = default;

  // A row is ready and belongs in the result lists of its display class. The row lives in the
  // run's CompareResults.
  virtual void placeRow(const CompareRow& row) = 0;
  // The status line while listing: the folder being compared (stored names joined by "\") and the
  // entry just listed (empty before the first). Called for every entry: keep it cheap.
  virtual void showProgressPath(std::string_view folder, std::string_view name) = 0;
  // The status line at the end: kTextCompleted or kTextStopped.
  virtual void showStatus(const char* text) = 0;
  // Message 20055 (kTextInvalidSide) with the error icon; the run does not start.
  virtual void showInvalidSide() = 0;
  // The bar of the file being compared by contents.
  virtual void setContentRange(uint32_t upper) = 0;
  virtual void setContentPosition(uint32_t position) = 0;
  // The stop flag (Stop, closing the window, Ctrl+C). Cheap; asked before every pair.
  virtual bool stopRequested() const = 0;

  // Lets the screen catch up when 30 ms or more have passed since the last time, then answers the
  // stop flag.
  bool poll() {
    if (throttle_.take()) drain();
    return stopRequested();
  }

protected:
  // Processes pending screen events (repaint, Stop, the show filters).
  virtual void drain() = 0;

private:
  DrainThrottle throttle_;
};

enum class CompareOutcome { Completed, Stopped, InvalidSide };

// Compares left with right. `doc` is the open database for database sides (may be null when no
// side is one); `results` receives the rows and must outlive their use (clear it before a new run
// if the old rows are no longer wanted). The sink shows the end ("Completed", "Stopped") or the
// invalid-side message itself.
CompareOutcome runCompare(const CompareSide& left, const CompareSide& right,
                          const CompareOptions& options, const MainDoc* doc,
                          CompareResults& results, CompareSink& sink);

}  // namespace velmor
