// The one listener slot for catalogue changes, and the count of changes reported.
#include "store/catalogue_events.h"

#include <atomic>
#include <utility>

namespace velmor {

namespace {

CatalogueListener& listenerSlot() {
  static CatalogueListener listener;
  return listener;
}

// Written by whichever thread made a change, read by every engine before it reads.
std::atomic<uint64_t> changeCount{0};

}  // namespace

CatalogueListener setCatalogueListener(CatalogueListener listener) {
  return std::exchange(listenerSlot(), std::move(listener));
}

void catalogueChanged(const std::string& path) {
  changeCount.fetch_add(1, std::memory_order_release);
  if (const CatalogueListener& listener = listenerSlot()) listener(path);
}

uint64_t catalogueChangeCount() { return changeCount.load(std::memory_order_acquire); }

}  // namespace velmor
