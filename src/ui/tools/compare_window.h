// The compare window (template 150): the user picks the two sides, starts and stops a comparison
// and reads the result rows, filtered at once by the three Show boxes (eight result lists over one
// model of the rows, one list per filter combination, of which one is visible), stepped difference
// by difference, and used to jump to a file in the database tree or in the desktop's file manager.
// One modeless window for the main frame; Close destroys it and the next "Compare..." makes a new
// one. While it compares (or while its folder picker is open) it is running, and the main window
// refuses to close.
#pragma once

#include <QDialog>
#include <array>
#include <string>

#include "app/window_settings.h"
#include "tools/compare_engine.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace velmor {

class CompareListFilter;
class CompareResultModel;
class HistoryCombo;
class MainDoc;

class CompareWindow : public QDialog, private CompareSink {
  Q_OBJECT
public:
  static constexpr int kListCount = 8;

  // doc must outlive the window.
  explicit CompareWindow(MainDoc& doc, QWidget* parent = nullptr);
  ~CompareWindow() override;

  // The main frame's "Compare..." for the node at the frame's current path: `window` when it is
  // open, else a new one (parent: the frame), opened with the device path of the node's volume
  // preset on the right (deviceSideFor). The frame keeps the result and connects its
  // nodeJumpRequested to the tree.
  static CompareWindow* openFor(CompareWindow* window, MainDoc& doc, QWidget* parent,
                                const std::string& nodePath);

  // Shows the window for a comparison of a node (left, database) with a prepared path (right,
  // device; stored form, may be empty): loads the stored options and histories, sets the two
  // paths and side kinds and makes the list of the stored show filters visible. An open window
  // stores its present values first.
  void open(const std::string& nodePath, const std::string& rightPath);

  // Update Volume, before the new file replaces the old: shows the window comparing the volume as
  // it was (left) with its new file (right), node paths both, by the update's rules, so that the
  // rows tell what was added, removed and changed. Does nothing while a comparison runs.
  void compareUpdate(const std::string& oldNodePath, const std::string& newNodePath);
  // The update's end: both sides name the volume; the status line shows the summary, or that the
  // volume was not replaced when summary is empty.
  void showUpdateOutcome(const std::string& volumeNodePath, const QString& summary);
  // Verify: the database side's volume (left when both are; a folder stands for its volume)
  // against its medium (the device side's path, else the device it was registered from), by
  // contents when the volume keeps digests. The sides are set to the volume (left) and the medium
  // (right); the rows that differ go to the lists, the report to a message box and its counts to
  // the status line.
  void verify();

  bool isRunning() const { return running_; }
  // The list control shown now (0 to 7).
  int visibleList() const { return visible_; }
  const CompareResults& results() const { return results_; }

  // A path typed into a side's box in the form the engine takes: a node path with the bytes the
  // stored form escapes (except "\" and "|") escaped; a device path made absolute, in stored form.
  static std::string sidePath(const QString& text, bool database);
  // The box text as it is stored: leading blanks dropped; a database side gets exactly one leading
  // "\"; trailing blanks and separators ("\" on a database side, "/" on a device side, except a
  // lone "/") dropped.
  static QString normalisedPath(const QString& text, bool database);

signals:
  // Jump to a database side: select this node in the tree (stored form).
  void nodeJumpRequested(const QString& nodePath);

protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

private:
  // CompareSink
  void placeRow(const CompareRow& row) override;
  void showProgressPath(std::string_view folder, std::string_view name) override;
  void showStatus(const char* text) override;
  void showInvalidSide() override;
  void setContentRange(uint32_t upper) override;
  void setContentPosition(uint32_t position) override;
  bool stopRequested() const override { return stop_; }
  void drain() override;

  void buildControls();
  void buildLists();
  void restorePlacement();
  void loadValues();
  void showValues();
  void storeValues();
  void saveColumnWidths();
  void setRunControlsEnabled(bool enabled);
  void updateBrowseButtons();
  void flushLists();
  void clearResults();

  void start();
  CompareOutcome runSides(const CompareSide& left, const CompareSide& right,
                          const CompareOptions& options);
  void advanced();
  void browse(int side);
  void pickNode(int side);
  void historyChosen(int side, int index);
  void showFiltersChanged();
  void autoScrollClicked(bool on);
  void stepDifference(int direction);
  void jump(int side);
  void showListMenu(const QPoint& position);
  QTableView* visibleView() const { return views_[static_cast<size_t>(visible_)]; }
  const CompareRow* selectedRow() const;

  MainDoc& doc_;
  DiffDialogSettings settings_;
  bool database_[2] = {true, false};

  HistoryCombo* path_[2] = {};
  QAbstractButton* dbRadio_[2] = {};
  QAbstractButton* deviceRadio_[2] = {};
  QPushButton* browse_[2] = {};
  QPushButton* pick_[2] = {};  // "...": a database side from a tree of the catalogue
  QCheckBox* subfolders_ = nullptr;
  QCheckBox* contents_ = nullptr;
  QPushButton* advanced_ = nullptr;
  QPushButton* start_ = nullptr;
  QPushButton* stopButton_ = nullptr;
  QPushButton* verify_ = nullptr;
  QPushButton* close_ = nullptr;
  QLabel* status_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QCheckBox* showEqual_ = nullptr;
  QCheckBox* showLeft_ = nullptr;
  QCheckBox* showRight_ = nullptr;
  QPushButton* autoScroll_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QMenu* listMenu_ = nullptr;
  std::array<QTableView*, kListCount> views_{};
  CompareResultModel* rows_ = nullptr;  // every row of the run, for the eight lists
  std::array<CompareListFilter*, kListCount> lists_{};
  int visible_ = 7;

  CompareResults results_;
  bool running_ = false;
  bool stop_ = false;
  bool closePending_ = false;
  std::string statusFolder_, statusName_;  // the listing's place, shown at the next repaint
  uint32_t contentUpper_ = 0;
};

}  // namespace velmor
