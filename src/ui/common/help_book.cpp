/*
 * Works out where the manual's pages lie and hands the chosen file to the help window. Each folder
 * has an override that wins while it is not empty; otherwise the help folder is derived from the
 * program folder, so changing the latter moves both.
 */
#include "ui/common/help_book.h"

#include <QFileInfo>

#include "app/startup.h"
#include "platform/text.h"
#include "ui/common/help_window.h"

namespace velmor {

namespace {
QString& programOverride() {
  static QString folder;
  return folder;
}
QString& helpOverride() {
  static QString folder;
  return folder;
}
}  // namespace

QString uiProgramFolder() {
  if (!programOverride().isEmpty()) return programOverride();
  return QString::fromStdString(toRealName(programFolder()));
}

void setUiProgramFolder(const QString& folder) { programOverride() = folder; }

QString helpFolder() {
  if (!helpOverride().isEmpty()) return helpOverride();
  return uiProgramFolder() + QStringLiteral("/help");
}

void setHelpFolder(const QString& folder) { helpOverride() = folder; }

QString helpPagePath(const QString& page) {
  const QString english = helpFolder() + QLatin1Char('/') + page;
  const QString subfolder = QString::fromStdString(languageSubfolder());
  if (!subfolder.isEmpty()) {
    // No separator is put before the subfolder, so it has to bring its own leading slash.
    const QString translated = helpFolder() + subfolder + QLatin1Char('/') + page;
    if (QFileInfo::exists(translated)) return translated;
  }
  return english;
}

bool openHelpPage(const QString& page) {
  return HelpWindow::instance()->showPage(helpPagePath(page));
}

}  // namespace velmor
