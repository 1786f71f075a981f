// The one listener slot for catalogue changes.
#include "store/catalogue_events.h"

#include <utility>

namespace velmor {

namespace {

CatalogueListener& listenerSlot() {
  static CatalogueListener listener;
  return listener;
}

}  // namespace

CatalogueListener setCatalogueListener(CatalogueListener listener) {
  return std::exchange(listenerSlot(), std::move(listener));
}

void catalogueChanged(const std::string& path) {
  if (const CatalogueListener& listener = listenerSlot()) listener(path);
}

}  // namespace velmor
