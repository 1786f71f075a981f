// Compare and Restore FD, handed to the frame as tool handlers.
#include "ui/app/frame_tools.h"

#include <QPointer>
#include <memory>

#include "store/main_doc.h"
#include "ui/app/main_frame.h"
#include "ui/browser/main_view.h"
#include "ui/common/command_ids.h"
#include "ui/register/volume_restore_dialog.h"
#include "ui/tools/compare_window.h"

namespace velmor {

void installFrameTools(MainFrame& frame) {
  // The window is the frame's child; the pointer empties itself when Close destroys it.
  auto compare = std::make_shared<QPointer<CompareWindow>>();
  frame.setToolHandler(kCmdCompare, [&frame, compare](const std::string& path) {
    CompareWindow* before = *compare;
    CompareWindow* window = CompareWindow::openFor(before, frame.document(), &frame, path);
    if (window != before) {
      *compare = window;
      QObject::connect(window, &CompareWindow::nodeJumpRequested, &frame, [&frame](const QString& nodePath) {
        frame.treeView()->selectByNodePath(nodePath.toStdString());
        frame.activateWindow();
      });
    }
  });
  frame.addCloseGuard([compare] { return !compare->isNull() && (*compare)->isRunning(); });

  frame.setToolHandler(kCmdRestoreFd, [&frame](const std::string& path) {
    runRestoreCommand(&frame, frame.document().fullPath(path));
  });
}

}  // namespace velmor
