// The Find window (template 216): a walker with a pluggable criteria pane. The user sets where the
// walk starts ("Search at", with its history) and whether it goes below the first level; the pane
// says what a hit is. Hits appear in the result list while the walk goes on; Stop ends the run at
// the next entry; Jump (the button, a double click or the list's menu 185) asks the main window to
// select the hit's node. One modeless window for the main frame, made on demand; Close saves the
// settings and destroys it.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "tools/search_walk.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;

namespace velmor {

class HistoryCombo;
class MainDoc;
class SearchCriteriaPane;
class SearchResultModel;

class FindWindow : public QDialog, private SearchSink {
  Q_OBJECT
public:
  // doc must outlive the window.
  explicit FindWindow(MainDoc& doc, QWidget* parent = nullptr);
  ~FindWindow() override;

  // The frame's "Find...": `window` brought to the front when it is open, else a new one (parent:
  // the frame); in both cases "Search at" becomes nodePath (stored form). The frame keeps the
  // result and connects nodeJumpRequested to the tree and busyChanged to its busy count.
  static FindWindow* openFor(FindWindow* window, MainDoc& doc, QWidget* parent,
                             const std::string& nodePath);
  void open(const std::string& nodePath);

  bool isRunning() const { return walk_.running(); }
  SearchResultModel* results() const { return model_; }
  // The criteria pane in front: the keyword pane or the Query pane.
  SearchCriteriaPane* pane() const { return pane_; }
  // Starts a run as the "Search" button does; returns when the run has ended.
  void search();
  // Jumps to the first selected row, as the "Jump" button does.
  void jump();

signals:
  // Select this node in the tree and its last component in the list (stored form).
  void nodeJumpRequested(const QString& nodePath);
  // +1 when a run starts, -1 when it ends: the main window refuses to close meanwhile.
  void busyChanged(int delta);
  // A run has ended (also after Stop).
  void searchFinished();

protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

private:
  // SearchSink
  void addHit(std::string_view nodePath, const EntryRecord& entry, bool onDisk) override;
  void showProgress(std::string_view nodePath) override;
  void drain() override;

  void buildControls();
  void restorePlacement();
  void loadValues();
  void setRunControlsEnabled(bool enabled);
  void listClicked();
  void showListMenu(const QPoint& position);
  void updateJump();

  MainDoc& doc_;
  SearchWalk walk_;
  SearchCriteriaPane* pane_ = nullptr;
  QTabWidget* criteriaTabs_ = nullptr;
  HistoryCombo* searchAt_ = nullptr;
  QCheckBox* subfolders_ = nullptr;
  QPushButton* search_ = nullptr;
  QPushButton* stop_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* jump_ = nullptr;
  QLineEdit* progress_ = nullptr;
  QLabel* hitCount_ = nullptr;  // the number of hits listed
  QTableView* list_ = nullptr;
  SearchResultModel* model_ = nullptr;
  QMenu* listMenu_ = nullptr;
  std::string progressPath_;  // the tested entry's node path, shown at the next drain
  std::string volumeFile_;
  bool closePending_ = false;
  // The column the user last sorted the hits by (-1: walk order) and its order; kept in the
  // profile and applied to the hits of each search once it ends.
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

}  // namespace velmor
