// Small helpers of the long operations of the browser panes: the wait cursor and the message drain
// that keeps the window painting while a list fills or the tree expands.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>

namespace velmor {

// Shows the wait cursor for its lifetime; nests.
class WaitCursor {
public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// Drains the event queue at the points where a drain is due, but only when 30 ms or more have
// passed since the last one, so that a long walk is not slowed by it while the window still
// repaints.
class DrainClock {
public:
  DrainClock() { timer_.start(); }
  bool due() const { return timer_.elapsed() >= 30; }
  void drain(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents) {
    QCoreApplication::processEvents(flags);
    timer_.restart();
  }
  // Drains when due; true when it did.
  bool maybeDrain(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents) {
    if (!due()) return false;
    drain(flags);
    return true;
  }

private:
  QElapsedTimer timer_;
};

}  // namespace velmor
