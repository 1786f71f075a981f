// PropertyView and PropertyBar: which pane shows, and filling it for a node.
#include "ui/browser/property_view.h"

#include <QStackedWidget>
#include <QVBoxLayout>

#include "platform/fs.h"
#include "store/main_doc.h"

namespace velmor {
namespace {

// A stacked widget as large as its shown page only, so that the scroll area fits the shown pane.
class PaneStack : public QStackedWidget {
public:
  using QStackedWidget::QStackedWidget;
  // QStackedWidget's own hint takes the largest of its pages, so a hidden taller pane would keep
  // the scroll area long. The answer changes with the current page, which is why showPane() calls
  // updateGeometry() after a switch. With no page the invalid QSize means no preference.
  QSize sizeHint() const override {
    return currentWidget() ? currentWidget()->sizeHint() : QSize();
  }
  // The minimum must follow the shown page too, or the hidden pane would still hold the stack
  // open.
  QSize minimumSizeHint() const override {
    return currentWidget() ? currentWidget()->minimumSizeHint() : QSize();
  }
};

}  // namespace

// The pane is filled even when the lookup fails, with an entry left empty, so that it does not
// keep the facts of the node shown before.
void PropertyFiller::fillFile(MainDoc& doc, FilePane& pane, const std::string& nodePath,
                              bool isCabinet) {
  EntryRecord entry;
  // For "\Home\Box\disk" the cut is 9: the parent path is "\Home\Box" and the name is "disk".
  size_t cut = nodePath.rfind('\\');
  if (isCabinet && !nodePath.empty()) {
    // A cabinet is a folder on disk (the home folder too): its own facts, without listing its
    // parent.
    EntryRecord found;
    if (statPath(doc.fullPath(nodePath), found)) entry = found;
  } else if (!nodePath.empty() && cut != std::string::npos) {
    // A separate record, copied only on success, keeps whatever a failed lookup leaves behind out
    // of the pane.
    EntryRecord found;
    if (doc.findEntry(nodePath.substr(0, cut), nodePath.substr(cut + 1), &found)) entry = found;
  }
  pane.fill(entry, isCabinet, nodePath);
}

PropertyView::PropertyView(MainDoc& doc, QWidget* parent) : QScrollArea(parent), doc_(doc) {
  setObjectName("propertyView");
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
}

// Until this has run, showPane() and showNode() return without doing anything.
void PropertyView::createPanes(VolumePaneLayout layout, bool showEditPart) {
  stack_ = new PaneStack();
  volumePane_ = new VolumePane(layout, showEditPart, stack_);
  filePane_ = new FilePane(doc_, false, false, showEditPart, stack_);
  // The first page added becomes the current one, so the volume pane is showing at this point.
  stack_->addWidget(volumePane_);
  stack_->addWidget(filePane_);
  setWidget(stack_);
  // This matches the page now showing. With false here, showPane(false) would see no change and
  // leave the volume pane up.
  volumeShown_ = true;
  showPane(false);
}

void PropertyView::showPane(bool volume) {
  if (stack_ == nullptr || volume == volumeShown_) return;
  volumeShown_ = volume;
  stack_->setCurrentWidget(volume ? static_cast<QWidget*>(volumePane_) : filePane_);
  stack_->updateGeometry();
}

void PropertyView::showNode(const std::string& nodePath, bool isVolume, bool isCabinet) {
  if (stack_ == nullptr) return;
  if (isVolume) {
    // The pane is filled before the switch, so it already holds the new node when it appears.
    volumePane_->fill(doc_.fullPath(nodePath));
  } else {
    PropertyFiller::fillFile(doc_, *filePane_, nodePath, isCabinet);
  }
  showPane(isVolume);
}

PropertyBar::PropertyBar(MainDoc& doc, bool narrow, QWidget* parent) : QWidget(parent), doc_(doc) {
  setObjectName(narrow ? "propertyBar_193" : "propertyBar_198");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  stack_ = new PaneStack(this);
  layout->addWidget(stack_);
  if (narrow) {
    narrowVolumePane_ = new NarrowVolumePane(stack_);
    stack_->addWidget(narrowVolumePane_);
  } else {
    volumePane_ = new VolumePane(VolumePaneLayout::Wide, true, stack_);
    stack_->addWidget(volumePane_);
  }
  filePane_ = new FilePane(doc_, narrow, !narrow, true, stack_);
  stack_->addWidget(filePane_);
  volumeShown_ = true;
  showPane(false);
}

void PropertyBar::followVolumePane(VolumePane* pane) {
  // The wide bar has no narrow pane and ignores the link.
  if (narrowVolumePane_ == nullptr || pane == nullptr) return;
  connect(pane, &VolumePane::documentChanged, narrowVolumePane_, &NarrowVolumePane::set);
  // The signal tells of later changes only, so the volume already shown is handed over once here.
  narrowVolumePane_->set(pane->hasVolume() ? &pane->document() : nullptr);
}

void PropertyBar::showPane(bool volume) {
  if (volume == volumeShown_) return;
  volumeShown_ = volume;
  // The constructor builds exactly one of the two volume panes, so the null test picks the one
  // this bar has.
  QWidget* page = volume ? (volumePane_ ? static_cast<QWidget*>(volumePane_) : narrowVolumePane_)
                         : static_cast<QWidget*>(filePane_);
  stack_->setCurrentWidget(page);
  stack_->updateGeometry();
}

void PropertyBar::showNode(const std::string& nodePath, bool isVolume, bool isCabinet) {
  if (isVolume) {
    // The narrow pane follows PropertyView's volume pane; the wide one reads the volume itself.
    if (volumePane_ != nullptr) volumePane_->fill(doc_.fullPath(nodePath));
  } else {
    PropertyFiller::fillFile(doc_, *filePane_, nodePath, isCabinet);
  }
  showPane(isVolume);
}

}  // namespace velmor
