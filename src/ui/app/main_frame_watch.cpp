// Refresh: the folder watcher on the database's cabinets and volume files shown, and the re-reading
// of the tree, the list and the property panes after a change on disk.
#include <QFileSystemWatcher>
#include <QTimer>

#include "ui/app/main_frame.h"
#include "ui/browser/folder_view.h"
#include "ui/browser/main_view.h"

namespace velmor {

namespace {
// A registration writes in bursts; one refresh follows once the folder has been quiet this long.
constexpr int kQuietMs = 250;
}  // namespace

void MainFrame::setUpWatcher() {
  watcher_ = new QFileSystemWatcher(this);
  refreshTimer_ = new QTimer(this);
  refreshTimer_->setSingleShot(true);
  refreshTimer_->setInterval(kQuietMs);
  connect(refreshTimer_, &QTimer::timeout, this, &MainFrame::refreshFromDisk);
  connect(watcher_, &QFileSystemWatcher::directoryChanged, refreshTimer_,
          qOverload<>(&QTimer::start));
  connect(watcher_, &QFileSystemWatcher::fileChanged, refreshTimer_, qOverload<>(&QTimer::start));
  // What is watched follows what the tree shows, once an Expand all or a burst of clicks is over.
  auto* watchTimer = new QTimer(this);
  watchTimer->setSingleShot(true);
  watchTimer->setInterval(50);
  connect(watchTimer, &QTimer::timeout, this, &MainFrame::updateWatches);
  connect(tree_, &QTreeView::expanded, watchTimer, qOverload<>(&QTimer::start));
  connect(tree_, &QTreeView::collapsed, watchTimer, qOverload<>(&QTimer::start));
  // A selection is watched at once: a change may follow right away.
  connect(tree_, &MainView::nodeSelected, this, &MainFrame::updateWatches);
}

void MainFrame::updateWatches() {
  if (destroying_ || !watcher_) return;
  const QStringList wanted = tree_->watchedPaths();
  QStringList present = watcher_->directories() + watcher_->files();
  QStringList drop, add;
  for (const QString& path : present)
    if (!wanted.contains(path)) drop << path;
  for (const QString& path : wanted)
    if (!present.contains(path)) add << path;
  if (!drop.isEmpty()) watcher_->removePaths(drop);
  // A file replaced by a rename is no longer watched: watching it again picks up the new one.
  if (!add.isEmpty()) watcher_->addPaths(add);
}

void MainFrame::refreshFromDisk() {
  if (destroying_) return;
  // A refresh (whose list fill drains events), a registration, a fill or a walk is under way, or
  // a label is being edited: try again later.
  if (refreshing_ || busy_ > 0 || !isEnabled()) {
    refreshTimer_->start();
    return;
  }
  refreshing_ = true;
  if (!tree_->refreshFromDisk()) {
    refreshing_ = false;
    refreshTimer_->start();
    return;
  }
  FolderView* list = currentList();
  if (list->filledPath() == tree_->selectedNodePath()) {
    list->refill();
    if (list->selectedRowCount() == 0) tree_->showSelectedProperties();
  }
  // Files replaced on disk (written anew and renamed) drop out of the watcher: add them again.
  const QStringList files = watcher_->files();
  if (!files.isEmpty()) watcher_->removePaths(files);
  updateWatches();
  refreshing_ = false;
  scheduleUpdate();
}

}  // namespace velmor
