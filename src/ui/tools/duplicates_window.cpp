// The Duplicates window: controls, remembered values (section "duplicatesDialog"), the search with
// its progress, Jump and the CSV export.
#include "ui/tools/duplicates_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/control_state.h"
#include "app/settings_store.h"
#include "platform/text.h"
#include "store/main_doc.h"
#include "store/volume_doc.h"
#include "ui/browser/busy_helpers.h"
#include "ui/common/help_book.h"
#include "ui/common/history_combo.h"
#include "ui/common/ui_text.h"
#include "ui/common/window_frames.h"
#include "ui/tools/compare_window.h"
#include "ui/tools/duplicates_model.h"

namespace velmor {

namespace {

// Lets the user search part of the catalogue for equal files, see them grouped, jump to one or
// export them all. search() runs DuplicateFinder synchronously and hands it the window itself, so
// showVolume() reports progress and keepGoing() lets events through and passes on a stop. Because
// events are handled in the middle of a search, running_ guards the commands, and a request to
// close only sets closePending_, which search() honours at its end. Column widths, placement, the
// last minimum size and the folder history live in the profile settings: the constructor reads
// them, the destructor writes columns and placement, and search() writes the rest.
constexpr const char* kFolderHistory = "folder_mru_";
constexpr const char* kMinimumSizeKey = "min_size";
constexpr const char* kHelpPage = "duplicates.html";
// The size the window opens at the first time: wide enough for node paths, tall enough for a
// screenful of groups.
constexpr int kFirstWidth = 860;
constexpr int kFirstHeight = 500;

// Buttons in a QDialog are auto-default unless told otherwise, and one with the focus would then
// take Enter. With that off, Search remains the default button.
QPushButton* pushButton(QWidget* parent, const char* objectName, const char* text) {
  auto* button = new QPushButton(uiText(text), parent);
  button->setObjectName(objectName);
  button->setAutoDefault(false);
  return button;
}

WindowRect rectOf(const QRect& r) { return WindowRect{r.x(), r.y(), r.width(), r.height()}; }

// The order must be that of DuplicatesModel::Column, since loading and saving use the position
// here as the column number. A column added to the enum needs an entry at the same place.
const ColumnDef kColumns[] = {
    {"path", 420}, {"size", 80}, {"wasted", 80}, {"crc", 75}, {"update", 140},
};

}  // namespace

// buildControls() comes first because the history, the minimum size and the placement are loaded
// into widgets it creates. A minimum size that was never stored starts as 1.
DuplicatesWindow::DuplicatesWindow(MainDoc& doc, QWidget* parent) : QDialog(parent), doc_(doc) {
  setObjectName("duplicatesWindow");
  setWindowTitle(uiText(VELMOR_TEXT("Duplicates")));
  setModal(false);
  // A window of its own, like Find and Compare: minimising it leaves the main window alone.
  setWindowFlags(Qt::Window);
  makeStandAlone(this);
  setAttribute(Qt::WA_DeleteOnClose);
  setSizeGripEnabled(true);
  buildControls();
  searchAt_->loadHistory(kSection, kFolderHistory);
  minimumSize_->setText(QString::fromStdString(
      getProfileText(SettingsSource::profile(), kSection, kMinimumSizeKey, "1")));
  restorePlacement();
}

// The child widgets still exist while this body runs, so the list can be asked for its columns.
// Columns and placement go through one session and are written together by the commit.
DuplicatesWindow::~DuplicatesWindow() {
  stopRequested_ = true;
  SettingsSession session(SettingsSource::profile());
  std::vector<ColumnState> states;
  for (int c = 0; c < DuplicatesModel::kColumnCount; ++c)
    states.push_back(ColumnState{!list_->isColumnHidden(c), list_->columnWidth(c)});
  saveColumns(session, kSection, kColumns, states);
  // A minimised window leaves the stored placement as it was.
  if (!isMinimized()) {
    WindowPlacement placement;
    placement.maximized = isMaximized();
    // For a maximised window the normal geometry is kept beside the flag, so that restoring it
    // later gives back the former size.
    placement.rect = rectOf(normalGeometry().isValid() ? normalGeometry() : geometry());
    saveWindowPlacement(session, kSection, "", placement);
  }
  session.commit();
}

void DuplicatesWindow::buildControls() {
  auto* top = new QGridLayout(this);

  auto* atLabel = new QLabel(uiText(VELMOR_TEXT("Search at :")), this);
  searchAt_ = new HistoryCombo(this);
  searchAt_->setObjectName("searchAt");
  searchAt_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  atLabel->setBuddy(searchAt_);
  auto* sizeLabel = new QLabel(uiText(VELMOR_TEXT("&Minimum size:")), this);
  minimumSize_ = new QLineEdit(this);
  minimumSize_->setObjectName("minimumSize");
  minimumSize_->setToolTip(
      uiText(VELMOR_TEXT("Bytes; K, M, G or T for powers of 1024 (for example 100K, 1M)")));
  minimumSize_->setMaximumWidth(
      minimumSize_->fontMetrics().horizontalAdvance(QStringLiteral("0000000000M")));
  sizeLabel->setBuddy(minimumSize_);
  top->addWidget(atLabel, 0, 0);
  top->addWidget(searchAt_, 0, 1, 1, 2);
  top->addWidget(sizeLabel, 1, 0);
  top->addWidget(minimumSize_, 1, 1);

  auto* buttons = new QVBoxLayout;
  search_ = pushButton(this, "search", VELMOR_TEXT("Search"));
  search_->setDefault(true);
  stop_ = pushButton(this, "stop", VELMOR_TEXT("Stop"));
  stop_->setEnabled(false);
  close_ = pushButton(this, "close", VELMOR_TEXT("Close"));
  auto* help = pushButton(this, "help", VELMOR_TEXT("&Help"));
  for (QWidget* w : std::initializer_list<QWidget*>{search_, stop_, close_, help})
    buttons->addWidget(w);
  buttons->addStretch(1);
  // The buttons take the fourth column beside the three upper rows; the list below spans all four
  // columns and gets the spare height.
  top->addLayout(buttons, 0, 3, 3, 1);

  auto* row = new QHBoxLayout;
  jump_ = pushButton(this, "jump", VELMOR_TEXT("Jump"));
  jump_->setEnabled(false);
  export_ = pushButton(this, "exportCsv", VELMOR_TEXT("Export CSV..."));
  export_->setEnabled(false);
  progress_ = new QLineEdit(this);
  progress_->setObjectName("progress");
  progress_->setReadOnly(true);
  progress_->setFocusPolicy(Qt::NoFocus);
  bar_ = new QProgressBar(this);
  bar_->setObjectName("progressBar");
  // A range of 0 to 0 would make the bar show an endless busy animation, so an idle bar uses 0 to
  // 1.
  bar_->setRange(0, 1);
  bar_->setValue(0);
  bar_->setMaximumWidth(160);
  row->addWidget(jump_);
  row->addWidget(export_);
  row->addWidget(progress_, 1);
  row->addWidget(bar_);
  top->addLayout(row, 2, 0, 1, 3);

  model_ = new DuplicatesModel(this);
  list_ = new QTreeView(this);
  list_->setObjectName("groups");
  list_->setModel(model_);
  // Spares the view from measuring each row, which counts with long results; it requires that all
  // rows have the same height.
  list_->setUniformRowHeights(true);
  list_->setAllColumnsShowFocus(true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A double click on a file row jumps, so it is kept from expanding or collapsing as well.
  list_->setExpandsOnDoubleClick(false);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  // A stretched last column would report the width of the leftover space, and the destructor would
  // store that as the user's choice.
  list_->header()->setStretchLastSection(false);
  {
    SettingsSession session(SettingsSource::profile());
    std::vector<ColumnState> columns = loadColumns(session, kSection, kColumns);
    for (size_t c = 0; c < columns.size(); ++c) {
      // A stored width of 0 or less hides the column too, since a visible column without width
      // could not be found by the user.
      list_->setColumnHidden(static_cast<int>(c), !columns[c].shown || columns[c].width <= 0);
      if (columns[c].width > 0) list_->setColumnWidth(static_cast<int>(c), columns[c].width);
    }
  }
  top->addWidget(list_, 3, 0, 1, 4);
  top->setRowStretch(3, 1);
  top->setColumnStretch(2, 1);

  listMenu_ = new QMenu(this);
  listMenu_->setObjectName("groupsMenu");
  QAction* jumpItem =
      listMenu_->addAction(uiText(VELMOR_TEXT("Jump to this file on the DB\t(double click)")));
  jumpItem->setObjectName("jumpItem");
  QAction* exportItem = listMenu_->addAction(uiText(VELMOR_TEXT("Export CSV...")));
  exportItem->setObjectName("exportItem");

  connect(search_, &QPushButton::clicked, this, &DuplicatesWindow::search);
  connect(stop_, &QPushButton::clicked, this, [this] { stopRequested_ = true; });
  connect(close_, &QPushButton::clicked, this, &DuplicatesWindow::close);
  connect(help, &QPushButton::clicked, this, [] { openHelpPage(kHelpPage); });
  connect(jump_, &QPushButton::clicked, this, &DuplicatesWindow::jump);
  connect(export_, &QPushButton::clicked, this, &DuplicatesWindow::exportCommand);
  connect(jumpItem, &QAction::triggered, this, &DuplicatesWindow::jump);
  connect(exportItem, &QAction::triggered, this, &DuplicatesWindow::exportCommand);
  // On a group row a double click does nothing, whereas the Jump button goes to the group's first
  // file.
  connect(list_, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
    if (model_->fileOf(index)) jump();
  });
  connect(list_, &QTreeView::customContextMenuRequested, this, &DuplicatesWindow::showListMenu);
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &DuplicatesWindow::updateButtons);
  connect(model_, &QAbstractItemModel::modelReset, this, &DuplicatesWindow::updateButtons);
}

// The stored placement; the first time, a size that shows the list, centred on the main window.
void DuplicatesWindow::restorePlacement() {
  // This rectangle serves as the default for a missing placement and again as the fallback handed
  // to placeOnScreens().
  const QRect first = toolWindowRect(this, QSize(kFirstWidth, kFirstHeight), parentWidget());
  SettingsSession session(SettingsSource::profile());
  const WindowRect present = rectOf(first);
  WindowPlacement placement = loadWindowPlacement(session, kSection, "", present, present.x,
                                                  present.y, present.width, present.height);
  // The stored rectangle is fitted to the screens present now, as the one it was stored on may
  // have gone.
  std::vector<WindowRect> areas;
  for (QScreen* screen : QGuiApplication::screens())
    areas.push_back(rectOf(screen->availableGeometry()));
  WindowRect r = placeOnScreens(placement.rect, present, areas,
                                style()->pixelMetric(QStyle::PM_TitleBarHeight));
  setGeometry(r.x, r.y, r.width, r.height);
  // Set after the geometry, so that leaving the maximised state returns to the rectangle above.
  if (placement.maximized) setWindowState(windowState() | Qt::WindowMaximized);
}

// The window deletes itself when closed, so the caller must pass null once that has happened and
// not a stale pointer.
DuplicatesWindow* DuplicatesWindow::openFor(DuplicatesWindow* window, MainDoc& doc, QWidget* parent,
                                            const std::string& nodePath) {
  if (!window) window = new DuplicatesWindow(doc, parent);
  window->open(nodePath);
  return window;
}

void DuplicatesWindow::open(const std::string& nodePath) {
  // During a search the box keeps naming the place being searched.
  if (!running_) searchAt_->setEditText(QString::fromUtf8(nodePath));
  // Read before show(), which would make it false in every case. A window already open keeps its
  // focus where the user left it.
  bool first = !isVisible();
  show();
  raise();
  activateWindow();
  if (first) searchAt_->setFocus();
}

// Pass false when a search starts and true when it ends. For true, running_ must already be false,
// because updateButtons() returns early during a run and would leave Jump and Export disabled.
void DuplicatesWindow::setRunControlsEnabled(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{search_, close_, searchAt_, minimumSize_})
    w->setEnabled(enabled);
  stop_->setEnabled(!enabled);
  if (!enabled) {
    jump_->setEnabled(false);
    export_->setEnabled(false);
  } else {
    updateButtons();
  }
}

// Validates the input, runs the search to its end or stop, shows the result and only then carries
// out a postponed close. A second call that arrives through the events handled meanwhile returns
// at once.
void DuplicatesWindow::search() {
  if (running_) return;
  // A blank box leaves this at 1. Text that cannot be parsed ends the command before anything is
  // stored or cleared.
  uint64_t minimum = 1;
  const QString sizeText = minimumSize_->text().trimmed();
  if (!sizeText.isEmpty() && !parseByteCount(sizeText.toStdString(), minimum)) {
    QMessageBox::warning(
        this, uiText("Velmor"),
        uiText(VELMOR_TEXT(
            "The minimum size is a number of bytes, with K, M, G or T for powers of 1024.")));
    minimumSize_->setFocus();
    minimumSize_->selectAll();
    return;
  }
  // Stored as typed, so 100K comes back as 100K and not as a number of bytes.
  writeProfileText(SettingsSource::profile(), kSection, kMinimumSizeKey, sizeText.toStdString());
  QString at = searchAt_->currentText();
  if (!at.isEmpty()) searchAt_->saveHistory();
  searchAt_->setEditText(at);
  // An empty box means the whole catalogue. Typed text is brought into the escaped node path form
  // by the helper the compare window uses for its database sides.
  std::string start = at.isEmpty() ? doc_.rootNodePath() : CompareWindow::sidePath(at, true);

  // Disabling the controls takes the focus from the one that has it. A QPointer is used because
  // the widget could be destroyed while events are handled during the search.
  QPointer<QWidget> focus = QApplication::focusWidget();
  running_ = true;
  // Cleared here, since a stop from the previous search would end this one at its first step.
  stopRequested_ = false;
  setRunControlsEnabled(false);
  // The old rows go before the search starts, so no jump or export can act on them while it runs.
  model_->clear();
  bar_->setRange(0, 1);
  bar_->setValue(0);
  DuplicateSummary summary;
  std::vector<DuplicateGroup> groups;
  {
    WaitCursor wait;
    // Paired with the -1 after find(); both must be sent for each search, or a listener that adds
    // them up stays busy.
    emit busyChanged(1);
    DuplicateFinder finder(doc_);
    finder.setMinimumSize(minimum);
    // Lets the first keepGoing() handle events at once, so the disabled controls and the emptied
    // list are painted early.
    drains_.expire();
    groups = finder.find(start, *this, summary);
    emit busyChanged(-1);
  }
  // Done for a stopped search too: whatever groups find() returned are shown, and only the status
  // text differs.
  model_->setGroups(std::move(groups));
  // The reset collapsed the tree, so the groups are opened again to show their files.
  list_->expandAll();
  for (int c = 0; c < DuplicatesModel::kColumnCount; ++c)
    if (list_->columnWidth(c) <= 0 && !list_->isColumnHidden(c)) list_->resizeColumnToContents(c);
  bar_->setValue(bar_->maximum());
  if (summary.stopped)
    progress_->setText(uiText(VELMOR_TEXT("Stopped")));
  else
    progress_->setText(uiText(VELMOR_TEXT("%1 groups, %2 bytes wasted, %3 files compared"))
                           .arg(model_->groups().size())
                           .arg(QString::fromStdString(formatThousands(model_->wastedBytes())))
                           .arg(QString::fromStdString(formatThousands(summary.filesCompared))));
  // Must precede both setRunControlsEnabled(true) and the close below: the first would leave Jump
  // and Export disabled, the second would be refused by closeEvent().
  running_ = false;
  setRunControlsEnabled(true);
  // A control that is disabled again by now, such as Stop, cannot take the focus back.
  if (focus && focus->isEnabled()) focus->setFocus();
  emit searchFinished();
  if (closePending_) {
    closePending_ = false;
    close();
  }
}

// Shows done out of total as the bar's position, so 3 of 12 fills a quarter. The total is raised
// to at least 1 because an empty range would switch the bar to its busy animation.
void DuplicatesWindow::showVolume(std::string_view volumeNodePath, size_t done, size_t total) {
  progress_->setText(realNameText(std::string(volumeNodePath)));
  bar_->setRange(0, static_cast<int>(std::max<size_t>(total, 1)));
  bar_->setValue(static_cast<int>(done));
  drains_.expire();  // a new volume is worth a repaint
}

bool DuplicatesWindow::keepGoing() {
  // Stop clicks, close requests and repaints get through only here. The flag is read afterwards,
  // so a stop handled in this very call already ends the search.
  if (drains_.take()) QCoreApplication::processEvents();
  return !stopRequested_;
}

void DuplicatesWindow::jump() {
  const QModelIndexList rows = list_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return;
  const DuplicateFile* file = model_->fileOf(rows.front());
  // A selected group row stands for its first file.
  if (!file) {
    const int group = model_->groupOf(rows.front());
    if (group < 0 || model_->groups()[static_cast<size_t>(group)].files.empty()) return;
    file = &model_->groups()[static_cast<size_t>(group)].files.front();
  }
  emit nodeJumpRequested(QString::fromUtf8(file->nodePath));
}

// Builds the whole text in memory first and numbers the groups from 1. On failure it tells the
// user itself and returns false, so callers need no message of their own.
bool DuplicatesWindow::exportCsv(const QString& path) {
  std::string text = duplicatesCsvHeading();
  const auto& groups = model_->groups();
  for (size_t g = 0; g < groups.size(); ++g) appendDuplicatesCsv(groups[g], g + 1, text);
  QFile file(path);
  // A short write counts as failure. flush() is checked as well because QFile buffers, and an
  // error such as a full disk may appear only then.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(text.data(), static_cast<qint64>(text.size())) !=
          static_cast<qint64>(text.size()) ||
      !file.flush()) {
    QMessageBox::critical(this, uiText("Velmor"),
                          uiText(VELMOR_TEXT("Cannot write the file %1.")).arg(path));
    return false;
  }
  return true;
}

void DuplicatesWindow::exportCommand() {
  if (running_ || model_->groups().empty()) return;
  const QString path =
      QFileDialog::getSaveFileName(this, uiText(VELMOR_TEXT("Export CSV...")),
                                   QStringLiteral("duplicates.csv"), uiText("CSV (*.csv)"));
  // The path is empty when the user cancels the dialog.
  if (!path.isEmpty()) exportCsv(path);
}

// Clearing and refilling the model during a search calls this through modelReset; the early return
// keeps the buttons disabled until the run is over.
void DuplicatesWindow::updateButtons() {
  if (running_) return;
  jump_->setEnabled(list_->selectionModel()->hasSelection());
  export_->setEnabled(!model_->groups().empty());
}

void DuplicatesWindow::showListMenu(const QPoint& position) {
  const QModelIndex at = list_->indexAt(position);
  // The row under the pointer is selected first because the Jump item acts on the selection. A
  // click on empty space keeps the present selection.
  if (at.isValid())
    list_->selectionModel()->setCurrentIndex(
        at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  if (running_ || model_->groups().empty()) return;
  // Index 0 is the jump item, so it must remain the first action that buildControls() adds to the
  // menu.
  listMenu_->actions()[0]->setEnabled(list_->selectionModel()->hasSelection());
  // The position is relative to the viewport and not to the whole view with its header, so the
  // viewport does the mapping.
  listMenu_->popup(list_->viewport()->mapToGlobal(position));
}

void DuplicatesWindow::closeEvent(QCloseEvent* event) {
  if (running_) {
    // The search drains events: it ends at its next step, and the window closes after it.
    stopRequested_ = true;
    closePending_ = true;
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// Escape arrives here without a close event, so the same postponement is needed as in
// closeEvent(). Returning without calling the base class keeps the window open.
void DuplicatesWindow::reject() {
  if (running_) {
    stopRequested_ = true;
    closePending_ = true;
    return;
  }
  QDialog::reject();
}

}  // namespace velmor
