// How the registration windows join the main window: New One Register (the menu command and the
// tree's and volume list's requests), Import and Archiver DLLs, and the registration of a job
// file's "disk_new" and "disk_update".
#pragma once

namespace velmor {

class MainFrame;

// Installs the three commands on the frame and the job registration for the program. The frame must
// outlive its commands (they are its own handlers).
void installRegisterCommands(MainFrame& frame);

}  // namespace velmor
