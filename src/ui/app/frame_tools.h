// The tool windows the main window opens itself: the compare window and the floppy restore. Other
// subsystems install theirs the same way, through MainFrame::setToolHandler.
#pragma once

namespace velmor {

class MainFrame;

// Wires "&Compare..." (one compare window per frame, preset with the volume's device; while it
// compares the frame refuses to close) and "&Restore FD..." (the restore of the volume at the
// frame's current path). The frame must outlive nothing here: the handlers live in the frame.
void installFrameTools(MainFrame& frame);

}  // namespace velmor
