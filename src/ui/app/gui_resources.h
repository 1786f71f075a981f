// The pictures and translations embedded in velmor_gui. A static library's resources are only
// linked when something names them, so the program and the widget tests call this once before any
// window.
#pragma once

namespace velmor {

void initGuiResources();

}  // namespace velmor
