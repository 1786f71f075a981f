// The Find window: controls, remembered values, the run and the result list.
#include "ui/tools/find_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "app/control_state.h"
#include "app/engine_options.h"
#include "app/settings_store.h"
#include "platform/text.h"
#include "store/main_doc.h"
#include "ui/browser/busy_helpers.h"
#include "ui/common/help_book.h"
#include "ui/common/history_combo.h"
#include "ui/common/ui_text.h"
#include "ui/common/window_frames.h"
#include "ui/tools/compare_window.h"
#include "ui/tools/query_pane.h"
#include "ui/tools/search_criteria_pane.h"
#include "ui/tools/search_result_model.h"

namespace velmor {

namespace {

// Runs a search below a node from a modeless window and lists the hits while they arrive. search
// stores the criteria and runs walk_ to its end; the walk calls back addHit, which fills the
// model, showProgress, and drain, which flushes the model and handles events, so Stop or a close
// can arrive in the middle of search. A close is then only noted in closePending_ and carried out
// as the last step of search, because the window deletes itself when closed. Columns, sort and
// placement are read at construction and written in the destructor, while the criteria are stored
// at each search.
constexpr const char* kSection = SearchDialogSettings::kSection;
// Whether the Query pane is the one in front.
constexpr const char* kQueryInFront = "query_yes";
// The hits' sort: the column's key ("column_size"; none for walk order) and its order.
constexpr const char* kSortColumn = "sort_column";
constexpr const char* kSortDescending = "sort_descending_yes";

// Auto-default is off so that a focused button does not take Enter away from Search, the window's
// default button.
QPushButton* pushButton(QWidget* parent, const char* objectName, const char* text) {
  auto* button = new QPushButton(uiText(text), parent);
  button->setObjectName(objectName);
  button->setAutoDefault(false);
  return button;
}

WindowRect rectOf(const QRect& r) { return WindowRect{r.x(), r.y(), r.width(), r.height()}; }

// Left clicks on the list, an empty area included, reach the window once the view has handled
// them (the view may clear the selection on the release).
class ClickWatcher : public QObject {
public:
  // The parent is also the context of the queued call: if the window is destroyed before the call
  // is delivered, Qt drops it. It must therefore be the object that the callback uses.
  ClickWatcher(QObject* parent, std::function<void()> clicked)
      : QObject(parent), clicked_(std::move(clicked)) {}

protected:
  // Returning false lets the view handle the release as usual. The callback is queued, not called
  // here, because the filter runs before the view and would still see the old selection.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
      QMetaObject::invokeMethod(parent(), clicked_, Qt::QueuedConnection);
    return false;
  }

private:
  std::function<void()> clicked_;
};

}  // namespace

FindWindow::FindWindow(MainDoc& doc, QWidget* parent) : QDialog(parent), doc_(doc), walk_(doc) {
  setObjectName("findWindow_216");
  setWindowTitle(uiText(VELMOR_TEXT("Find")));
  setModal(false);
  // A window of its own, with minimise and maximise, not a dialog of the main window.
  setWindowFlags(Qt::Window);
  makeStandAlone(this);
  // The window must be made with new, and whoever keeps a pointer to it has to drop it once the
  // window is closed.
  setAttribute(Qt::WA_DeleteOnClose);
  setSizeGripEnabled(true);
  // The order matters: loadValues and restorePlacement work on the controls and the layout built
  // here.
  buildControls();
  loadValues();
  restorePlacement();
}

// The list and the model can still be read here, because Qt deletes child widgets only after this
// body has run.
FindWindow::~FindWindow() {
  walk_.requestStop();
  SettingsSession session(SettingsSource::profile());
  std::vector<ColumnState> states;
  for (int c = 0; c < model_->columnCount(); ++c)
    states.push_back(ColumnState{!list_->isColumnHidden(c), list_->columnWidth(c)});
  saveColumns(session, kSection, SearchResultModel::columnDefs(), states);
  const auto defs = SearchResultModel::columnDefs();
  // The sort column is stored by its name, not its index, so the setting stays right if columns
  // are reordered. An empty name stands for walk order.
  session.writeText(kSection, kSortColumn,
                    sortColumn_ >= 0 ? defs[static_cast<size_t>(sortColumn_)].name : "");
  session.writeNumber(kSection, kSortDescending, sortOrder_ == Qt::DescendingOrder ? 1 : 0);
  // A minimised window writes no placement, so the one stored before remains.
  if (!isMinimized()) {
    WindowPlacement placement;
    placement.maximized = isMaximized();
    // For a maximised window this is the rectangle it returns to when restored; geometry() would
    // give the maximised size.
    placement.rect = rectOf(normalGeometry().isValid() ? normalGeometry() : geometry());
    saveWindowPlacement(session, kSection, "", placement);
  }
  session.commit();
  model_->clear();
}

void FindWindow::buildControls() {
  auto* top = new QGridLayout(this);
  // The upper left corner belongs to the criteria panes: the keyword pane and the Query pane, one
  // in front; the switches of where words look go along when the other comes to the front.
  criteriaTabs_ = new QTabWidget(this);
  criteriaTabs_->setObjectName("criteriaTabs");
  criteriaTabs_->setDocumentMode(true);
  // pane_ is the pane in front, the one search takes its criteria from. It starts with the first
  // tab and changes only in the handler below.
  pane_ = new KeywordPane(doc_, criteriaTabs_);
  criteriaTabs_->addTab(pane_, uiText(VELMOR_TEXT("Keyword")));
  criteriaTabs_->addTab(new QueryPane(doc_, criteriaTabs_), uiText(VELMOR_TEXT("Query")));
  // Connected after both tabs are added, so the signal for the first tab does not reach it while
  // the window is being built. The handler reads the fields from the old pane before pane_ moves
  // on to the new one.
  connect(criteriaTabs_, &QTabWidget::currentChanged, this, [this](int index) {
    // The cast is unchecked: every page added to criteriaTabs_ must be a SearchCriteriaPane.
    auto* shown = static_cast<SearchCriteriaPane*>(criteriaTabs_->widget(index));
    shown->setFields(pane_->fields());
    pane_ = shown;
  });
  top->addWidget(criteriaTabs_, 0, 0, 1, 3);

  auto* buttons = new QVBoxLayout;
  search_ = pushButton(this, "search_1", VELMOR_TEXT("Search"));
  search_->setDefault(true);
  stop_ = pushButton(this, "stop_1052", VELMOR_TEXT("Stop"));
  stop_->setEnabled(false);
  close_ = pushButton(this, "close_2", VELMOR_TEXT("Close"));
  auto* help = pushButton(this, "help_57670", VELMOR_TEXT("&Help"));
  for (QWidget* w : std::initializer_list<QWidget*>{search_, stop_, close_, help})
    buttons->addWidget(w);
  buttons->addStretch(1);
  top->addLayout(buttons, 0, 3, 3, 1);

  auto* atLabel = new QLabel(uiText(VELMOR_TEXT("Search at :")), this);
  searchAt_ = new HistoryCombo(this);
  searchAt_->setObjectName("searchAt_1170");
  searchAt_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  subfolders_ = new QCheckBox(uiText(VELMOR_TEXT("Subfolders")), this);
  subfolders_->setObjectName("subfolders_1186");
  top->addWidget(atLabel, 1, 0);
  top->addWidget(searchAt_, 1, 1);
  top->addWidget(subfolders_, 1, 2);

  jump_ = pushButton(this, "jump_1296", VELMOR_TEXT("Jump"));
  jump_->setEnabled(false);
  progress_ = new QLineEdit(this);
  progress_->setObjectName("progress_1076");
  progress_->setReadOnly(true);
  progress_->setFocusPolicy(Qt::NoFocus);
  hitCount_ = new QLabel(this);
  hitCount_->setObjectName("hitCount");
  top->addWidget(jump_, 2, 0);
  top->addWidget(progress_, 2, 1);
  top->addWidget(hitCount_, 2, 2);

  model_ = new SearchResultModel(this);
  list_ = new QTableView(this);
  list_->setObjectName("resultList_1179");
  list_->setModel(model_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(false);
  list_->setWordWrap(false);
  list_->verticalHeader()->hide();
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
  list_->horizontalHeader()->setHighlightSections(false);
  // Hits come in walk order; a click on a header sorts by that column, again the other way round.
  list_->horizontalHeader()->setSectionsClickable(true);
  list_->horizontalHeader()->setSortIndicatorShown(false);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  {
    SettingsSession session(SettingsSource::profile());
    std::vector<ColumnState> columns =
        loadColumns(session, kSection, SearchResultModel::columnDefs());
    for (size_t c = 0; c < columns.size(); ++c) {
      // Only a width equal to the default is widened. With a default of 60 and a header that needs
      // 85, a stored 60 opens at 85, while a stored 70 is taken as the user's choice and stays.
      int width = columns[c].width;
      // A default width shows the header text whole, in the language in use.
      if (width > 0 && width == SearchResultModel::columnDefs()[c].defaultWidth)
        width = std::max(width, headerFitWidth(list_->horizontalHeader(), static_cast<int>(c)));
      // A width of zero or less hides the column, even if it is marked as shown.
      list_->setColumnHidden(static_cast<int>(c), !columns[c].shown || width <= 0);
      if (width > 0) list_->setColumnWidth(static_cast<int>(c), width);
    }
  }
  top->addWidget(list_, 3, 0, 1, 4);
  top->setRowStretch(3, 1);
  top->setColumnStretch(1, 1);

  listMenu_ = new QMenu(this);
  listMenu_->setObjectName("resultMenu_185");
  QAction* jumpItem =
      listMenu_->addAction(uiText(VELMOR_TEXT("Jump to this file on the DB\t(double click)")));
  jumpItem->setObjectName("jump_32802");

  connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    QHeaderView* header = list_->horizontalHeader();
    const bool again = header->isSortIndicatorShown() &&
                       header->sortIndicatorSection() == section &&
                       header->sortIndicatorOrder() == Qt::AscendingOrder;
    const Qt::SortOrder order = again ? Qt::DescendingOrder : Qt::AscendingOrder;
    header->setSortIndicatorShown(true);
    header->setSortIndicator(section, order);
    model_->sort(section, order);
    // Remembered apart from the header, whose indicator is hidden when the model is reset: search
    // applies these to the next hits, and the destructor stores them.
    sortColumn_ = section;
    sortOrder_ = order;
  });
  auto countHits = [this] {
    hitCount_->setText(uiText(VELMOR_TEXT("%1 hits")).arg(QLocale().toString(model_->rowCount())));
  };
  connect(model_, &QAbstractItemModel::rowsInserted, this, countHits);
  // An emptied list is back in walk order, so the indicator goes. sortColumn_ is kept for the end
  // of the search.
  connect(model_, &QAbstractItemModel::modelReset, this, [this, countHits] {
    list_->horizontalHeader()->setSortIndicatorShown(false);
    countHits();
  });
  connect(search_, &QPushButton::clicked, this, &FindWindow::search);
  connect(stop_, &QPushButton::clicked, this, [this] { walk_.requestStop(); });
  connect(close_, &QPushButton::clicked, this, &FindWindow::close);
  connect(help, &QPushButton::clicked, this, [] { openHelpPage(help_page::kFind); });
  connect(jump_, &QPushButton::clicked, this, &FindWindow::jump);
  connect(jumpItem, &QAction::triggered, this, &FindWindow::jump);
  connect(list_, &QTableView::doubleClicked, this, [this] { jump(); });
  connect(list_, &QTableView::customContextMenuRequested, this, &FindWindow::showListMenu);
  // The selection model exists only since setModel above. Setting another model later would
  // replace it and lose this connection.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &FindWindow::updateJump);
  // An item view receives its mouse events on the viewport, so a filter on the view itself would
  // miss the clicks.
  list_->viewport()->installEventFilter(new ClickWatcher(this, [this] { listClicked(); }));
}

void FindWindow::loadValues() {
  SearchDialogSettings settings;
  settings.load();
  subfolders_->setChecked(settings.subfolders);
  searchAt_->loadHistory(kSection, SearchDialogSettings::kFolderHistory);
  for (int i = 0; i < criteriaTabs_->count(); ++i)
    static_cast<SearchCriteriaPane*>(criteriaTabs_->widget(i))->loadValues();
  SettingsSession session(SettingsSource::profile());
  // Comes after the panes have loaded their values: bringing Query to the front copies the keyword
  // pane's fields into it, and a later load could overwrite them.
  criteriaTabs_->setCurrentIndex(session.getNumber(kSection, kQueryInFront, 0) != 0 ? 1 : 0);
  std::string sortKey;
  session.getText(kSection, kSortColumn, "", 0, sortKey);
  const auto defs = SearchResultModel::columnDefs();
  // A stored name that matches no column leaves sortColumn_ as it was. Nothing is sorted yet,
  // since the list is empty; search applies the order after its run.
  for (size_t c = 0; c < defs.size(); ++c)
    if (!sortKey.empty() && sortKey == defs[c].name) sortColumn_ = static_cast<int>(c);
  sortOrder_ = session.getNumber(kSection, kSortDescending, 0) != 0 ? Qt::DescendingOrder
                                                                    : Qt::AscendingOrder;
}

void FindWindow::restorePlacement() {
  // Unless a placement was stored: large enough to show the list, centred on the main window.
  setGeometry(toolWindowRect(this, kToolWindowSize, parentWidget()));
  SettingsSession session(SettingsSource::profile());
  // The default geometry just set serves as the fallback for each value that was not stored.
  WindowRect present = rectOf(geometry());
  WindowPlacement placement = loadWindowPlacement(session, kSection, "", present, present.x,
                                                  present.y, present.width, present.height);
  std::vector<WindowRect> areas;
  for (QScreen* screen : QGuiApplication::screens())
    areas.push_back(rectOf(screen->availableGeometry()));
  // The stored rectangle may come from another arrangement of screens, so it is checked against
  // the areas available now.
  WindowRect r = placeOnScreens(placement.rect, present, areas,
                                style()->pixelMetric(QStyle::PM_TitleBarHeight));
  setGeometry(r.x, r.y, r.width, r.height);
  // Set after the normal geometry, so that restoring the maximised window returns it to that
  // rectangle.
  if (placement.maximized) setWindowState(windowState() | Qt::WindowMaximized);
}

// window must be null or still alive. The caller keeps the returned pointer, which is a new one
// when none was open.
FindWindow* FindWindow::openFor(FindWindow* window, MainDoc& doc, QWidget* parent,
                                const std::string& nodePath) {
  if (!window) window = new FindWindow(doc, parent);
  window->open(nodePath);
  return window;
}

void FindWindow::open(const std::string& nodePath) {
  searchAt_->setEditText(QString::fromUtf8(nodePath));
  // Read before show, which would make it true. Only a newly shown window moves the focus to the
  // criteria; one already open keeps it where the user left it.
  bool first = !isVisible();
  show();
  raise();
  activateWindow();
  if (first) pane_->focusControl()->setFocus();
}

// Only the tab bar is disabled, not the whole tab widget: this keeps the user from switching pane_
// during a run while the criteria stay readable. Stop is enabled exactly while the others are not.
void FindWindow::setRunControlsEnabled(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{search_, close_, subfolders_, searchAt_,
                                                    criteriaTabs_->tabBar()})
    w->setEnabled(enabled);
  stop_->setEnabled(!enabled);
}

// Returns only when the walk has ended, though events are handled meanwhile. Values the pane
// rejects end it before anything is stored or cleared, so the earlier hits remain.
void FindWindow::search() {
  if (walk_.running()) return;
  if (!pane_->checkValues()) return;
  pane_->storeValues();
  SearchDialogSettings settings;
  // Loaded first, so that the settings not changed here are saved with their stored values.
  settings.load();
  settings.subfolders = subfolders_->isChecked();
  settings.save();
  {
    SettingsSession session(SettingsSource::profile());
    session.writeNumber(kSection, kQueryInFront, criteriaTabs_->currentIndex() == 1 ? 1 : 0);
    session.commit();
  }
  // Taken before saveHistory and put back after it, so the edit shows the user's text whatever
  // saving does to the list. An empty start is searched but not recorded.
  QString at = searchAt_->currentText();
  if (!at.isEmpty()) searchAt_->saveHistory();
  searchAt_->setEditText(at);
  std::string start = CompareWindow::sidePath(at, true);

  // A guarded pointer, because events handled during the run may destroy the widget; it then reads
  // as null and the focus is left alone.
  QPointer<QWidget> focus = QApplication::focusWidget();
  setRunControlsEnabled(false);
  {
    // The block limits the wait cursor to the run: it is gone before searchFinished is emitted and
    // before a pending close.
    WaitCursor wait;
    model_->clear();
    jump_->setEnabled(false);
    emit busyChanged(1);
    // Volumes whose index is current are answered from it; the others are walked and indexed.
    SearchIndex index(SearchIndex::folderFor(doc_.homePath()));
    walk_.setIndex(&index);
    // A stopped search keeps the hits found so far; there is nothing more to tell.
    static_cast<void>(walk_.run(start, settings.subfolders, pane_->criteria(), *this));
    walk_.setIndex(nullptr);
    // Hits added since the last drain are still waiting in the model; they must be in the list
    // before it is sorted.
    model_->flush();
    // The hits came in walk order: the sort the user chose last orders them now.
    if (sortColumn_ >= 0) {
      model_->sort(sortColumn_, sortOrder_);
      list_->horizontalHeader()->setSortIndicator(sortColumn_, sortOrder_);
      list_->horizontalHeader()->setSortIndicatorShown(true);
    }
    emit busyChanged(-1);
  }
  setRunControlsEnabled(true);
  if (focus && focus->isEnabled()) focus->setFocus();
  emit searchFinished();
  // Comes last, when the walk no longer runs and closeEvent accepts the close. Qt deletes the
  // window later, from the event loop, so this method can still return normally.
  if (closePending_) {
    closePending_ = false;
    close();
  }
}

// volumeFile_ is filled only for a file found on disk; clearing it first keeps the path of an
// earlier hit from being attached to this one.
void FindWindow::addHit(std::string_view nodePath, const EntryRecord& entry, bool onDisk) {
  // A volume file listed from disk shows its header's columns.
  volumeFile_.clear();
  if (onDisk && !(entry.attributes & kAttrFolder))
    volumeFile_ = doc_.fullPath(std::string(nodePath));
  model_->append(nodePath, entry, onDisk, volumeFile_);
}

// Copies the text, since the view need not outlive the call. Converting and showing it is left to
// drain, which spares that work for each entry.
void FindWindow::showProgress(std::string_view nodePath) { progressPath_.assign(nodePath); }

// Flushes before handling events, so new rows are painted in the same round. Clicks on Stop, the
// list or the title bar are handled inside this call, while search is still on the stack.
void FindWindow::drain() {
  progress_->setText(QString::fromUtf8(toRealName(progressPath_)));
  model_->flush();
  QCoreApplication::processEvents();
}

// Qt does not promise that selectedRows comes in list order, so the topmost row is looked for: a
// selection returned as 7, 3, 5 jumps to row 3.
void FindWindow::jump() {
  QModelIndexList rows = list_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return;
  int first = rows.front().row();
  for (const QModelIndex& index : rows) first = std::min(first, index.row());
  emit nodeJumpRequested(QString::fromUtf8(model_->nodePath(first)));
}

// Runs after the view has handled the click. A click on the empty area clears the selection, and
// the first hit is then selected, so Jump has a target whenever there are hits.
void FindWindow::listClicked() {
  if (model_->rowCount() == 0) return;
  if (!list_->selectionModel()->hasSelection()) {
    QModelIndex first = model_->index(0, 0);
    list_->selectionModel()->setCurrentIndex(
        first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  updateJump();
}

void FindWindow::updateJump() { jump_->setEnabled(list_->selectionModel()->hasSelection()); }

void FindWindow::showListMenu(const QPoint& position) {
  if (!list_->selectionModel()->hasSelection()) return;
  // The position arrives in viewport coordinates, so the viewport must map it; the view itself
  // would be off by its header.
  listMenu_->popup(list_->viewport()->mapToGlobal(position));
}

void FindWindow::closeEvent(QCloseEvent* event) {
  if (walk_.running()) {
    // The run drains events: it ends at its next entry, and the window closes after it.
    walk_.requestStop();
    closePending_ = true;
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// Escape comes in here and not through closeEvent, so the same check is needed: during a run the
// window must survive until search has returned.
void FindWindow::reject() {
  if (walk_.running()) {
    walk_.requestStop();
    closePending_ = true;
    return;
  }
  QDialog::reject();
}

}  // namespace velmor
