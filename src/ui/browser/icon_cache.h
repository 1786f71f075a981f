// The pictures of file rows: the desktop's MIME icon of each extension, looked up once per
// extension and list. A name without extension, or an extension the desktop has no icon for, gets
// the file picture.
#pragma once

#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QString>

#include <string_view>

namespace velmor {

class IconCache {
public:
  IconCache();
  // The picture of a file row; `realName` is the name as shown.
  QIcon fileIcon(std::string_view realName);

  // The key of a name: its extension with the dot, upper-cased; empty without extension.
  static QString extensionKey(std::string_view realName);

private:
  QMimeDatabase mime_;
  QHash<QString, QIcon> byExtension_;
};

}  // namespace velmor
