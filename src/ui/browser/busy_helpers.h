// Small helpers of the long operations of the browser panes: the wait cursor and the message drain
// that keeps the window painting while a list fills or the tree expands.
#pragma once

#include <QApplication>
#include <QEventLoop>

#include "platform/drain_throttle.h"

namespace velmor {

// Shows the wait cursor for its lifetime; nests.
class WaitCursor {
public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// Drains the event queue at the points where a drain is due, but only when the throttle's interval
// has passed since the last one (or since the start), so that a long walk is not slowed by it while
// the window still repaints.
class DrainClock {
public:
  DrainClock() { throttle_.restart(); }
  bool due() const { return throttle_.due(); }
  void drain(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents) {
    QCoreApplication::processEvents(flags);
    throttle_.restart();
  }
  // Drains when due; true when it did.
  bool maybeDrain(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents) {
    if (!due()) return false;
    drain(flags);
    return true;
  }

private:
  DrainThrottle throttle_;
};

}  // namespace velmor
