// How the program's windows stand on the desktop. Modal dialogs have a title and a close button,
// no minimise or maximise buttons. Tool windows (Find, Compare, Duplicates) first open centred on
// the main window at a size that shows their lists, and are windows of their own: minimising one
// leaves the main window alone.
#pragma once

#include <QRect>
#include <QSize>

class QDialog;
class QHeaderView;
class QWidget;

namespace velmor {

// Call in a modal dialog's constructor, before it is shown.
void setDialogFrame(QDialog* dialog);

// The first placement of a tool window: `wanted` grown to the window's own size hint and kept
// within the screen, centred on `over`'s window (on the screen when there is none).
QRect toolWindowRect(QWidget* window, QSize wanted, const QWidget* over);
// The size a tool window with a list first opens at.
inline constexpr QSize kToolWindowSize{860, 580};

// The width a list column needs to show its header text whole, the sort arrow included.
int headerFitWidth(const QHeaderView* header, int section);
// Widens each shown column narrower than its header text; columns of width 0 stay hidden.
void fitColumnsToHeaders(QHeaderView* header);

// Keeps `window` (a top-level widget with a parent) off its parent's window group: every time it is
// shown, the desktop no longer sees it as a transient of the main window.
void makeStandAlone(QWidget* window);

}  // namespace velmor
