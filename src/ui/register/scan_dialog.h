// ScanDialog: the modeless "Scanning" window of every registration pass. It shows the path being
// listed (or the text of the step), the step label, the main bar with its percentage label and,
// while file digests are computed, the per-file bar; its Cancel only asks the running pass to stop.
// While it exists the main window is disabled, so no second pass can start.
#pragma once

#include <QDialog>
#include <QPointer>
#include <string>
#include <vector>

#include "register/progress_sink.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace velmor {

class ScanDialog : public QDialog, public ProgressSink {
  Q_OBJECT
public:
  // Shows the dialog over the window of `parent` and disables that window when it is enabled; the
  // destructor enables it again. parent may be null (no window to disable).
  explicit ScanDialog(QWidget* parent = nullptr);
  ~ScanDialog() override;

  // The progress sink. The setters only note what to show: the screen is brought up to date at the
  // next drain, so that a pass may call them for every entry at no cost.
  void setStepLabel(std::string_view label) override;
  void setPathLine(std::string_view text) override;
  void setMainPosition(int position) override;
  void showFileBar(bool show) override;
  void setFileRange(uint32_t upper) override;
  void setFilePosition(uint32_t position) override;

  // Whether Cancel was pressed and not yet taken by the pass.
  bool cancelRequested() const { return cancelRequested_; }
  // The window this dialog disabled, or null.
  QWidget* disabledOwner() const { return ownerDisabled_ ? owner_.data() : nullptr; }

  // Cancel, Escape and the close box only raise the request; nothing but the destructor closes it.
  void reject() override;
  void accept() override {}

protected:
  void drain() override;
  bool takeCancel() override;
  void closeEvent(QCloseEvent* event) override;

private:
  void showPending();

  QPointer<QWidget> owner_;
  bool ownerDisabled_ = false;
  bool cancelRequested_ = false;

  QPlainTextEdit* pathLine_ = nullptr;
  QProgressBar* fileBar_ = nullptr;
  QLabel* step_ = nullptr;
  QProgressBar* mainBar_ = nullptr;
  QLabel* percent_ = nullptr;
  QPushButton* cancel_ = nullptr;

  // What the pass asked for since the last drain.
  std::string pathText_;
  bool pathDirty_ = false;
  int mainPosition_ = 0;
  bool mainDirty_ = false;
  uint32_t fileUpper_ = 0, filePosition_ = 0;
  bool fileDirty_ = false;
};

// The Scanning dialog's result when the pass left paths out: "Some paths could not be read and
// were skipped.", their count, the first of them with their reasons in the text and all of them in
// the details, with "&Help" for the Scanning page. Modal over owner; shows nothing when none was
// skipped. Its objectName is "skippedPaths".
void showSkippedPaths(QWidget* owner, const std::vector<SkippedPath>& skipped, size_t count);

}  // namespace velmor
