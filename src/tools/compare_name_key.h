// The order key of a name for pairing entries of two folders. Pairing and its order go by the real
// name, compared like compareNoCase: letter case folded, UTF-8 code points in order, invalid bytes
// after every character. The key turns that comparison into a plain byte comparison, so that the
// pair list compares each name with memcmp instead of decoding it again at every step.
#pragma once

#include <string>
#include <string_view>

namespace velmor {

// Appends the key of a name in stored form to `out`. For any two names a and b,
// compareNameKeys(key(a), key(b)) has the sign of compareNoCase(toRealName(a), toRealName(b)), and
// the keys are equal exactly when the names are equal without regard to case.
void appendNameKey(std::string& out, std::string_view storedName);

inline int compareNameKeys(std::string_view a, std::string_view b) { return a.compare(b); }

}  // namespace velmor
