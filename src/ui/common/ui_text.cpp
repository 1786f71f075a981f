/*
 * Bridges the std::string name conversions to QString, as UTF-8 both ways, and reduces the
 * start-up language to yes or no.
 */
#include "ui/common/ui_text.h"

#include "app/startup.h"
#include "platform/text.h"

namespace velmor {

bool uiJapanese() { return uiLanguage() == UiLanguage::Japanese; }

QString realNameText(const std::string& storedName) {
  return QString::fromStdString(toRealName(storedName));
}

std::string storedNameOf(const QString& realName) { return toStoredName(realName.toStdString()); }

}  // namespace velmor
