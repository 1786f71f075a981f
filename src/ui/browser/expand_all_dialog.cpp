// Expand all / Fold all progress window.
#include "ui/browser/expand_all_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/ui_text.h"
#include "ui/common/window_frames.h"

namespace velmor {

// Builds an application-modal window whose Stop button ends in reject(), which only sets the flag
// that stopRequested() reports.
ExpandAllDialog::ExpandAllDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("expandAllDialog_212");
  setDialogFrame(this);
  setWindowTitle(uiText("Expanding all subfolders"));
  setWindowModality(Qt::ApplicationModal);
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(uiText("Expanding all subfolders"), this);
  layout->addWidget(text);
  auto* stop = new QPushButton(uiText("Stop"), this);
  stop->setObjectName("stop_2");
  layout->addWidget(stop, 0, Qt::AlignHCenter);
  connect(stop, &QPushButton::clicked, this, &ExpandAllDialog::reject);
}

// QDialog::reject() is not called, so the window stays open until its owner closes it; the flag is
// never reset, so a dialog serves one walk.
void ExpandAllDialog::reject() { stop_ = true; }

}  // namespace velmor
