/*
 * Puts the main window together and keeps its layout between runs. The constructor reads the
 * settings, then builds actions, menus, bars and panes in an order where later steps use members
 * set by earlier ones; the arrangement read there decides which property panes exist, so their
 * pointers may be null. Selection and focus changes do not refresh the commands directly but go
 * through scheduleUpdate() and a timer. restoreLayout() applies the stored sizes before the first
 * show, and closeEvent() writes them back once nothing refuses the close.
 */
#include "ui/app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

#include "app/control_state.h"
#include "app/window_settings.h"
#include "store/main_doc.h"
#include "ui/app/command_table.h"
#include "ui/browser/browser_wiring.h"
#include "ui/browser/folder_view.h"
#include "ui/browser/main_view.h"
#include "ui/browser/property_panes.h"
#include "ui/browser/property_view.h"
#include "ui/common/command_ids.h"
#include "ui/common/ui_text.h"

namespace velmor {

namespace {

// Initial sizes the views are created with before the remembered ones apply.
constexpr int kTreeInitialWidth = 200;
constexpr int kSwitchInitialWidth = 400;
constexpr int kPropertyInitialWidth = 200;

WindowRect rectOf(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }
QRect qrectOf(const WindowRect& r) { return QRect(r.x, r.y, r.width, r.height); }

std::vector<WindowRect> workAreas() {
  std::vector<WindowRect> areas;
  for (QScreen* screen : QGuiApplication::screens())
    areas.push_back(rectOf(screen->availableGeometry()));
  return areas;
}

}  // namespace

MainFrame::MainFrame(MainDoc& doc, QWidget* parent) : QMainWindow(parent), doc_(doc) {
  setObjectName("MainFrame");
  setWindowIcon(QIcon(":/icons/velmor.xpm"));
  setWindowTitle(uiText("Velmor"));

  MainFrameSettings settings;
  settings.load();
  arrangement_ = settings.viewArrangeType;
  if (arrangement_ < kArrange1 || arrangement_ > kArrange3) arrangement_ = kArrange1B;
  nextArrangement_ = arrangement_;
  toolbarShown_ = settings.toolbarShow;
  statusbarShown_ = settings.statusbarShow;

  updateTimer_ = new QTimer(this);
  // With a single shot at interval 0, updateCommands() runs once when control is back in the event
  // loop. Starting the timer again before then only restarts it, so a burst of selection and focus
  // signals costs one update.
  updateTimer_->setSingleShot(true);
  updateTimer_->setInterval(0);
  connect(updateTimer_, &QTimer::timeout, this, &MainFrame::updateCommands);

  buildActions();
  buildMenus();
  buildToolBar();
  buildStatusBar();
  buildPanes();
  connectTree();
  setUpWatcher();
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget*, QWidget* now) { focusChanged(now); });
  // The tree is the active view until another pane takes the focus.
  activeView_ = tree_;
  tree_->setFocus(Qt::OtherFocusReason);
  updateCommands();
}

// The panes are deleted after this body, and deleting the one with the focus moves the focus:
// the frame must no longer listen by then.
MainFrame::~MainFrame() {
  destroying_ = true;
  disconnect(qApp, &QApplication::focusChanged, this, nullptr);
  updateTimer_->stop();
}

// Affects the next start only: arrangement_ and the panes on screen stay as they are. A value out
// of range, or the one already chosen, is ignored.
void MainFrame::setNextArrangement(int arrangement) {
  if (arrangement < kArrange1 || arrangement > kArrange3 || arrangement == nextArrangement_) return;
  nextArrangement_ = arrangement;
  // The choice is kept at once, so that it holds even when the window is not closed normally.
  MainFrameSettings settings;
  // Loaded first so that save() writes the other settings back as they were stored, not at their
  // defaults.
  settings.load();
  settings.viewArrangeType = arrangement;
  settings.save();
}

void MainFrame::buildToolBar() {
  toolBar_ = new QToolBar(uiText("Toolbar"), this);
  toolBar_->setObjectName("toolBar_128");
  toolBar_->setIconSize(QSize(16, 16));
  toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
  for (int i = 0; i < kToolBarCommandCount; ++i) {
    if (kToolBarCommands[i] == 0)
      toolBar_->addSeparator();
    else
      toolBar_->addAction(actions_.value(kToolBarCommands[i]));
  }
  addToolBar(Qt::TopToolBarArea, toolBar_);
}

void MainFrame::buildStatusBar() {
  messagePane_ = new QLabel(this);
  messagePane_->setObjectName("statusMessage");
  pathPane_ = new QLabel(this);
  pathPane_->setObjectName("statusPath");
  pathPane_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  statusBar()->addWidget(messagePane_);
  statusBar()->addWidget(pathPane_, 1);
  setStatusText(uiText("Ready"));
}

// A null string leaves its pane alone, while an empty but non-null one clears it. databaseOpened()
// relies on this: it passes QString() to change the path and keep the message.
void MainFrame::setStatusText(const QString& text, const QString& second) {
  if (!text.isNull()) {
    statusText_ = text;
    messagePane_->setText(text);
  }
  if (!second.isNull()) pathPane_->setText(second);
}

// The arrangement picks the property panes: kArrange1 has a property column with the tall volume
// pane, kArrange1B the same column with the compact one, kArrange2 a dock bar and no column, and
// kArrange3 both. The splitter order (tree, list, properties) is the index order that
// restoreLayout() and saveLayout() count on.
void MainFrame::buildPanes() {
  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName("mainSplitter");
  splitter_->setChildrenCollapsible(false);

  tree_ = new MainView(doc_, splitter_);
  tree_->setObjectName("mainView");
  tree_->resize(kTreeInitialWidth, 100);

  viewSwitch_ = new QStackedWidget(splitter_);
  viewSwitch_->setObjectName("viewSwitch");
  viewSwitch_->resize(kSwitchInitialWidth, 100);
  fileList_ = new FolderView(doc_, *tree_, FolderView::Mode::Files, viewSwitch_);
  fileList_->setObjectName("fileList_19900");
  volumeList_ = new FolderView(doc_, *tree_, FolderView::Mode::Cabinet, viewSwitch_);
  volumeList_->setObjectName("volumeList_19901");
  viewSwitch_->addWidget(fileList_);
  viewSwitch_->addWidget(volumeList_);
  viewSwitch_->setCurrentWidget(fileList_);

  splitter_->addWidget(tree_);
  splitter_->addWidget(viewSwitch_);
  if (arrangement_ != kArrange2) {
    propertyView_ = new PropertyView(doc_, splitter_);
    propertyView_->setObjectName("propertyView");
    propertyView_->createPanes(
        arrangement_ == kArrange1 ? VolumePaneLayout::Tall : VolumePaneLayout::Compact,
        arrangement_ != kArrange3);
    propertyView_->resize(kPropertyInitialWidth, 100);
    splitter_->addWidget(propertyView_);
  }
  // The list takes what the window gains or loses; the tree and the panes keep their widths.
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  if (propertyView_) splitter_->setStretchFactor(2, 0);
  setCentralWidget(splitter_);

  if (arrangement_ == kArrange2 || arrangement_ == kArrange3) {
    propertyBar_ = new QDockWidget(uiText("Property bar"), this);
    propertyBar_->setObjectName("propertyBar_189");
    propertyBar_->setAllowedAreas(Qt::AllDockWidgetAreas);
    propertyBarPanes_ = new PropertyBar(doc_, arrangement_ == kArrange3, propertyBar_);
    propertyBarPanes_->setObjectName("propertyBarPanes");
    if (arrangement_ == kArrange3) propertyBarPanes_->followVolumePane(propertyView_->volumePane());
    propertyBar_->setWidget(propertyBarPanes_);
    addDockWidget(Qt::BottomDockWidgetArea, propertyBar_);
  }
  for (QWidget* view : {static_cast<QWidget*>(tree_), static_cast<QWidget*>(fileList_),
                        static_cast<QWidget*>(volumeList_)})
    view->installEventFilter(this);
  for (FolderView* list : {fileList_, volumeList_}) {
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainFrame::scheduleUpdate);
    connect(list, &FolderView::busyChanged, this, &MainFrame::addBusy);
    connect(list, &FolderView::contextMenuRequested, this, &MainFrame::showContextMenu);
    // The handler is looked up when the signal comes, so it may be installed after the frame is
    // built. Without one, value() gives an empty function and the request is dropped.
    connect(list, &FolderView::registerRequested, this, [this](const std::string& cabinetPath) {
      if (ToolHandler tool = tools_.value(kCmdNewOneRegister)) tool(cabinetPath);
    });
  }
}

FolderView* MainFrame::currentList() const { return tree_->isCabinet() ? volumeList_ : fileList_; }

void MainFrame::showProperties(const std::string& nodePath, bool isVolume, bool isCabinet) {
  if (propertyView_) propertyView_->showNode(nodePath, isVolume, isCabinet);
  if (propertyBarPanes_) propertyBarPanes_->showNode(nodePath, isVolume, isCabinet);
}

// The browser panes talk to each other through the frame's places: the view switcher, the property
// panes and the status bar.
void MainFrame::connectTree() {
  BrowserPanes panes;
  panes.tree = tree_;
  panes.fileList = fileList_;
  panes.volumeList = volumeList_;
  panes.showList = [this](FolderView* list) { viewSwitch_->setCurrentWidget(list); };
  panes.showProperties = [this](const std::string& path, bool isVolume, bool isCabinet) {
    showProperties(path, isVolume, isCabinet);
  };
  panes.setStatusText = [this](const QString& text) { setStatusText(text); };
  connectBrowserPanes(panes);

  connect(tree_, &MainView::nodeSelected, this, &MainFrame::scheduleUpdate);
  connect(tree_, &MainView::busyChanged, this, &MainFrame::addBusy);
  connect(tree_, &MainView::contextMenuRequested, this, &MainFrame::showContextMenu);
  connect(tree_, &MainView::registerRequested, this, [this](const std::string& cabinetPath) {
    if (ToolHandler tool = tools_.value(kCmdNewOneRegister)) tool(cabinetPath);
  });
  connect(tree_, &MainView::databaseReopened, this,
          [this](const std::string&) { databaseOpened(); });
}

void MainFrame::databaseOpened() {
  const QString path = realNameText(doc_.parentFolder() + "/" + doc_.databaseName());
  setWindowTitle(uiText("Velmor") + QStringLiteral(" - ") + path);
  setStatusText(QString(), path);
  updateWatches();
  scheduleUpdate();
}

// When the focus goes to the tool bar, the property bar or another window, now is null or outside
// these panes and activeView_ stays, so a command still goes to the pane the user was in.
// propertyView_ is null in kArrange2, hence the test of view.
void MainFrame::focusChanged(QWidget* now) {
  for (QWidget* view : {static_cast<QWidget*>(tree_), static_cast<QWidget*>(fileList_),
                        static_cast<QWidget*>(volumeList_), static_cast<QWidget*>(propertyView_)}) {
    if (view && now && (now == view || view->isAncestorOf(now))) {
      activeView_ = view;
      break;
    }
  }
  scheduleUpdate();
}

// Panes can still emit signals while they are torn down; the flag keeps those from starting the
// timer again.
void MainFrame::scheduleUpdate() {
  if (!destroying_) updateTimer_->start();
}

// The settings object is not loaded here: it only turns the present arrangement into the names
// under which placement and pane widths are stored. The visibility of the bars comes from what the
// constructor read.
void MainFrame::restoreLayout() {
  MainFrameSettings settings;
  settings.viewArrangeType = arrangement_;
  toolBar_->setVisible(toolbarShown_);
  statusBar()->setVisible(statusbarShown_);

  SettingsSession session(SettingsSource::profile());
  const QRect work = screen() ? screen()->availableGeometry() : QRect(0, 0, 800, 600);
  const WindowRect present = rectOf(geometry());
  // The first start: two thirds of the screen, centred on it; on a small screen as much as the
  // three panes need.
  const int width = std::max(work.width() * 2 / 3, std::min(work.width() - 100, 900));
  // A work area of 1920 x 1080 gives 1280 x 720. On 1024 x 768 two thirds would be 682 x 512, so
  // the second terms win: min(924, 900) = 900 and min(668, 600) = 600.
  const int height = std::max(work.height() * 2 / 3, std::min(work.height() - 100, 600));
  WindowPlacement placement =
      loadWindowPlacement(session, MainFrameSettings::kSection, settings.arrangementName(), present,
                          work.x() + (work.width() - width) / 2,
                          work.y() + (work.height() - height) / 2, width, height);
  const std::vector<WindowRect> areas = workAreas();
  const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight);
  setGeometry(qrectOf(placeOnScreens(placement.rect, present, areas, caption)));
  if (placement.maximized) setWindowState(windowState() | Qt::WindowMaximized);

  PaneSize tree = loadPane(session, MainFrameSettings::kSection,
                           settings.panePrefix(MainFrameSettings::kMainView),
                           MainFrameSettings::kMainView.height, MainFrameSettings::kMainView.width);
  PaneSize middle = loadPane(
      session, MainFrameSettings::kSection, settings.panePrefix(MainFrameSettings::kFolderView),
      MainFrameSettings::kFolderView.height, MainFrameSettings::kFolderView.width);
  QList<int> sizes{tree.width, middle.width};
  if (propertyView_) {
    // Without a remembered width the column is at least as wide as its fields need, so that the
    // right-aligned numbers are not hidden behind a scroll bar.
    const int fields = std::max(propertyView_->volumePane()->minimumSizeHint().width(),
                                propertyView_->filePane()->minimumSizeHint().width());
    // Both frame edges and a vertical scroll bar are added: fields of 180, a frame of 1 and a
    // scroll bar of 16 need 180 + 2 + 16 = 198.
    const int needed =
        fields + 2 * propertyView_->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    PaneSize property = loadPane(session, MainFrameSettings::kSection,
                                 settings.panePrefix(MainFrameSettings::kPropertyView),
                                 MainFrameSettings::kPropertyView.height,
                                 std::max(MainFrameSettings::kPropertyView.width, needed));
    sizes << property.width;
  }
  // The middle column takes the room the window has beyond the remembered widths.
  layout()->activate();
  // The layout is activated first, or the splitter could still report its old width. With a
  // splitter of 1280, handles of 5, a tree of 200 and properties of 220, room is 1280 - 10 - 200 -
  // 220 = 850, and a narrower middle column grows to that. A wider one keeps its value, and
  // setSizes() then spreads the shortage over the columns.
  int room = splitter_->width() - splitter_->handleWidth() * (int(sizes.size()) - 1);
  for (int i = 0; i < sizes.size(); ++i)
    if (i != 1) room -= sizes[i];
  if (room > sizes[1]) sizes[1] = room;
  splitter_->setSizes(sizes);
  updateCommands();
}

void MainFrame::saveLayout() {
  MainFrameSettings settings;
  // The settings record gets the arrangement chosen for the next start. It must be saved before
  // the type is set back below, where it only serves to name the records.
  settings.viewArrangeType = nextArrangement_;
  // isVisibleTo() tells whether the bar would show along with the window, so a bar still counts as
  // shown when the frame itself is hidden.
  settings.toolbarShow = toolBar_->isVisibleTo(this);
  settings.statusbarShow = statusBar()->isVisibleTo(this);
  settings.save();

  settings.viewArrangeType = arrangement_;  // placement and panes belong to the present arrangement
  SettingsSession session(SettingsSource::profile());
  if (!isMinimized()) {
    WindowPlacement placement;
    placement.maximized = isMaximized();
    // A maximized or full-screen window stores the rectangle it would return to, not the
    // screen-filling one. A minimized window stores no placement, so the earlier record stays.
    placement.rect = rectOf(isMaximized() || isFullScreen() ? normalGeometry() : geometry());
    saveWindowPlacement(session, MainFrameSettings::kSection, settings.arrangementName(),
                        placement);
  }
  const QList<int> sizes = splitter_->sizes();
  const int height = splitter_->height();
  const PaneDefault* panes[] = {&MainFrameSettings::kMainView, &MainFrameSettings::kFolderView,
                                &MainFrameSettings::kPropertyView};
  // Splitter index and panes[] run in the same order. In kArrange2 there are only two sizes, so no
  // property width is written.
  for (int i = 0; i < sizes.size() && i < 3; ++i)
    savePane(session, MainFrameSettings::kSection, settings.panePrefix(*panes[i]),
             {sizes[i], height});
  session.commit();
}

// A running operation or a refusing guard keeps the window open with a beep, and the layout is
// written only when the close goes through. The || stops at the first refusal, so later guards are
// not asked; a guard should only answer, not do work that has to happen.
void MainFrame::closeEvent(QCloseEvent* event) {
  bool refused = busy_ > 0;
  for (const auto& guard : closeGuards_) refused = refused || guard();
  if (refused) {
    QApplication::beep();
    event->ignore();
    return;
  }
  saveLayout();
  event->accept();
}

}  // namespace velmor
