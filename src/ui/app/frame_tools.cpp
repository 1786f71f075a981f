// Compare, Restore FD and Update Volume, handed to the frame as tool handlers.
#include "ui/app/frame_tools.h"

#include <QPointer>
#include <QStatusBar>
#include <memory>

#include "store/main_doc.h"
#include "ui/app/main_frame.h"
#include "ui/browser/folder_view.h"
#include "ui/browser/main_view.h"
#include "ui/common/command_ids.h"
#include "ui/register/update_volume_dialog.h"
#include "ui/register/volume_restore_dialog.h"
#include "ui/tools/compare_window.h"

namespace velmor {

void installFrameTools(MainFrame& frame) {
  // The window is the frame's child; the pointer empties itself when Close destroys it.
  auto compare = std::make_shared<QPointer<CompareWindow>>();
  // The open window, or a new one joined to the tree.
  auto compareWindow = [&frame, compare]() -> CompareWindow* {
    if (compare->isNull()) {
      *compare = new CompareWindow(frame.document(), &frame);
      QObject::connect(*compare, &CompareWindow::nodeJumpRequested, &frame,
                       [&frame](const QString& nodePath) {
                         frame.treeView()->selectByNodePath(nodePath.toStdString());
                         frame.activateWindow();
                       });
    }
    return *compare;
  };
  frame.setToolHandler(kCmdCompare, [&frame, compareWindow](const std::string& path) {
    CompareWindow::openFor(compareWindow(), frame.document(), &frame, path);
  });
  frame.addCloseGuard([compare] { return !compare->isNull() && (*compare)->isRunning(); });

  frame.setToolHandler(kCmdRestoreFd, [&frame](const std::string& path) {
    // The command has shown how it ended; the menu has nothing more to do with it.
    static_cast<void>(runRestoreCommand(&frame, frame.document().fullPath(path)));
  });

  // Update Volume: the compare window shows the rows of what changed, its status line the summary.
  frame.setToolHandler(kCmdUpdateVolume, [&frame, compareWindow](const std::string& path) {
    UpdateSummary summary;
    QPointer<CompareWindow> shown;
    const Status status = runUpdateVolumeCommand(
        *frame.treeView(), path,
        [&](const std::string& from, const std::string& to) {
          shown = compareWindow();
          shown->compareUpdate(from, to);
        },
        summary);
    if (!status.ok()) {
      if (shown) shown->showUpdateOutcome(path, QString());
      return;
    }
    const QString line = updateSummaryLine(summary);
    if (shown) shown->showUpdateOutcome(path, line);
    frame.statusBar()->showMessage(line);
    frame.currentList()->fill(frame.treeView()->selectedNodePath(), frame.treeView()->isCabinet());
  });
}

}  // namespace velmor
