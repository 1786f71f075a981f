// The Export dialog: controls, the default output file, the checks before a run, the run into a
// file or the clipboard, and its messages.
#include "ui/tools/export_dialog.h"

#include <cstring>
#include <iterator>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "app/engine_options.h"
#include "platform/text.h"
#include "store/main_doc.h"
#include "tools/export_output.h"
#include "tools/export_records.h"
#include "ui/common/help_book.h"
#include "ui/common/history_combo.h"
#include "ui/common/ui_text.h"
#include "ui/common/window_frames.h"
#include "ui/tools/compare_window.h"
#include "ui/tools/export_option_pane.h"

namespace velmor {

namespace {

// Exports the listing of one node from a modal dialog, into a file or the clipboard. startExport
// checks and stores the values, and run then picks a writer by format and hands it to walk_, which
// reports back through the ExportSink methods. drain handles pending events in the middle of a
// run, so Stop, Escape and a close can arrive while run is still on the stack; they only request a
// stop, and run then finishes the output. For that reason walk_.running() guards the entry points,
// and percent_ carries the progress from the callback to the bar.
constexpr const char* kSection = ExportDialogSettings::kSection;

// Auto-default is off because QDialog otherwise lets a focused push button take over Enter; this
// way Enter stays with the one button marked by setDefault.
QPushButton* pushButton(QWidget* parent, const char* objectName, const char* text) {
  auto* button = new QPushButton(uiText(text), parent);
  button->setObjectName(objectName);
  button->setAutoDefault(false);
  return button;
}

// The formats of the format box, in its order, with the file suffix each offers.
enum Format { kCsv, kText, kSqlite, kJsonLines };
struct FormatInfo {
  const char* label;
  const char* suffix;
};
// The position in this table is the Format value and also the index in format_. A new format needs
// its entry at the same place in both the enum and the table, or the suffix and the writer no
// longer match the label.
constexpr FormatInfo kFormats[] = {
    {VELMOR_TEXT("CSV"), ".csv"},
    {VELMOR_TEXT("Text"), ".txt"},
    {VELMOR_TEXT("SQLite database"), ".sqlite"},
    {VELMOR_TEXT("JSON lines"), ".jsonl"},
};

}  // namespace

ExportDialog::ExportDialog(MainDoc& doc, const std::string& nodePath, QWidget* parent)
    : QDialog(parent), doc_(doc), nodePath_(nodePath), walk_(doc) {
  setObjectName("exportDialog_169");
  setDialogFrame(this);
  setWindowTitle(uiText(VELMOR_TEXT("Export")));
  setModal(true);
  // The controls and their connections must exist before loadValues, which writes straight into
  // them.
  buildControls();
  loadValues();
}

ExportDialog::~ExportDialog() { walk_.requestStop(); }

// Cuts the node back to its volume when it lies inside one, then takes the text after the last
// backslash. With node "\A\B\C" and a volume part of 4 characters, "\A\B" remains and the file is
// "B.csv". A negative length leaves the node whole, and a node without a backslash is used as it
// stands. The component is turned into its real name before it becomes part of a file name.
QString ExportDialog::defaultExportPath(const MainDoc& doc, const std::string& nodePath) {
  std::string node = nodePath;
  int volumePart = doc.volumePartLength(node);
  if (volumePart >= 0 && static_cast<size_t>(volumePart) < node.size())
    node.resize(static_cast<size_t>(volumePart));
  size_t cut = node.find_last_of('\\');
  std::string component = cut == std::string::npos ? node : node.substr(cut + 1);
  return defaultExportFolder() + "/" + QString::fromUtf8(toRealName(component)) + ".csv";
}

QString ExportDialog::defaultExportFolder() {
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty()) documents = QDir::homePath();
  return documents + "/export";
}

void ExportDialog::buildControls() {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(
      uiText(VELMOR_TEXT("This volume or folder is converted to CSV or TXT data.")), this));
  node_ = new QLineEdit(QString::fromUtf8(nodePath_), this);
  node_->setObjectName("nodePath_1208");
  node_->setReadOnly(true);
  layout->addWidget(node_);

  auto* target = new QGridLayout;
  toFile_ = new QRadioButton(uiText(VELMOR_TEXT("Write to this file")), this);
  toFile_->setObjectName("toFile_1150");
  // The two target radios exclude each other because they share this parent, so checking one is
  // enough to clear the other.
  toClipboard_ = new QRadioButton(uiText(VELMOR_TEXT("Write to the clipboard")), this);
  toClipboard_->setObjectName("toClipboard_1151");
  browse_ = pushButton(this, "browse_1267", VELMOR_TEXT("&browse..."));
  path_ = new HistoryCombo(this);
  path_->setObjectName("filePath_1049");
  path_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  path_->setMinimumWidth(360);
  format_ = new QComboBox(this);
  format_->setObjectName("exportFormat");
  for (const FormatInfo& f : kFormats) format_->addItem(uiText(f.label));
  auto* formatLabel = new QLabel(uiText(VELMOR_TEXT("&Format:")), this);
  formatLabel->setBuddy(format_);
  target->addWidget(toFile_, 0, 0);
  target->addWidget(formatLabel, 0, 2, Qt::AlignRight);
  target->addWidget(format_, 0, 3);
  target->addWidget(browse_, 0, 4);
  target->addWidget(path_, 1, 0, 1, 5);
  target->addWidget(toClipboard_, 2, 0);
  target->setColumnStretch(1, 1);
  layout->addLayout(target);

  // The option pane takes the place of the placeholder 1074.
  pane_ = new ExportOptionPane(ExportOptionPane::Mode::Export, this);
  layout->addWidget(pane_);

  auto* buttons = new QHBoxLayout;
  export_ = pushButton(this, "export_1", VELMOR_TEXT("&Export"));
  export_->setDefault(true);
  stop_ = pushButton(this, "stop_1207", VELMOR_TEXT("S&top"));
  stop_->setEnabled(false);
  close_ = pushButton(this, "close_2", VELMOR_TEXT("&Close"));
  auto* help = pushButton(this, "help_57670", VELMOR_TEXT("&Help"));
  buttons->addStretch(1);
  for (QWidget* w : std::initializer_list<QWidget*>{export_, stop_, close_, help})
    buttons->addWidget(w);
  layout->addLayout(buttons);

  progress_ = new QProgressBar(this);
  progress_->setObjectName("progress_1173");
  progress_->setRange(0, 100);
  progress_->setValue(0);
  progress_->setTextVisible(false);
  line_ = new QLineEdit(this);
  line_->setObjectName("message_1174");
  line_->setReadOnly(true);
  line_->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(progress_);
  layout->addWidget(line_);

  // One connection covers both radios: choosing the clipboard unchecks toFile_, which fires this
  // too.
  connect(toFile_, &QRadioButton::toggled, this, [this](bool on) { path_->setEnabled(on); });
  connect(browse_, &QPushButton::clicked, this, &ExportDialog::browse);
  // activated comes only from a choice by the user, so code that sets the index must call
  // formatChosen itself to get the suffix and the options adjusted.
  connect(format_, &QComboBox::activated, this, &ExportDialog::formatChosen);
  connect(export_, &QPushButton::clicked, this, &ExportDialog::startExport);
  connect(stop_, &QPushButton::clicked, this, [this] { walk_.requestStop(); });
  connect(close_, &QPushButton::clicked, this, &ExportDialog::reject);
  connect(help, &QPushButton::clicked, this, [] { openHelpPage(help_page::kExport); });
}

void ExportDialog::loadValues() {
  ExportDialogSettings settings;
  settings.load();
  toFile_->setChecked(settings.mediaFile);
  toClipboard_->setChecked(!settings.mediaFile);
  // Set by hand because toggled fires only on a change: toFile_ starts unchecked, so a stored
  // clipboard target emits nothing and the path would stay enabled.
  path_->setEnabled(settings.mediaFile);
  path_->loadHistory(kSection, ExportDialogSettings::kFilePathHistory);
  // Set after the history is loaded, so the box offers this node's file whatever the history
  // holds.
  path_->setEditText(defaultExportPath(doc_, nodePath_));
  pane_->setValues(settings.options);
}

// Brings the path, the pane and the target radios in line with the chosen format. Going from CSV
// to JSON lines turns "a.csv" into "a.jsonl", while "a.dat" keeps its suffix because it is none of
// those in the table.
void ExportDialog::formatChosen(int format) {
  if (format < 0 || format >= static_cast<int>(std::size(kFormats))) return;
  // The offered file takes the format's suffix when it has one of the formats' suffixes.
  QString path = path_->currentText();
  for (const FormatInfo& f : kFormats)
    if (path.endsWith(f.suffix, Qt::CaseInsensitive)) {
      path.chop(static_cast<int>(std::strlen(f.suffix)));
      path_->setEditText(path + kFormats[format].suffix);
      break;
    }
  // Text is the lines with one blank between fields and no quotes; CSV the comma and quotes.
  if (format == kCsv || format == kText) {
    // Starts from what the pane shows, so the widths and switches the user has set survive; only
    // the delimiter and the quoting are replaced. The SQLite and JSON formats leave the pane
    // alone.
    OutputOptions options = pane_->values();
    options.fieldDelimiter = format == kText ? " " : ",";
    options.fieldQuote = format == kCsv;
    pane_->setValues(options);
  }
  // A database is a file: it cannot go to the clipboard.
  if (format == kSqlite) toFile_->setChecked(true);
  // Done after toFile_ is checked, so the disabled radio is never the selected one. Any other
  // format enables it again.
  toClipboard_->setEnabled(format != kSqlite);
}

void ExportDialog::browse() {
  // The dialog's own overwrite question is switched off because storeValues asks it for typed and
  // browsed paths alike; otherwise the user would be asked twice. The filter picked is not read
  // back: format_ alone decides what is written.
  QString chosen = QFileDialog::getSaveFileName(
      this, QString(), path_->currentText(),
      uiText(VELMOR_TEXT("CSV (*.csv)")) + ";;" + uiText(VELMOR_TEXT("Text (*.txt)")) + ";;" +
          uiText(VELMOR_TEXT("SQLite database (*.sqlite *.db)")) + ";;" +
          uiText(VELMOR_TEXT("JSON lines (*.jsonl)")) + ";;" + uiText(VELMOR_TEXT("All (*.*)")) +
          " (*)",
      nullptr, QFileDialog::DontConfirmOverwrite);
  // An empty result means the user cancelled, and the path stays as it was.
  if (!chosen.isEmpty()) path_->setEditText(chosen);
}

void ExportDialog::message(int icon, const char* text) {
  QMessageBox box(static_cast<QMessageBox::Icon>(icon), uiText(VELMOR_TEXT("Export")), uiText(text),
                  QMessageBox::Ok, this);
  box.exec();
}

// Returns false, with no settings or history saved, when the path is rejected or overwriting is
// declined. For the clipboard the path checks are skipped and outputPath is left untouched.
bool ExportDialog::storeValues(std::string& outputPath) {
  bool toFile = toFile_->isChecked();
  QString typed = path_->currentText().trimmed();
  if (toFile) {
    path_->setEditText(typed);
    outputPath = CompareWindow::sidePath(typed, false);
    // The offered folder is made only now, when a file is about to be written into it.
    const QString folder = QFileInfo(QString::fromUtf8(toRealName(outputPath))).absolutePath();
    if (folder == defaultExportFolder() && !QFileInfo::exists(folder)) QDir().mkpath(folder);
    bool exists = false;
    if (!checkExportPath(outputPath, exists).ok()) {
      message(QMessageBox::Critical, kTextExportPathInvalid);
      path_->setFocus();
      return false;
    }
    if (exists) {
      QMessageBox box(QMessageBox::Question, uiText(VELMOR_TEXT("Export")),
                      uiText(kTextExportOverwrite), QMessageBox::Ok | QMessageBox::Cancel, this);
      // Cancel is the default, so a stray Enter does not overwrite an existing file.
      box.setDefaultButton(QMessageBox::Cancel);
      if (box.exec() != QMessageBox::Ok) return false;
    }
  }
  ExportDialogSettings settings;
  // Loaded before the changes, so a setting this dialog does not alter is written back with its
  // stored value.
  settings.load();
  settings.mediaFile = toFile;
  settings.options = pane_->values();
  settings.save();
  if (toFile) path_->saveHistory();
  return true;
}

// Stop is enabled exactly while the others are not. Help is left out of the list and stays usable
// during a run.
void ExportDialog::setRunControlsEnabled(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{export_, close_, toFile_, toClipboard_, browse_,
                                                    pane_, format_})
    w->setEnabled(enabled);
  // The loop has just enabled everything, so the rule that a database cannot go to the clipboard
  // must be applied again.
  if (enabled && format_->currentIndex() == kSqlite) toClipboard_->setEnabled(false);
  path_->setEnabled(enabled && toFile_->isChecked());
  stop_->setEnabled(!enabled);
}

void ExportDialog::startExport() {
  // A run handles events, so a second call can arrive before the first has returned.
  if (walk_.running()) return;
  std::string outputPath;
  if (!storeValues(outputPath)) return;
  // Disabling the controls takes the focus away from the one that has it, so it is remembered here
  // and given back after the run.
  QWidget* focus = QApplication::focusWidget();
  setRunControlsEnabled(false);
  // Nothing may return between the two signals: the receiver adds up the deltas, and a missing -1
  // would leave it busy for good.
  emit busyChanged(1);
  lastResult_ = run(outputPath);
  emit busyChanged(-1);
  setRunControlsEnabled(true);
  if (focus && focus->isEnabled()) focus->setFocus();
  // After a complete export Enter closes the dialog instead of exporting again; a stopped or
  // failed run leaves Export as the default.
  if (lastResult_ == kMsgExportFinished) {
    export_->setDefault(false);
    close_->setDefault(true);
  }
  line_->setText(uiText(exportMessageText(lastResult_)));
  message(QMessageBox::Information, exportMessageText(lastResult_));
}

// Runs the walk to its end and returns the number of the message to show. Whatever the walk
// returned, the output is finished afterwards, and a failure there replaces the walk's result,
// since the file may then be incomplete.
int ExportDialog::run(const std::string& outputPath) {
  // -1 means that no percentage has been reported yet; the bar is left alone until one is.
  percent_ = -1;
  progress_->setValue(0);
  OutputOptions options = pane_->values();
  const int format = format_->currentIndex();
  if (format == kSqlite) {
    SqliteWriter writer;
    if (!writer.create(outputPath)) {
      message(QMessageBox::Critical, kTextCannotCreateFile);
      return kMsgExportPathInvalid;
    }
    const int result = exportMessageOf(walk_.run(nodePath_, options, writer, *this));
    if (!writer.finish()) return kMsgExportPathInvalid;
    // The last percentage may have come after the last drain, so the bar is brought up to date
    // here.
    if (percent_ >= 0) progress_->setValue(percent_);
    return result;
  }
  // Lines, or JSON lines through the same outputs.
  auto walkInto = [&](ExportOutput& output) {
    if (format != kJsonLines) return exportMessageOf(walk_.run(nodePath_, options, output, *this));
    // The writer turns records into lines for the same output. Its finish must come before the
    // caller closes the file, which holds because walkInto returns first; a failed finish is
    // reported as a stopped export.
    JsonLinesWriter writer(output);
    const int result = exportMessageOf(walk_.run(nodePath_, options, writer, *this));
    return writer.finish() ? result : kMsgExportStopped;
  };
  if (toFile_->isChecked()) {
    FileExportOutput file;
    if (!file.create(outputPath)) {
      message(QMessageBox::Critical, kTextCannotCreateFile);
      return kMsgExportPathInvalid;
    }
    int result = walkInto(file);
    if (!file.close()) return kMsgExportPathInvalid;
    if (percent_ >= 0) progress_->setValue(percent_);
    return result;
  }
  // The text is collected in memory and put on the clipboard once, at the end, so a stopped walk
  // still delivers what it had gathered.
  ClipboardExportOutput block;
  int result = walkInto(block);
  if (percent_ >= 0) progress_->setValue(percent_);
  if (block.limitReached()) message(QMessageBox::Warning, kTextExportTooBig);
  QString text =
      QString::fromUtf8(block.text().data(), static_cast<qsizetype>(block.text().size()));
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(text);
  // setText reports no error, so reading the text back is how a failed copy is noticed.
  if (clipboard->text() != text) message(QMessageBox::Critical, kTextClipboardFailed);
  return result;
}

// Only changes the text; it is painted when drain next lets events through.
void ExportDialog::showPath(std::string_view nodePath) {
  line_->setText(QString::fromUtf8(toRealName(nodePath)));
}

// The place in a run where clicks and repaints are handled, so any slot of this dialog can run
// inside this call.
void ExportDialog::drain() {
  if (percent_ >= 0) progress_->setValue(percent_);
  QCoreApplication::processEvents();
}

// A close during a run becomes a stop request and is not remembered: the dialog stays open when
// the run has ended.
void ExportDialog::closeEvent(QCloseEvent* event) {
  if (walk_.running()) {
    walk_.requestStop();
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void ExportDialog::reject() {
  // Escape or the title bar's close during a run is Stop.
  if (walk_.running()) {
    walk_.requestStop();
    return;
  }
  QDialog::reject();
}

}  // namespace velmor
