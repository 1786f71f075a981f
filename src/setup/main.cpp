// setup: starts the installers that lie beside it and ends at once. Its command line is ignored.
#include "launcher.h"

int main() { return setup::runLauncher(setup::launcherFolder()); }
