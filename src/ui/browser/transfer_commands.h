// Node transfer in the main window: cut, copy, paste and dragging for the frame's tree and lists.
#pragma once

namespace velmor {

class MainFrame;
class NodeTransfer;

// Creates the frame's NodeTransfer (its child, object name "nodeTransfer"); files pasted or dropped
// from the desktop on a cabinet open New One Register, once per path.
NodeTransfer* installTransferCommands(MainFrame& frame);

}  // namespace velmor
