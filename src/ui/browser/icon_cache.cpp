// Extension pictures from the desktop's MIME database and icon theme.
#include "ui/browser/icon_cache.h"

#include <QFileInfo>
#include <QStandardPaths>

#include "ui/browser/node_pictures.h"

namespace velmor {

IconCache::IconCache() {
  // Without a desktop session Qt knows no icon theme and does not look in the system's icon
  // folders; the theme installed there still has the MIME pictures. A desktop's own theme is left
  // alone.
  static const bool themeReady = [] {
    if (!QIcon::themeName().isEmpty() && QIcon::themeName() != QLatin1String("hicolor"))
      return true;
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& dir : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                        "icons", QStandardPaths::LocateDirectory))
      if (!paths.contains(dir)) paths << dir;
    QIcon::setThemeSearchPaths(paths);
    for (const QString& dir : paths) {
      if (QFileInfo::exists(dir + "/Adwaita/index.theme")) {
        QIcon::setThemeName("Adwaita");
        break;
      }
    }
    return true;
  }();
  (void)themeReady;
}

QString IconCache::extensionKey(std::string_view realName) {
  size_t dot = realName.rfind('.');
  if (dot == std::string_view::npos || dot + 1 >= realName.size()) return QString();
  return QString::fromUtf8(realName.data() + dot, static_cast<qsizetype>(realName.size() - dot))
      .toUpper();
}

QIcon IconCache::fileIcon(std::string_view realName) {
  QString key = extensionKey(realName);
  if (key.isEmpty()) return pictureIcon(Picture::File);
  auto found = byExtension_.constFind(key);
  if (found != byExtension_.constEnd()) return found.value();
  QIcon icon;
  QMimeType type =
      mime_.mimeTypeForFile(QStringLiteral("x") + key.toLower(), QMimeDatabase::MatchExtension);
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
