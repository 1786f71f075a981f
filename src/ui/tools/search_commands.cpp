// Find and Export handed to the frame as tool handlers: Jump selects the hit in the tree and the
// list, and a run raises the frame's busy count so that the main window does not close under it.
#include "ui/tools/search_commands.h"

#include <QPointer>
#include <memory>

#include "store/main_doc.h"
#include "ui/app/main_frame.h"
#include "ui/browser/main_view.h"
#include "ui/common/command_ids.h"
#include "ui/tools/duplicates_window.h"
#include "ui/tools/export_dialog.h"
#include "ui/tools/find_window.h"

namespace velmor {

void installSearchCommands(MainFrame& frame) {
  // One Find window for the frame; the pointer empties itself when Close destroys it.
  auto find = std::make_shared<QPointer<FindWindow>>();
  frame.setToolHandler(kCmdFind, [&frame, find](const std::string& path) {
    FindWindow* before = *find;
    FindWindow* window = FindWindow::openFor(before, frame.document(), &frame, path);
    if (window == before) return;
    *find = window;
    QObject::connect(window, &FindWindow::nodeJumpRequested, &frame, [&frame](const QString& nodePath) {
      frame.treeView()->selectByNodePath(nodePath.toStdString());
      frame.activateWindow();
    });
    QObject::connect(window, &FindWindow::busyChanged, &frame, [&frame](int delta) { frame.addBusy(delta); });
  });

  // One Duplicates window too, opened at the current node; Jump as in the Find window.
  auto duplicates = std::make_shared<QPointer<DuplicatesWindow>>();
  frame.setToolHandler(kCmdDuplicates, [&frame, duplicates](const std::string& path) {
    DuplicatesWindow* before = *duplicates;
    DuplicatesWindow* window = DuplicatesWindow::openFor(before, frame.document(), &frame, path);
    if (window == before) return;
    *duplicates = window;
    QObject::connect(window, &DuplicatesWindow::nodeJumpRequested, &frame, [&frame](const QString& nodePath) {
      frame.treeView()->selectByNodePath(nodePath.toStdString());
      frame.activateWindow();
    });
    QObject::connect(window, &DuplicatesWindow::busyChanged, &frame, [&frame](int delta) { frame.addBusy(delta); });
  });

  frame.setToolHandler(kCmdExport, [&frame](const std::string& path) {
    ExportDialog dialog(frame.document(), path, &frame);
    QObject::connect(&dialog, &ExportDialog::busyChanged, &frame, [&frame](int delta) { frame.addBusy(delta); });
    dialog.exec();
  });
}

}  // namespace velmor
