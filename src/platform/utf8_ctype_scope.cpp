// Utf8CtypeScope over newlocale/uselocale: only LC_CTYPE changes, the other categories stay.
#include "platform/utf8_ctype_scope.h"

#include <cstring>
#include <langinfo.h>
#include <locale.h>

namespace velmor {

Utf8CtypeScope::Utf8CtypeScope() {
  const char* codeset = nl_langinfo(CODESET);
  if (codeset && std::strcmp(codeset, "UTF-8") == 0) return;
  // Works on a copy, because newlocale takes over the base it is given and the thread's current
  // locale must survive to be restored.
  locale_t base = duplocale(uselocale(static_cast<locale_t>(nullptr)));
  if (base == static_cast<locale_t>(nullptr)) return;
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", base);
  if (utf8 == static_cast<locale_t>(nullptr)) {
    // newlocale leaves the base untouched when it fails, so it is still ours to free.
    freelocale(base);
    return;
  }
  own_ = utf8;
  previous_ = uselocale(utf8);
}

Utf8CtypeScope::~Utf8CtypeScope() {
  if (!own_) return;
  // The thread must leave the locale before it is freed.
  uselocale(static_cast<locale_t>(previous_));
  freelocale(static_cast<locale_t>(own_));
}

}  // namespace velmor
