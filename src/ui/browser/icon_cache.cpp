// Extension pictures from the desktop's MIME database and icon theme.
#include "ui/browser/icon_cache.h"

#include "ui/browser/node_pictures.h"

namespace velmor {

IconCache::IconCache() {
  // Without a desktop session Qt knows no icon theme; the freedesktop one installed with the
  // system's icons still names the MIME pictures.
  if (QIcon::fallbackThemeName().isEmpty()) QIcon::setFallbackThemeName("Adwaita");
}

QString IconCache::extensionKey(std::string_view realName) {
  size_t dot = realName.rfind('.');
  if (dot == std::string_view::npos || dot + 1 >= realName.size()) return QString();
  return QString::fromUtf8(realName.data() + dot, static_cast<qsizetype>(realName.size() - dot)).toUpper();
}

QIcon IconCache::fileIcon(std::string_view realName) {
  QString key = extensionKey(realName);
  if (key.isEmpty()) return pictureIcon(Picture::File);
  auto found = byExtension_.constFind(key);
  if (found != byExtension_.constEnd()) return found.value();
  QIcon icon;
  QMimeType type = mime_.mimeTypeForFile(QStringLiteral("x") + key.toLower(), QMimeDatabase::MatchExtension);
  if (type.isValid() && !type.isDefault()) {
    icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
  }
  // An extension without a picture is remembered too, so the desktop is not asked again per row.
  if (icon.isNull()) icon = pictureIcon(Picture::File);
  byExtension_.insert(key, icon);
  return icon;
}

}  // namespace velmor
