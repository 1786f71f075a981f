// Find and Export handed to the frame as tool handlers: Jump selects the hit in the tree and the
// list, and a run raises the frame's busy count so that the main window does not close under it.
// The frame also keeps the search index current: once an edit has returned to the event loop (no
// dialog open, nothing running), the index of what it changed is brought up to date.
#include "ui/tools/search_commands.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "store/main_doc.h"
#include "tools/index_keeper.h"
#include "ui/app/main_frame.h"
#include "ui/browser/main_view.h"
#include "ui/common/command_ids.h"
#include "ui/tools/duplicates_window.h"
#include "ui/tools/export_dialog.h"
#include "ui/tools/find_window.h"

namespace velmor {

namespace {

// The frame's IndexKeeper, living as long as the frame.
class IndexUpkeep : public QObject {
public:
  explicit IndexUpkeep(MainFrame& frame)
      : QObject(&frame), frame_(frame), keeper_(frame.document()) {
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &IndexUpkeep::flush);
    keeper_.setChangeHandler([this] { timer_.start(0); });
  }

private:
  void flush() {
    // A registration or a transfer still running in a dialog would be indexed half done.
    if (frame_.busyCount() > 0 || QApplication::activeModalWidget()) {
      timer_.start(300);
      return;
    }
    keeper_.flush();
  }

  MainFrame& frame_;
  IndexKeeper keeper_;
  QTimer timer_;
};

}  // namespace

void installSearchCommands(MainFrame& frame) {
  new IndexUpkeep(frame);

  // One Find window for the frame; the pointer empties itself when Close destroys it.
  auto find = std::make_shared<QPointer<FindWindow>>();
  frame.setToolHandler(kCmdFind, [&frame, find](const std::string& path) {
    FindWindow* before = *find;
    FindWindow* window = FindWindow::openFor(before, frame.document(), &frame, path);
    if (window == before) return;
    *find = window;
    QObject::connect(window, &FindWindow::nodeJumpRequested, &frame,
                     [&frame](const QString& nodePath) {
                       frame.treeView()->selectByNodePath(nodePath.toStdString());
                       frame.activateWindow();
                     });
    QObject::connect(window, &FindWindow::busyChanged, &frame,
                     [&frame](int delta) { frame.addBusy(delta); });
  });

  // One Duplicates window too, opened at the current node; Jump as in the Find window.
  auto duplicates = std::make_shared<QPointer<DuplicatesWindow>>();
  frame.setToolHandler(kCmdDuplicates, [&frame, duplicates](const std::string& path) {
    DuplicatesWindow* before = *duplicates;
    DuplicatesWindow* window = DuplicatesWindow::openFor(before, frame.document(), &frame, path);
    if (window == before) return;
    *duplicates = window;
    QObject::connect(window, &DuplicatesWindow::nodeJumpRequested, &frame,
                     [&frame](const QString& nodePath) {
                       frame.treeView()->selectByNodePath(nodePath.toStdString());
                       frame.activateWindow();
                     });
    QObject::connect(window, &DuplicatesWindow::busyChanged, &frame,
                     [&frame](int delta) { frame.addBusy(delta); });
  });

  frame.setToolHandler(kCmdExport, [&frame](const std::string& path) {
    ExportDialog dialog(frame.document(), path, &frame);
    QObject::connect(&dialog, &ExportDialog::busyChanged, &frame,
                     [&frame](int delta) { frame.addBusy(delta); });
    dialog.exec();
  });
}

}  // namespace velmor
