// The Scanning dialog and the drain that keeps the program responsive during a pass.
#include "ui/register/scan_dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>

#include "platform/text.h"
#include "ui/common/help_book.h"
#include "ui/common/ui_text.h"
#include "ui/common/window_frames.h"

namespace velmor {

namespace {

// The per-file bar counts in ints; a file of 2 GB or more is shown in coarser steps.
int fileBarShift(uint32_t upper) { return upper > 0x7fffffffu ? 1 : 0; }

}  // namespace

ScanDialog::ScanDialog(QWidget* parent) : QDialog(nullptr) {
  // No parent object: a child of the main window would be disabled together with it.
  setObjectName("scanDialog_102");
  setDialogFrame(this);
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(uiText(VELMOR_TEXT("Scanning")));

  auto* layout = new QGridLayout(this);
  pathLine_ = new QPlainTextEdit(this);
  pathLine_->setObjectName("pathLine_1005");
  pathLine_->setReadOnly(true);
  pathLine_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  pathLine_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pathLine_->setFocusPolicy(Qt::NoFocus);
  // The path line is a message of the pass, not a field to type in: no frame, the window's colour.
  pathLine_->setFrameShape(QFrame::NoFrame);
  pathLine_->viewport()->setAutoFillBackground(false);
  pathLine_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
  const QFontMetrics metrics(pathLine_->font());
  pathLine_->setFixedHeight(metrics.lineSpacing() * 2 + 2 * pathLine_->frameWidth() + 8);
  pathLine_->setMinimumWidth(metrics.averageCharWidth() * 60);
  layout->addWidget(pathLine_, 0, 0, 1, 4);

  fileBar_ = new QProgressBar(this);
  fileBar_->setObjectName("fileBar_1006");
  fileBar_->setTextVisible(false);
  fileBar_->setRange(0, 1);
  fileBar_->hide();
  layout->addWidget(fileBar_, 1, 0, 1, 4);

  step_ = new QLabel(uiText("STEP"), this);
  step_->setObjectName("step_1037");
  layout->addWidget(step_, 2, 0);
  mainBar_ = new QProgressBar(this);
  mainBar_->setObjectName("mainBar_1003");
  mainBar_->setTextVisible(false);
  mainBar_->setRange(0, 100);
  mainBar_->setValue(0);
  layout->addWidget(mainBar_, 2, 1);
  percent_ = new QLabel(QStringLiteral("%"), this);
  percent_->setObjectName("percent_1004");
  percent_->setAlignment(Qt::AlignCenter);
  percent_->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("100%")) + 8);
  layout->addWidget(percent_, 2, 2);
  cancel_ = new QPushButton(uiText("Cancel"), this);
  cancel_->setObjectName("cancel_2");
  cancel_->setDefault(true);
  connect(cancel_, &QPushButton::clicked, this, &ScanDialog::reject);
  layout->addWidget(cancel_, 2, 3);
  layout->setColumnStretch(1, 1);

  if (parent) owner_ = parent->window();
  if (owner_ && owner_->isEnabled()) {
    owner_->setEnabled(false);
    ownerDisabled_ = true;
  }
  if (owner_) {
    // Stays above the main window and opens over its middle.
    winId();
    if (QWindow* handle = windowHandle(); handle && owner_->windowHandle())
      handle->setTransientParent(owner_->windowHandle());
    adjustSize();
    move(owner_->geometry().center() - rect().center());
  }
  show();
  QCoreApplication::processEvents();
}

ScanDialog::~ScanDialog() {
  if (ownerDisabled_ && owner_) owner_->setEnabled(true);
  ownerDisabled_ = false;
}

void ScanDialog::setStepLabel(std::string_view label) {
  step_->setText(QString::fromUtf8(label.data(), static_cast<int>(label.size())));
}

void ScanDialog::setPathLine(std::string_view text) {
  pathText_.assign(text);
  pathDirty_ = true;
}

void ScanDialog::setMainPosition(int position) {
  mainPosition_ = position;
  mainDirty_ = true;
}

void ScanDialog::showFileBar(bool show) { fileBar_->setVisible(show); }

void ScanDialog::setFileRange(uint32_t upper) {
  fileUpper_ = upper;
  filePosition_ = 0;
  fileDirty_ = true;
}

void ScanDialog::setFilePosition(uint32_t position) {
  filePosition_ = position;
  fileDirty_ = true;
}

void ScanDialog::showPending() {
  if (pathDirty_) {
    pathDirty_ = false;
    // A step's text is a message of the program (translated); anything else is a stored-form path.
    QString text = QCoreApplication::translate("Velmor", pathText_.c_str());
    if (text == QString::fromUtf8(pathText_)) text = realNameText(pathText_);
    if (pathLine_->toPlainText() != text) pathLine_->setPlainText(text);
  }
  if (mainDirty_) {
    mainDirty_ = false;
    mainBar_->setValue(std::clamp(mainPosition_, 0, 100));
    const QString text = QString::fromStdString(percentText(mainPosition_));
    if (percent_->text() != text) percent_->setText(text);  // no flicker
  }
  if (fileDirty_) {
    fileDirty_ = false;
    const int shift = fileBarShift(fileUpper_);
    fileBar_->setRange(0, static_cast<int>(fileUpper_ >> shift));
    fileBar_->setValue(static_cast<int>(std::min(filePosition_, fileUpper_) >> shift));
  }
}

void ScanDialog::drain() {
  showPending();
  QCoreApplication::processEvents();
}

bool ScanDialog::takeCancel() {
  const bool requested = cancelRequested_;
  cancelRequested_ = false;
  return requested;
}

void ScanDialog::reject() { cancelRequested_ = true; }

void ScanDialog::closeEvent(QCloseEvent* event) {
  cancelRequested_ = true;
  event->ignore();
}

namespace {

// One skipped path as the user reads it: the real path, the reason in the user's language, and
// the system's own words after it.
QString skippedLine(const SkippedPath& skipped) {
  const std::string real = toRealName(skipped.path);
  QString line = QString::fromUtf8(real.data(), static_cast<qsizetype>(real.size())) +
                 QStringLiteral(": ") + uiText(skipped.reason.c_str());
  if (!skipped.detail.empty())
    line += QStringLiteral(" (") + QString::fromStdString(skipped.detail) + QStringLiteral(")");
  return line;
}

}  // namespace

void showSkippedPaths(QWidget* owner, const std::vector<SkippedPath>& skipped, size_t count) {
  if (count == 0) return;
  // The message names the first few; the details hold every path kept.
  constexpr size_t kShown = 10;
  QStringList shown, all;
  for (size_t i = 0; i < skipped.size(); ++i) {
    const QString line = skippedLine(skipped[i]);
    if (i < kShown) shown << line;
    all << line;
  }
  if (count > static_cast<size_t>(shown.size())) shown << QStringLiteral("...");
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Velmor"),
                  uiText("Some paths could not be read and were skipped.") + QStringLiteral("\n") +
                      uiText("Paths skipped: ") + QString::number(count),
                  QMessageBox::Ok, owner ? owner->window() : nullptr);
  box.setObjectName("skippedPaths");
  box.setInformativeText(shown.join(QStringLiteral("\n")));
  box.setDetailedText(all.join(QStringLiteral("\n")));
  QPushButton* help = box.addButton(uiText("&Help"), QMessageBox::HelpRole);
  help->setObjectName("help");
  // The help button would close the box: it opens the page and the box stays.
  help->disconnect();
  QObject::connect(help, &QPushButton::clicked, &box, [] { openHelpPage(help_page::kScanning); });
  box.exec();
}

}  // namespace velmor
