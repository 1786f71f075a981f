// Print, Print Preview and Print Layout as tool handlers of the frame.
#include "ui/print/print_commands.h"

#include "ui/app/main_frame.h"
#include "ui/browser/main_view.h"
#include "ui/common/command_ids.h"
#include "ui/print/print_view.h"

namespace velmor {

PrintView* installPrintCommands(MainFrame& frame) {
  auto* view = new PrintView(frame.document(), &frame);
  view->setObjectName("printView");
  // A listing is printed for the tree's selected node, whichever pane is active.
  frame.setToolHandler(kCmdPrint, [&frame, view](const std::string&) {
    view->printCommand(frame.treeView()->selectedNodePath());
  });
  frame.setToolHandler(kCmdPrintPreview, [&frame, view](const std::string&) {
    view->previewCommand(frame.treeView()->selectedNodePath());
  });
  frame.setToolHandler(kCmdPrintLayout, [view](const std::string&) { view->layoutCommand(); });
  return view;
}

}  // namespace velmor
