// Ctrl+C for velmor-cli: the first one only raises a flag, which long work (a registration walk,
// a search) polls like the Stop button, so that the volume file is finished as cancelled rather
// than cut off. A second Ctrl+C ends the process as usual.
#pragma once

namespace velmor {

// Installs the SIGINT handler and lowers the flag; call again to re-arm after a handled Ctrl+C.
void installInterruptFlag();
// Whether Ctrl+C was pressed since installInterruptFlag().
bool interruptRequested();

}  // namespace velmor
