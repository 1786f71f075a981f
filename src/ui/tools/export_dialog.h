// The Export dialog (template 169): the listing of a node as delimited text, written to a file or
// to the clipboard with the options of the export option pane. The settings live in section
// "ExportDialog", which velmor-cli export reads too, so both write the same bytes. Modal; it stays
// open after a run, ready for another.
#pragma once

#include <QDialog>
#include <string>

#include "tools/export_walk.h"

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace velmor {

class ExportOptionPane;
class HistoryCombo;
class MainDoc;

class ExportDialog : public QDialog, private ExportSink {
  Q_OBJECT
public:
  // doc must outlive the dialog; nodePath (stored form) is the node exported.
  ExportDialog(MainDoc& doc, const std::string& nodePath, QWidget* parent = nullptr);
  ~ExportDialog() override;

  // The file offered first: the default export folder + the node's last component, or its
  // volume's when the node lies in a volume, + ".csv". Real path; nothing is made on disk.
  static QString defaultExportPath(const MainDoc& doc, const std::string& nodePath);
  // "export" in the user's documents folder (the home folder when there is none). It is made
  // when the first file is written into it.
  static QString defaultExportFolder();

  ExportOptionPane* optionPane() const { return pane_; }
  bool isRunning() const { return walk_.running(); }
  // The result of the last run: 20041, 20040, or 20039 (0 before any run or when the run did not
  // start).
  int lastResult() const { return lastResult_; }
  // The "&Export" button: checks and stores the values, runs and reports.
  void startExport();

signals:
  // +1 when a run starts, -1 when it ends: the main window refuses to close meanwhile.
  void busyChanged(int delta);

protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

private:
  // ExportSink
  void showPercent(int percent) override { percent_ = percent; }
  void showPath(std::string_view nodePath) override;
  void drain() override;

  void buildControls();
  void loadValues();
  bool storeValues(std::string& outputPath);
  void setRunControlsEnabled(bool enabled);
  void browse();
  int run(const std::string& outputPath);
  void message(int icon, const char* text);
  void formatChosen(int format);

  MainDoc& doc_;
  std::string nodePath_;
  ExportWalk walk_;
  ExportOptionPane* pane_ = nullptr;
  QLineEdit* node_ = nullptr;
  QRadioButton* toFile_ = nullptr;
  QRadioButton* toClipboard_ = nullptr;
  QPushButton* browse_ = nullptr;
  HistoryCombo* path_ = nullptr;
  QComboBox* format_ = nullptr;  // the kinds of file below: lines (CSV, text) or records
  QPushButton* export_ = nullptr;
  QPushButton* stop_ = nullptr;
  QPushButton* close_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLineEdit* line_ = nullptr;
  int percent_ = -1;
  int lastResult_ = 0;
};

}  // namespace velmor
