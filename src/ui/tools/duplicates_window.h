// The Duplicates window: the files below a node that hold the same contents, in groups sorted by
// the bytes they waste. The user sets where the search starts ("Search at", with its history) and
// the smallest file size that counts; Search runs it with a progress line and bar, Stop ends it;
// Jump (the button, a double click or the list's menu) asks the main window to select a file's
// node; "Export CSV..." writes the groups to a file. One modeless window for the main frame, made
// on demand; Close saves the settings and destroys it.
#pragma once

#include <QDialog>
#include <string>

#include "platform/drain_throttle.h"
#include "tools/duplicates.h"

class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTreeView;

namespace velmor {

class DuplicatesModel;
class HistoryCombo;
class MainDoc;

class DuplicatesWindow : public QDialog, private DuplicateSink {
  Q_OBJECT
public:
  static constexpr const char* kSection = "duplicatesDialog";

  // doc must outlive the window.
  explicit DuplicatesWindow(MainDoc& doc, QWidget* parent = nullptr);
  ~DuplicatesWindow() override;

  // The frame's "Duplicates...": `window` brought to the front when it is open, else a new one
  // (parent: the frame); in both cases "Search at" becomes nodePath (stored form).
  static DuplicatesWindow* openFor(DuplicatesWindow* window, MainDoc& doc, QWidget* parent,
                                   const std::string& nodePath);
  void open(const std::string& nodePath);

  bool isRunning() const { return running_; }
  DuplicatesModel* results() const { return model_; }
  // Starts a search as the "Search" button does; returns when it has ended.
  void search();
  // Jumps to the selected file (the first file of a selected group), as the "Jump" button does.
  void jump();
  // Writes the groups shown as CSV to a file (real path); false, with a message box, when the file
  // cannot be written. The "Export CSV..." button asks for the path and calls this.
  bool exportCsv(const QString& path);

signals:
  // Select this node in the tree and its last component in the list (stored form).
  void nodeJumpRequested(const QString& nodePath);
  // +1 when a search starts, -1 when it ends: the main window refuses to close meanwhile.
  void busyChanged(int delta);
  // A search has ended (also after Stop).
  void searchFinished();

protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

private:
  // DuplicateSink
  void showVolume(std::string_view volumeNodePath, size_t done, size_t total) override;
  bool keepGoing() override;

  void buildControls();
  void restorePlacement();
  void setRunControlsEnabled(bool enabled);
  void exportCommand();
  void updateButtons();
  void showListMenu(const QPoint& position);

  MainDoc& doc_;
  HistoryCombo* searchAt_ = nullptr;
  QLineEdit* minimumSize_ = nullptr;
  QPushButton* search_ = nullptr;
  QPushButton* stop_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* jump_ = nullptr;
  QPushButton* export_ = nullptr;
  QLineEdit* progress_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QTreeView* list_ = nullptr;
  DuplicatesModel* model_ = nullptr;
  QMenu* listMenu_ = nullptr;
  bool running_ = false;
  bool stopRequested_ = false;
  bool closePending_ = false;
  DrainThrottle drains_;
};

}  // namespace velmor
