// The frame's commands that reach outside the window: the database dialogs, printer setup, About,
// Clip path name, Open original file and the support addresses; and the path the tools receive.
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

#include "app/settings_store.h"
#include "store/main_doc.h"
#include "store/volume_doc.h"
#include "ui/app/about_dialog.h"
#include "ui/app/database_dialogs.h"
#include "ui/app/main_frame.h"
#include "ui/app/program_file.h"
#include "ui/app/recent_databases.h"
#include "ui/browser/folder_view.h"
#include "ui/browser/main_view.h"
#include "ui/browser/view_option_dialog.h"
#include "ui/common/help_book.h"
#include "ui/common/printer.h"
#include "ui/common/ui_text.h"

namespace velmor {

bool MainFrame::treeIsSubject() const {
  return activeView_ == tree_ || currentList()->selectedRowCount() == 0;
}

std::string MainFrame::currentPath() const {
  std::string path = tree_->selectedNodePath();
  if (!treeIsSubject()) {
    FolderView* list = currentList();
    path += "\\" + list->rowName(list->firstSelectedRow());
  }
  return path;
}

void MainFrame::openDatabaseCommand() {
  OpenDatabaseDialog dialog(recentDatabases(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  const QString path = dialog.databasePath();
  if (!path.isEmpty()) emit databaseRequested(path);
}

void MainFrame::newDatabaseCommand() {
  NewDatabaseDialog dialog(realNameText(doc_.parentFolder()), this);
  if (dialog.exec() == QDialog::Accepted) emit databaseRequested(dialog.homePath());
}

void MainFrame::printSetupCommand() {
  QPrintDialog dialog(&sharedPrinter(), this);
  dialog.setWindowTitle(uiText("Print Setup"));
  dialog.exec();
}

// The chosen arrangement applies from the next start; highlight, order and columns at once.
void MainFrame::viewOptionCommand() {
  ViewOptionDialog dialog(*tree_, *fileList_, *volumeList_, this);
  setNextArrangement(dialog.run(nextArrangement_));
}

void MainFrame::aboutCommand() {
  AboutDialog dialog(this);
  dialog.exec();
}

// Copies the selected node's path, or one line per selected row, as paths inside the volume.
void MainFrame::clipPathName() {
  const std::string nodePath = tree_->selectedNodePath();
  std::vector<std::string> lines{nodePath};
  FolderView* list = currentList();
  const std::vector<int> rows = list->selectedRows();
  if (activeView_ != tree_ && !rows.empty()) {
    lines.clear();
    for (int row : rows) lines.push_back(nodePath + "\\" + list->rowName(row));
  }
  const std::string volume = tree_->volumePath();
  QStringList text;
  for (std::string& line : lines) {
    if (!volume.empty() && line.size() > volume.size() &&
        line.compare(0, volume.size(), volume) == 0)
      line.erase(0, volume.size());
    text << realNameText(line);
  }
  QApplication::clipboard()->setText(text.join(QLatin1Char('\n')));
}

// The path on disk that a node inside a volume was registered from.
static QString originalPathOf(const VolumeDoc& volume, const std::string& insidePath) {
  QString path = realNameText(volume.device);
  QString inside;
  for (const QString& part :
       QString::fromStdString(insidePath).split(QLatin1Char('\\'), Qt::SkipEmptyParts))
    inside += QLatin1Char('/') + realNameText(part.toStdString());
  if (!inside.isEmpty()) {
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    path += inside;
  }
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

void MainFrame::openOriginalFile() {
  const std::string volumePath = tree_->volumePath();
  std::string inside = currentPath();
  if (inside.compare(0, volumePath.size(), volumePath) == 0) inside.erase(0, volumePath.size());
  VolumeDoc volume;
  volume.readHeader(doc_.fullPath(volumePath));
  const QString path = originalPathOf(volume, inside);

  while (!QFileInfo::exists(path)) {
    const auto answer = QMessageBox::critical(
        this, uiText("Velmor"),
        uiText("Cannot find the original file. Mount the file's original media."),
        QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok) return;
  }
  const bool folder = QFileInfo(path).isDir();
  if (!folder && isProgramFile(path)) {
    QMessageBox::critical(this, uiText("Velmor"),
                          uiText("This is a program file, should not run by this way."));
    return;
  }
  if (activeView_ == currentList() && currentList()->selectedRowCount() > 1) {
    const auto answer = QMessageBox::warning(
        this, uiText("Velmor"),
        uiText("Though more than one files selected, here only the first one will be opened."),
        QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok) return;
  }
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
    QMessageBox::critical(this, uiText("Velmor"), uiText("Could not open the file."));
}

// Product Web and Mail to author: the addresses of velmor.ini's section "support", or the manual's
// support page when none is set. Only web addresses and plain mail addresses are taken, so that the
// file cannot make the button open a local program or file.
void MainFrame::openSupportAddress(bool mail) {
  const std::string ini = storedNameOf(uiProgramFolder() + QStringLiteral("/velmor.ini"));
  const char* key = mail ? "mail" : (uiJapanese() ? "web_ja" : "web_en");
  const QString address =
      QString::fromStdString(getProfileText(SettingsSource::file(ini), "support", key)).trimmed();
  QUrl url;
  if (mail) {
    static const QRegularExpression plainAddress(QStringLiteral("^[^\\s@/?:]+@[^\\s@/?:]+$"));
    if (plainAddress.match(address).hasMatch()) {
      url = QUrl(QStringLiteral("mailto:") + address);
      url.setQuery(QStringLiteral("subject=") +
                   QString::fromUtf8(
                       QUrl::toPercentEncoding(QStringLiteral("Velmor %1").arg(VELMOR_VERSION))));
    }
  } else {
    url = QUrl(address, QUrl::StrictMode);
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
      url = QUrl();
  }
  if (url.isValid() && !url.isEmpty())
    QDesktopServices::openUrl(url);
  else
    openHelpPage(help_page::kSupport);
}

}  // namespace velmor
