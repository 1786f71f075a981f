// The compare window: controls, remembered values, the run, and the result lists. Every row goes,
// when it arrives, into the one model of the rows, which each of the eight lists filters for its
// show filters; a change of the Show filters only shows another list.
#include "ui/tools/compare_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QUrl>

#include "app/control_state.h"
#include "app/settings_store.h"
#include "platform/fs.h"
#include "platform/text.h"
#include "store/main_doc.h"
#include "store/volume_doc.h"
#include "tools/volume_update.h"
#include "tools/volume_verify.h"
#include "store/windows_volume.h"
#include "ui/common/help_book.h"
#include "ui/common/history_combo.h"
#include "ui/common/ui_text.h"
#include "ui/common/window_frames.h"
#include "ui/tools/compare_options_dialog.h"
#include "ui/tools/node_picker_dialog.h"
#include "ui/tools/compare_result_model.h"

namespace velmor {

namespace {

constexpr const char* kSection = DiffDialogSettings::kSection;
// The progress bar has this fixed range, and setContentPosition() scales content positions onto
// it.
constexpr int kProgressSteps = 1000;

QString shown(std::string_view stored) { return QString::fromUtf8(toRealName(stored)); }

// A push button in a QDialog is auto-default unless told otherwise and would take over the Enter
// key when focused. With that off, Enter stays with the one default button, Start.
QPushButton* pushButton(QWidget* parent, const char* objectName, const char* text) {
  auto* button = new QPushButton(uiText(text), parent);
  button->setObjectName(objectName);
  button->setAutoDefault(false);
  return button;
}

QCheckBox* checkBox(QWidget* parent, const char* objectName, const char* text) {
  auto* box = new QCheckBox(uiText(text), parent);
  box->setObjectName(objectName);
  return box;
}

WindowRect rectOf(const QRect& r) { return WindowRect{r.x(), r.y(), r.width(), r.height()}; }

}  // namespace

CompareWindow::CompareWindow(MainDoc& doc, QWidget* parent) : QDialog(parent), doc_(doc) {
  setObjectName("compareWindow_150");
  setWindowTitle(uiText(VELMOR_TEXT("Compare")));
  setModal(false);
  // A window of its own, with minimise and maximise, not a dialog of the main window.
  setWindowFlags(Qt::Window);
  makeStandAlone(this);
  // Closing deletes the window, together with the model and the results a run is filling. This is
  // why closeEvent() and reject() put a close off while running_ is set.
  setAttribute(Qt::WA_DeleteOnClose);
  setSizeGripEnabled(true);
  // The order counts: buildControls() creates stack_, which buildLists() fills with the views.
  buildControls();
  buildLists();
  restorePlacement();
}

CompareWindow::~CompareWindow() {
  stop_ = true;
  // Reads the widths from the visible view, so it has to run while the child widgets still exist.
  saveColumnWidths();
  // results_ is a member and is destroyed before the child views and models are. Emptying the
  // model here keeps them from holding pointers to rows that are gone.
  clearResults();
  WindowPlacement placement;
  placement.maximized = isMaximized();
  // For a maximised window this is the rectangle it returns to, so that size and the maximised
  // state are stored separately.
  placement.rect = rectOf(normalGeometry().isValid() ? normalGeometry() : geometry());
  // A minimised window stores no placement, so the one stored earlier stays in force.
  if (!isMinimized()) {
    SettingsSession session(SettingsSource::profile());
    saveWindowPlacement(session, kSection, "", placement);
  }
}

void CompareWindow::buildControls() {
  auto* grid = new QGridLayout(this);
  // In these arrays, as in the members indexed by side, 0 is left and 1 is right.
  const char* sideLabels[2] = {VELMOR_TEXT("Left"), VELMOR_TEXT("Right")};
  const char* dbNames[2] = {"leftDb_1161", "rightDb_1162"};
  const char* dbTexts[2] = {VELMOR_TEXT("&DB"), VELMOR_TEXT("D&B")};
  const char* deviceNames[2] = {"leftDevice_1160", "rightDevice_1163"};
  const char* deviceTexts[2] = {VELMOR_TEXT("D&evice"), VELMOR_TEXT("De&vice")};
  const char* pathNames[2] = {"leftPath_1158", "rightPath_1159"};
  const char* browseNames[2] = {"leftBrowse_1164", "rightBrowse_1165"};
  const char* pickNames[2] = {"leftPick", "rightPick"};
  for (int side = 0; side < 2; ++side) {
    grid->addWidget(new QLabel(uiText(sideLabels[side]), this), side, 0);
    // Each side needs a group of its own. Radio buttons with the same parent and no group exclude
    // one another, so choosing a kind on the right would clear the choice on the left.
    auto* group = new QButtonGroup(this);
    dbRadio_[side] = new QRadioButton(uiText(dbTexts[side]), this);
    dbRadio_[side]->setObjectName(dbNames[side]);
    deviceRadio_[side] = new QRadioButton(uiText(deviceTexts[side]), this);
    deviceRadio_[side]->setObjectName(deviceNames[side]);
    group->addButton(dbRadio_[side]);
    group->addButton(deviceRadio_[side]);
    grid->addWidget(dbRadio_[side], side, 1);
    grid->addWidget(deviceRadio_[side], side, 2);
    path_[side] = new HistoryCombo(this);
    path_[side]->setObjectName(pathNames[side]);
    path_[side]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grid->addWidget(path_[side], side, 3, 1, 5);
    browse_[side] = pushButton(this, browseNames[side], VELMOR_TEXT("browse..."));
    // "..." chooses a database side from a tree of the catalogue, "browse..." a device side.
    pick_[side] = new QPushButton(QStringLiteral("..."), this);
    pick_[side]->setObjectName(pickNames[side]);
    pick_[side]->setAutoDefault(false);
    pick_[side]->setToolTip(uiText(VELMOR_TEXT("Choose a cabinet, volume or folder")));
    pick_[side]->setMaximumWidth(
        pick_[side]->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    auto* sideButtons = new QHBoxLayout;
    sideButtons->addWidget(pick_[side]);
    sideButtons->addWidget(browse_[side]);
    grid->addLayout(sideButtons, side, 8);
    connect(pick_[side], &QPushButton::clicked, this, [this, side] { pickNode(side); });
    for (QAbstractButton* radio : {dbRadio_[side], deviceRadio_[side]}) {
      // clicked comes from the user and not from setChecked(), so the setChecked() calls in
      // showValues() do not lead back here. Storing first takes the new kind from the radio and
      // normalises the path for it; showing then updates the browse buttons.
      connect(radio, &QAbstractButton::clicked, this, [this] {
        storeValues();
        showValues();
      });
    }
    connect(browse_[side], &QPushButton::clicked, this, [this, side] { browse(side); });
    connect(path_[side], QOverload<int>::of(&QComboBox::activated), this,
            [this, side](int index) { historyChosen(side, index); });
  }

  auto* options = new QHBoxLayout;
  subfolders_ = checkBox(this, "subfolders_1109", VELMOR_TEXT("S&ubfolders"));
  contents_ = checkBox(this, "fileContents_1117", VELMOR_TEXT("&File Contents"));
  advanced_ = pushButton(this, "advanced_1101", VELMOR_TEXT("&Advanced..."));
  start_ = pushButton(this, "start_1", VELMOR_TEXT("&Start"));
  start_->setDefault(true);
  stopButton_ = pushButton(this, "stop_1207", VELMOR_TEXT("S&top"));
  stopButton_->setEnabled(false);
  verify_ = pushButton(this, "verify", VELMOR_TEXT("&Verify"));
  verify_->setToolTip(uiText(VELMOR_TEXT("Verify the volume against its medium")));
  close_ = pushButton(this, "close_2", VELMOR_TEXT("&Close"));
  auto* help = pushButton(this, "help_57670", VELMOR_TEXT("&Help"));
  for (QWidget* w : std::initializer_list<QWidget*>{subfolders_, contents_, advanced_})
    options->addWidget(w);
  options->addStretch(1);
  for (QWidget* w : std::initializer_list<QWidget*>{start_, stopButton_, verify_, close_, help})
    options->addWidget(w);
  grid->addLayout(options, 2, 0, 1, 9);

  status_ = new QLabel(this);
  status_->setObjectName("status_1099");
  status_->setMinimumWidth(100);
  // The label shows paths of any length during a run. With its text width ignored, a long path
  // does not widen the window.
  status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  progress_ = new QProgressBar(this);
  progress_->setObjectName("progress_1177");
  progress_->setRange(0, kProgressSteps);
  progress_->setValue(0);
  progress_->setTextVisible(false);
  grid->addWidget(status_, 3, 0, 1, 6);
  grid->addWidget(progress_, 3, 6, 1, 3);

  auto* filters = new QHBoxLayout;
  filters->addWidget(new QLabel(uiText(VELMOR_TEXT("Show")), this));
  showEqual_ = checkBox(this, "showEqual_1130", VELMOR_TEXT("&Identical files"));
  showLeft_ = checkBox(this, "showLeftOnly_1128", VELMOR_TEXT("&Left sole files"));
  showRight_ = checkBox(this, "showRightOnly_1129", VELMOR_TEXT("&Right sole"));
  autoScroll_ = pushButton(this, "autoScroll_1200", VELMOR_TEXT("auto scroll"));
  autoScroll_->setCheckable(true);
  auto* previous = pushButton(this, "previousDiff_1131", VELMOR_TEXT("&Previous diff"));
  auto* next = pushButton(this, "nextDiff_1132", VELMOR_TEXT("&Next diff"));
  for (QWidget* w : std::initializer_list<QWidget*>{showEqual_, showLeft_, showRight_, autoScroll_})
    filters->addWidget(w);
  filters->addStretch(1);
  filters->addWidget(previous);
  filters->addWidget(next);
  grid->addLayout(filters, 4, 0, 1, 9);

  // The page index in this stack equals the list number k of buildLists(), which
  // showFiltersChanged() relies on.
  stack_ = new QStackedWidget(this);
  grid->addWidget(stack_, 5, 0, 1, 9);
  grid->setRowStretch(5, 1);
  grid->setColumnStretch(3, 1);

  connect(start_, &QPushButton::clicked, this, &CompareWindow::start);
  // Only sets the flag. The click is delivered while drain() processes events, and the run ends
  // when it next polls.
  connect(stopButton_, &QPushButton::clicked, this, [this] { stop_ = true; });
  connect(verify_, &QPushButton::clicked, this, &CompareWindow::verify);
  connect(close_, &QPushButton::clicked, this, &CompareWindow::close);
  connect(help, &QPushButton::clicked, this, [] { openHelpPage(help_page::kCompare); });
  connect(advanced_, &QPushButton::clicked, this, &CompareWindow::advanced);
  for (QCheckBox* box : {showEqual_, showLeft_, showRight_})
    connect(box, &QCheckBox::clicked, this, &CompareWindow::showFiltersChanged);
  connect(autoScroll_, &QPushButton::clicked, this, &CompareWindow::autoScrollClicked);
  connect(previous, &QPushButton::clicked, this, [this] { stepDifference(-1); });
  connect(next, &QPushButton::clicked, this, [this] { stepDifference(1); });

  // One menu serves all the lists; jump() looks up the selected row of the visible one when an
  // action is chosen.
  listMenu_ = new QMenu(this);
  listMenu_->setObjectName("compareMenu_184");
  // Qt shows the text after the tab in the menu's shortcut column.
  QAction* jumpLeft =
      listMenu_->addAction(uiText(VELMOR_TEXT("Jump to left file position\t(double click)")));
  jumpLeft->setObjectName("jumpLeft_32800");
  QAction* jumpRight = listMenu_->addAction(uiText(VELMOR_TEXT("Jump to right file position")));
  jumpRight->setObjectName("jumpRight_32801");
  connect(jumpLeft, &QAction::triggered, this, [this] { jump(kLeftSide); });
  connect(jumpRight, &QAction::triggered, this, [this] { jump(kRightSide); });
}

void CompareWindow::buildLists() {
  SettingsSession session(SettingsSource::profile());
  std::vector<ColumnState> columns = loadColumns(session, kSection, DiffDialogSettings::kColumns);
  rows_ = new CompareResultModel(this);
  // k is the list number given to the filter, the index in views_ and lists_, and the page in
  // stack_, so the three must be filled in step.
  for (int k = 0; k < kListCount; ++k) {
    auto* list = new CompareListFilter(rows_, k, this);
    auto* view = new QTableView(stack_);
    view->setObjectName(QStringLiteral("resultList_%1").arg(1146 + k));
    view->setModel(list);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->setIconSize(QSize(16, 16));
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->verticalHeader()->hide();
    // One fixed row height taken from the font spares the view from measuring rows, which matters
    // for very long lists.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    view->horizontalHeader()->setSectionsClickable(false);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->horizontalHeader()->setStretchLastSection(false);
    for (size_t c = 0; c < columns.size(); ++c) {
      // A stored width that differs from the default is used as it is. If the default were 60 and
      // the title needed 75, a stored 60 would become 75, while a stored 50 would stay 50.
      int width = columns[c].width;
      // A default width shows the header text whole, in the language in use.
      if (width > 0 && width == DiffDialogSettings::kColumns[c].defaultWidth)
        width = std::max(width, headerFitWidth(view->horizontalHeader(), static_cast<int>(c)));
      view->setColumnWidth(static_cast<int>(c), width);
      view->setColumnHidden(static_cast<int>(c), !columns[c].shown);
    }
    connect(view, &QTableView::doubleClicked, this, [this] { jump(kLeftSide); });
    connect(view, &QWidget::customContextMenuRequested, this, &CompareWindow::showListMenu);
    stack_->addWidget(view);
    views_[static_cast<size_t>(k)] = view;
    lists_[static_cast<size_t>(k)] = list;
  }
}

// Works in two steps: the tool window rectangle is applied first and read back as the fallback for
// a missing stored placement, then the result is fitted to the available areas of the present
// screens.
void CompareWindow::restorePlacement() {
  // Unless a placement was stored: large enough to show the list, centred on the main window.
  setGeometry(toolWindowRect(this, kToolWindowSize, parentWidget()));
  SettingsSession session(SettingsSource::profile());
  WindowRect present = rectOf(geometry());
  WindowPlacement placement = loadWindowPlacement(session, kSection, "", present, present.x,
                                                  present.y, present.width, present.height);
  std::vector<WindowRect> areas;
  for (QScreen* screen : QGuiApplication::screens())
    areas.push_back(rectOf(screen->availableGeometry()));
  WindowRect r = placeOnScreens(placement.rect, present, areas,
                                style()->pixelMetric(QStyle::PM_TitleBarHeight));
  setGeometry(r.x, r.y, r.width, r.height);
  // Maximising comes after setGeometry(), so that the window has a normal rectangle to return to.
  if (placement.maximized) setWindowState(windowState() | Qt::WindowMaximized);
}

// Creates the window if none is given and returns the one used, which the caller has to keep for
// the next call. The right side is the device found for the node; if there is none and the volume
// names a Windows device, the user picks the folder.
CompareWindow* CompareWindow::openFor(CompareWindow* window, MainDoc& doc, QWidget* parent,
                                      const std::string& nodePath) {
  if (!window) window = new CompareWindow(doc, parent);
  std::string device = deviceSideFor(doc, nodePath);
  const NodeLocation where = doc.locate(nodePath);
  VolumeDoc volume;
  // Only a node inside a volume has a header to read; for other nodes the folder question below
  // depends on the device of a fresh VolumeDoc.
  if (where.kind == NodeLocation::InVolume) volume.readHeader(where.diskPath);
  if (device.empty() && isWindowsDevicePath(volume.device)) {
    // Registered on Windows: its drive letter names nothing here, so the medium's folder is asked.
    QString folder = QFileDialog::getExistingDirectory(
        parent, uiText(kTextWindowsDevice).arg(QString::fromStdString(volume.device)));
    // If the question is cancelled, device stays empty and the window opens with an empty right
    // side.
    if (!folder.isEmpty()) {
      device = storedNameOf(folder);
      for (char c : where.folderPath) device += c == '\\' ? '/' : c;
      while (device.size() > 1 && device.back() == '/') device.pop_back();
    }
  }
  window->open(nodePath, device);
  return window;
}

void CompareWindow::open(const std::string& nodePath, const std::string& rightPath) {
  // loadValues() reads the settings again, so what the user changed in an open window has to be
  // stored first or it would be lost.
  if (isVisible()) storeValues();
  loadValues();
  path_[kLeftSide]->setEditText(QString::fromUtf8(nodePath));
  path_[kRightSide]->setEditText(shown(rightPath));
  // The kinds are set before showValues(), which normalises each path according to its kind.
  database_[kLeftSide] = true;
  database_[kRightSide] = false;
  showValues();
  show();
  raise();
  activateWindow();
}

void CompareWindow::loadValues() {
  settings_.load();
  const char* names[2] = {DiffDialogSettings::kPath1History, DiffDialogSettings::kPath2History};
  for (int side = 0; side < 2; ++side) {
    // The text is put back after loading, so that filling the history does not decide what the
    // edit field shows.
    QString text = path_[side]->currentText();
    path_[side]->loadHistory(kSection, names[side]);
    path_[side]->setEditText(text);
  }
}

// Copies database_ and settings_ into the controls, the reverse of storeValues(). The setChecked()
// calls emit no clicked signal, so the list for the Show filters has to be chosen by the call at
// the end.
void CompareWindow::showValues() {
  for (int side = 0; side < 2; ++side) {
    path_[side]->setEditText(normalisedPath(path_[side]->currentText(), database_[side]));
    dbRadio_[side]->setChecked(database_[side]);
    deviceRadio_[side]->setChecked(!database_[side]);
  }
  updateBrowseButtons();
  subfolders_->setChecked(settings_.subfolders);
  contents_->setChecked(settings_.digest);
  showEqual_->setChecked(settings_.showEqual);
  showLeft_->setChecked(settings_.showLeftOnly);
  showRight_->setChecked(settings_.showRightOnly);
  autoScroll_->setChecked(settings_.showAutoscroll);
  showFiltersChanged();
}

// Each side has one chooser enabled, the tree for a node or the folder dialog for a device, and
// neither during a run. It reads running_ and database_, so call it after changing either.
void CompareWindow::updateBrowseButtons() {
  for (int side = 0; side < 2; ++side) {
    browse_[side]->setEnabled(!running_ && !database_[side]);
    pick_[side]->setEnabled(!running_ && database_[side]);
  }
}

void CompareWindow::storeValues() {
  for (int side = 0; side < 2; ++side) {
    // The kind is read from the radio before the path is normalised, because the two kinds have
    // different separators.
    database_[side] = dbRadio_[side]->isChecked();
    path_[side]->setEditText(normalisedPath(path_[side]->currentText(), database_[side]));
    path_[side]->saveHistory();
  }
  settings_.subfolders = subfolders_->isChecked();
  settings_.digest = contents_->isChecked();
  settings_.showEqual = showEqual_->isChecked();
  settings_.showLeftOnly = showLeft_->isChecked();
  settings_.showRightOnly = showRight_->isChecked();
  settings_.showAutoscroll = autoScroll_->isChecked();
  settings_.save();
  saveColumnWidths();
}

// The visible view stands for all lists, since showFiltersChanged() carries its widths along on
// each switch. Qt reports a width of 0 for a hidden column, so the default is stored for it
// instead; otherwise the column would come back without a width.
void CompareWindow::saveColumnWidths() {
  QTableView* view = visibleView();
  std::vector<ColumnState> states;
  for (int c = 0; c < CompareResultModel::kColumnCount; ++c) {
    ColumnState state;
    state.shown = !view->isColumnHidden(c);
    state.width = state.shown ? view->columnWidth(c) : DiffDialogSettings::kColumns[c].defaultWidth;
    states.push_back(state);
  }
  SettingsSession session(SettingsSource::profile());
  saveColumns(session, kSection, DiffDialogSettings::kColumns, states);
}

// Brings typed text into one form per kind. A node path gets exactly one leading backslash, so
// empty text becomes \, the root. An empty device path stays empty.
QString CompareWindow::normalisedPath(const QString& text, bool database) {
  auto isBlank = [](QChar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  QString path = text;
  while (!path.isEmpty() && isBlank(path.front())) path.remove(0, 1);
  if (database) {
    while (path.startsWith('\\')) path.remove(0, 1);
    path.prepend('\\');
  }
  for (;;) {
    while (!path.isEmpty() && isBlank(path.back())) path.chop(1);
    QChar separator = database ? QChar('\\') : QChar('/');
    if (path.size() > 1 && path.back() == separator)
      path.chop(1);
    else
      break;
  }
  return path;
}

// Turns the text of a path field into the stored form that the run and the lookups use. A device
// path is made absolute first, except that empty text stays empty.
std::string CompareWindow::sidePath(const QString& text, bool database) {
  std::string typed = text.toStdString();
  if (!database) return typed.empty() ? typed : toStoredName(absolutePath(typed));
  // A node path is in stored form already, but a typed ":" or control byte is taken literally.
  std::string stored;
  // Works byte by byte: separators and UTF-8 bytes from 0x80 up are copied, and only a colon or a
  // control byte goes through toStoredName(). Converting the whole text would treat names that are
  // already in stored form a second time.
  for (char c : typed) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '|' || !((u >= 0x01 && u <= 0x1F) || c == ':'))
      stored += c;
    else
      stored += toStoredName(std::string(1, c));
  }
  return stored;
}

void CompareWindow::historyChosen(int side, int index) {
  QString text = path_[side]->itemText(index);
  // A node path begins with a backslash; anything else is a path on disk.
  database_[side] = text.startsWith('\\');
  dbRadio_[side]->setChecked(database_[side]);
  deviceRadio_[side]->setChecked(!database_[side]);
  updateBrowseButtons();
}

void CompareWindow::browse(int side) {
  // The folder dialog runs its own event loop, in which this window can be asked to close. With
  // running_ set, such a request is only noted in closePending_, and it is carried out below once
  // the dialog has returned.
  running_ = true;
  QString start = path_[side]->currentText();
  QString chosen = QFileDialog::getExistingDirectory(this, QString(), start);
  running_ = false;
  if (closePending_) {
    close();
    return;
  }
  if (!chosen.isEmpty()) path_[side]->setEditText(chosen);
}

// path goes in as the place to start from and comes back as the choice. Node paths are shown in
// their stored form, so the result is not converted to real names.
void CompareWindow::pickNode(int side) {
  std::string path = sidePath(path_[side]->currentText(), true);
  if (NodePickerDialog::pick(doc_, path, this)) path_[side]->setEditText(QString::fromUtf8(path));
}

// The order protects both sets of values. Storing first lets the dialog start from the current
// section, and loading afterwards brings its changes into settings_; without that, the next save
// here would write the old rules back.
void CompareWindow::advanced() {
  storeValues();
  CompareOptionsDialog::edit(this);
  settings_.load();
  showValues();
}

// The Show filters, auto scroll and the two diff buttons are not in the list, so they stay usable
// during a run. running_ must be set before the call, because updateBrowseButtons() reads it.
void CompareWindow::setRunControlsEnabled(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{start_, close_, path_[0], path_[1], dbRadio_[0],
                                                    dbRadio_[1], deviceRadio_[0], deviceRadio_[1],
                                                    subfolders_, contents_, advanced_, verify_})
    w->setEnabled(enabled);
  stopButton_->setEnabled(!enabled);
  updateBrowseButtons();
}

void CompareWindow::clearResults() {
  // The model holds pointers into results_, so it has to let go of them before the rows are
  // released.
  rows_->clear();
  results_.clear();
}

void CompareWindow::start() {
  // Brings database_, the paths and settings_ up to date with the controls; the sides and the
  // options below are built from them.
  storeValues();
  running_ = true;
  stop_ = false;
  setRunControlsEnabled(false);
  QPointer<QWidget> focused = QApplication::focusWidget();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  clearResults();
  QApplication::restoreOverrideCursor();
  progress_->setValue(0);

  CompareSide sides[2];
  for (int side = 0; side < 2; ++side) {
    sides[side].database = database_[side];
    sides[side].path = sidePath(path_[side]->currentText(), database_[side]);
  }
  // A copy: the run keeps the rules it started with.
  runSides(sides[kLeftSide], sides[kRightSide], CompareOptions(settings_));
}

// One comparison into the lists, the controls disabled meanwhile.
CompareOutcome CompareWindow::runSides(const CompareSide& left, const CompareSide& right,
                                       const CompareOptions& options) {
  running_ = true;
  // Clears a stop left over from an earlier run or a refused close, which would otherwise end this
  // one at its first poll.
  stop_ = false;
  setRunControlsEnabled(false);
  // The run processes events, so the widget could be destroyed meanwhile; QPointer then turns null
  // and the focus is not set.
  QPointer<QWidget> focused = QApplication::focusWidget();
  // The wait cursor covers only the release of the old rows, as the window goes on taking input
  // during the run itself.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  clearResults();
  QApplication::restoreOverrideCursor();
  progress_->setValue(0);

  const CompareOutcome outcome = runCompare(left, right, options, &doc_, results_, *this);
  // Rows that arrived after the last drain() are not announced yet; without this call the end of
  // the list would be missing.
  flushLists();

  running_ = false;
  setRunControlsEnabled(true);
  if (focused) focused->setFocus();
  // Must come after running_ is cleared, or closeEvent() would refuse once more. Qt deletes a
  // window closed this way later, from the event loop, so returning to the caller is still
  // possible.
  if (closePending_) close();
  return outcome;
}

// open() sets the right side up as a device, so the text and the kind are replaced afterwards and
// shown again. The run takes the two node paths as given and the rules of updateChangeOptions(),
// not those the user has stored.
void CompareWindow::compareUpdate(const std::string& oldNodePath, const std::string& newNodePath) {
  if (running_) return;
  open(oldNodePath, std::string());
  path_[kRightSide]->setEditText(QString::fromUtf8(newNodePath));
  database_[kRightSide] = true;
  showValues();
  runSides({true, oldNodePath}, {true, newNodePath}, updateChangeOptions());
}

// Only sides that show a node are redirected to the volume. After compareUpdate() that is both of
// them; a side set to a device keeps its path.
void CompareWindow::showUpdateOutcome(const std::string& volumeNodePath, const QString& summary) {
  for (int side = 0; side < 2; ++side) {
    if (!database_[side]) continue;
    path_[side]->setEditText(QString::fromUtf8(volumeNodePath));
  }
  status_->setText(summary.isEmpty() ? uiText(VELMOR_TEXT("The volume was not replaced."))
                                     : summary);
}

void CompareWindow::verify() {
  storeValues();
  // The left side wins if both are nodes. If neither is, this falls to the right side, and the
  // test of database_ below rejects it.
  const int side = database_[kLeftSide] ? kLeftSide : kRightSide;
  std::string node = sidePath(path_[side]->currentText(), true);
  const NodeLocation where = doc_.locate(node);
  if (!database_[side] || where.kind != NodeLocation::InVolume) {
    QMessageBox::critical(this, windowTitle(), uiText(kMsgUpdateNotVolume));
    return;
  }
  // A folder inside a volume verifies its whole volume, against the device it was registered from.
  const bool inside = !where.isVolume();
  // Cuts the folder off the end of the node path: \Cab\Vol\docs has 13 characters and \docs has 5,
  // which leaves \Cab\Vol. The size test keeps the subtraction from wrapping below zero.
  if (inside && node.size() > where.folderPath.size())
    node.erase(node.size() - where.folderPath.size());
  const int other = 1 - side;
  // A path typed on the other side counts only if that side is a device and the node is the volume
  // itself. For a folder inside it, the typed path need not be the root of the medium, so the
  // device of the volume is looked up instead.
  std::string device =
      database_[other] || inside ? std::string() : sidePath(path_[other]->currentText(), false);
  if (device.empty()) device = deviceSideFor(doc_, node);
  // The volume is moved to the left and the medium to the right, whichever side the node was
  // chosen on, to match the sides passed to runSides().
  path_[kLeftSide]->setEditText(QString::fromUtf8(node));
  path_[kRightSide]->setEditText(shown(device));
  database_[kLeftSide] = true;
  database_[kRightSide] = false;
  showValues();

  VerifyReport report;
  report.byDigest = verifiesByDigest(doc_, node);
  // How deep the run goes follows the volume's own subFolders value and not the Subfolders check
  // box.
  const bool subfolders = loadVolume(where.diskPath)->subFolders != 0;
  // An unreadable medium has had its message; a stopped run reports nothing.
  if (runSides({true, node}, {false, device}, verifyOptions(report.byDigest, subfolders)) !=
      CompareOutcome::Completed)
    return;
  // The counts are taken from the rows of this run, which stay in results_ until the next
  // clearResults().
  countVerifyRows(results_, report);
  const QString counts = uiText(VELMOR_TEXT("%1 identical, %2 changed, %3 missing, %4 new"))
                             .arg(QString::fromStdString(formatThousands(report.identical)),
                                  QString::fromStdString(formatThousands(report.changed)),
                                  QString::fromStdString(formatThousands(report.missing)),
                                  QString::fromStdString(formatThousands(report.added)));
  status_->setText(counts);
  QMessageBox box(report.allIdentical() ? QMessageBox::Information : QMessageBox::Warning,
                  windowTitle(),
                  uiText(report.byDigest ? kTextVerifyByDigest : kTextVerifyBySize) + "\n" + counts,
                  QMessageBox::Ok, this);
  box.setObjectName("verifyReport");
  box.exec();
}

// Keeps the address of the row, so the row must neither move nor be released before
// clearResults(). The views see it at the next flushLists().
void CompareWindow::placeRow(const CompareRow& row) { rows_->append(&row); }

// Only copies the two names, as the views need not outlive the call. The label changes in drain(),
// so naming each file costs no repaint.
void CompareWindow::showProgressPath(std::string_view folder, std::string_view name) {
  statusFolder_.assign(folder);
  statusName_.assign(name);
}

// Writes the label at once; the text stays until the next drain() or outcome replaces it.
void CompareWindow::showStatus(const char* text) { status_->setText(uiText(text)); }

void CompareWindow::showInvalidSide() {
  QMessageBox::critical(this, windowTitle(), uiText(kTextInvalidSide));
}

void CompareWindow::setContentRange(uint32_t upper) {
  contentUpper_ = upper;
  progress_->setValue(0);
}

// The product is formed in 64 bits because it can exceed 32: position 5,000,000 of 8,000,000 gives
// 5,000,000,000 before the division and 625 after it. A range of 0 shows an empty bar, and a
// position beyond the range is held at the full bar.
void CompareWindow::setContentPosition(uint32_t position) {
  int value =
      contentUpper_ ? static_cast<int>(uint64_t{position} * kProgressSteps / contentUpper_) : 0;
  progress_->setValue(std::min(value, kProgressSteps));
}

void CompareWindow::flushLists() {
  rows_->flush();
  // Scrolling follows the flush, since the view does not know of the new last row before it.
  if (autoScroll_->isChecked()) visibleView()->scrollToBottom();
}

// Shows the current path, announces the waiting rows and lets the user interface work. Handlers
// run inside processEvents(), in the middle of a comparison: stop_ and closePending_ can change
// here, and another list can become the visible one.
void CompareWindow::drain() {
  std::string text = statusFolder_;
  if (!statusName_.empty()) {
    if (!text.empty()) text += '\\';
    text += statusName_;
  }
  status_->setText(shown(text));
  flushLists();
  QCoreApplication::processEvents();
}

// The sum of the checked classes is the number of the list to show; with no box checked it is list
// 0. The rows are already sorted into the lists, so no filter has to be run again.
void CompareWindow::showFiltersChanged() {
  int k = (showEqual_->isChecked() ? kClassIdentical : 0) +
          (showRight_->isChecked() ? kClassRightSole : 0) +
          (showLeft_->isChecked() ? kClassLeftSole : 0);
  if (k == visible_ && stack_->currentIndex() == k) return;
  QTableView* old = visibleView();
  QTableView* now = views_[static_cast<size_t>(k)];
  // Widths are copied before the page changes, so the columns appear to stay in place although
  // each list is a view of its own.
  for (int c = 0; c < CompareResultModel::kColumnCount; ++c)
    now->setColumnWidth(c, old->columnWidth(c));
  visible_ = k;
  stack_->setCurrentIndex(k);
}

// Stored at once, without waiting for storeValues(). Outside a run the list is not scrolled, so
// the user keeps the place being read.
void CompareWindow::autoScrollClicked(bool on) {
  settings_.showAutoscroll = on;
  settings_.save();
  if (on && running_) visibleView()->scrollToBottom();
}

// The selected row number counts within the visible list, so it must be resolved by that list's
// filter and not by rows_.
const CompareRow* CompareWindow::selectedRow() const {
  QModelIndexList rows = visibleView()->selectionModel()->selectedRows();
  if (rows.isEmpty()) return nullptr;
  return lists_[static_cast<size_t>(visible_)]->rowAt(rows.front().row());
}

// Starts next to the selected row and skips identical ones: from row 5 going forward, with 6 and 7
// identical, it selects 8. Without a selection it starts at row 0 in either direction. There is no
// wrapping, and if no difference is found the selection stays.
void CompareWindow::stepDifference(int direction) {
  QTableView* view = visibleView();
  CompareListFilter* model = lists_[static_cast<size_t>(visible_)];
  QModelIndexList selected = view->selectionModel()->selectedRows();
  int at = selected.isEmpty() ? 0 : selected.front().row() + direction;
  for (; at >= 0 && at < model->rowCount(); at += direction) {
    if (model->rowAt(at)->judgement == kJudgeIdentical) continue;
    view->selectRow(at);
    view->scrollTo(model->index(at, 0));
    return;
  }
}

void CompareWindow::showListMenu(const QPoint& position) {
  // A table view reports the position relative to its viewport and not to its frame, so the
  // viewport does the mapping.
  listMenu_->popup(visibleView()->viewport()->mapToGlobal(position));
}

// Uses the path and kind the controls show now. Without a selected row the path of the side itself
// is the target. A node is handed on through the signal, while a device path is opened as a folder
// on the desktop.
void CompareWindow::jump(int side) {
  const CompareRow* row = selectedRow();
  std::string rowPath = row ? CompareResults::pathOf(*row) : std::string();
  bool database = dbRadio_[side]->isChecked();
  std::string base = sidePath(path_[side]->currentText(), database);
  if (database) {
    emit nodeJumpRequested(QString::fromUtf8(joinNodePath(base, rowPath)));
    return;
  }
  std::string target = base;
  if (!rowPath.empty()) {
    if (target.empty() || target.back() != '/') target += '/';
    for (char c : rowPath) target += c == '\\' ? '/' : c;
  }
  if (!isFolder(target)) {
    size_t slash = target.find_last_of('/');
    target = slash == std::string::npos ? std::string()
             : slash == 0               ? std::string("/")
                                        : target.substr(0, slash);
  }
  if (!target.empty())
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromUtf8(toRealName(target))));
}

void CompareWindow::closeEvent(QCloseEvent* event) {
  if (running_) {
    // The run drains events: it ends at its next poll, and the window closes after it.
    stop_ = true;
    // runSides() and browse() look at this flag when they finish and then close the window.
    closePending_ = true;
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void CompareWindow::reject() {
  // Escape during a run is Stop and close, as the title bar's close is.
  if (running_) {
    // Escape comes here without a close event, so the same delay as in closeEvent() is needed in
    // both places.
    stop_ = true;
    closePending_ = true;
    return;
  }
  QDialog::reject();
}

}  // namespace velmor
