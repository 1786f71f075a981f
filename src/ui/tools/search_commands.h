// Find, Duplicates and Export on the main window: the frame's "Find..." (Ctrl+F), "Duplicates..."
// and "Export CSV,TEXT" open the Find window, the Duplicates window and the Export dialog for the
// frame's current path.
#pragma once

namespace velmor {

class MainFrame;

// Hands the three commands to the frame; frame must outlive what it opens (the windows are its
// children).
void installSearchCommands(MainFrame& frame);

}  // namespace velmor
