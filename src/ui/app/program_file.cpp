/*
 * Judges a path by its suffix first, without reading the file, and by its first bytes only after
 * that; a listed suffix therefore counts even if the file cannot be opened.
 */
#include "ui/app/program_file.h"

#include <QFile>
#include <QFileInfo>

namespace velmor {

bool isProgramFile(const QString& path) {
  static const char* const kExtensions[] = {"exe", "dll", "bat", "sys", "drv",
                                            "ocx", "cpl", "scr", "com", "desktop"};
  const QString suffix = QFileInfo(path).suffix();
  for (const char* extension : kExtensions)
    if (suffix.compare(QLatin1String(extension), Qt::CaseInsensitive) == 0) return true;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(4);
  // The literal is split because the E would otherwise be read as part of the hex escape.
  return head.startsWith(
             "\x7f"
             "ELF") ||
         head.startsWith("#!");
}

}  // namespace velmor
