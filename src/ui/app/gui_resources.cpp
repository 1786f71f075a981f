#include "ui/app/gui_resources.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE cannot be used inside a namespace.
static void initEmbeddedResources() {
  Q_INIT_RESOURCE(velmor_icons);
  Q_INIT_RESOURCE(velmor_translations);
}

namespace velmor {

void initGuiResources() { initEmbeddedResources(); }

}  // namespace velmor
