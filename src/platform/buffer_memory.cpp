// PresentBuffer on Linux: an anonymous private mapping with MAP_POPULATE; plain heap memory when
// the mapping is refused.
#include "platform/buffer_memory.h"

#include <sys/mman.h>

#include <new>

namespace velmor {

PresentBuffer::~PresentBuffer() { release(); }

void PresentBuffer::release() {
  if (!data_) return;
  if (mapped_)
    munmap(data_, size_);
  else
    delete[] data_;
  data_ = nullptr;
  size_ = 0;
  mapped_ = false;
}

bool PresentBuffer::allocate(size_t bytes) {
  release();
  if (bytes == 0) return true;
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE,
                 -1, 0);
  if (p != MAP_FAILED) {
    data_ = static_cast<char*>(p);
    mapped_ = true;
  } else {
    data_ = new (std::nothrow) char[bytes];
    if (!data_) return false;
  }
  size_ = bytes;
  return true;
}

}  // namespace velmor
