// The percentage label rule shared by the Scanning dialog and the terminal bar.
#include "register/progress_sink.h"

namespace velmor {

std::string percentText(int position, int lower, int upper) {
  if (upper == lower) return std::string();
  int q = static_cast<int>((static_cast<int64_t>(position) - lower) * 100 / (upper - lower));
  if (q != 100) q %= 100;
  if (q == 0) return std::string();
  return std::to_string(q) + "%";
}

}  // namespace velmor
