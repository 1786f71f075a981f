// Buffers of a fixed size whose pages are made present when they are allocated. A buffer that is
// soon used whole (the block cache of the volume reader) would otherwise take one page fault per
// page on first use, which costs far more than mapping the pages in one call.
#pragma once

#include <cstddef>

namespace velmor {

class PresentBuffer {
public:
  PresentBuffer() = default;
  ~PresentBuffer();
  PresentBuffer(const PresentBuffer&) = delete;
  PresentBuffer& operator=(const PresentBuffer&) = delete;

  // Allocates `bytes` (contents undefined), freeing any earlier buffer; false when memory runs
  // out. The memory stays valid until the next allocate or the destructor.
  bool allocate(size_t bytes);
  char* data() const { return data_; }
  size_t size() const { return size_; }

private:
  void release();

  char* data_ = nullptr;
  size_t size_ = 0;
  bool mapped_ = false;
};

}  // namespace velmor
