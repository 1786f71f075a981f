// The frame's Print, Print Preview and Print Layout commands: one PrintView per frame, printing the
// tree's selected node.
#pragma once

namespace velmor {

class MainFrame;
class PrintView;

// Hands the three commands to the frame; the PrintView is the frame's child and is returned.
PrintView* installPrintCommands(MainFrame& frame);

}  // namespace velmor
