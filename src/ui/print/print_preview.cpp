// The preview window, its bar and the last-page search.
#include "ui/print/print_preview.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/printer.h"
#include "ui/common/ui_text.h"
#include "ui/common/window_frames.h"
#include "ui/print/print_view.h"

namespace velmor {

PageJumpDialog::PageJumpDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("pageJumpDialog");
  setDialogFrame(this);
  setWindowTitle(uiText("Page Jump"));
  auto* text = new QLabel(uiText("Seeking the last page to inform the number of pages."), this);
  auto* stop = new QPushButton(uiText("STOP"), this);
  stop->setObjectName("stop_1");
  // The button only raises the flag and leaves the window open; seekLastPage polls the flag after
  // each page and hides the window itself.
  connect(stop, &QPushButton::clicked, this, [this] { stop_ = true; });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addWidget(stop, 0, Qt::AlignCenter);
}

PrintPreview::PrintPreview(PrintView& view, QWidget* parent) : QDialog(parent), view_(view) {
  setObjectName("printPreview");
  // The text is shared with a menu-style label; a title has no mnemonic, so the ampersand is taken
  // out.
  setWindowTitle(uiText("Print Pre&view").remove('&'));
  setAttribute(Qt::WA_DeleteOnClose);
  widget_ = new QPrintPreviewWidget(&sharedPrinter(), this);
  widget_->setObjectName("previewPages");
  connect(widget_, &QPrintPreviewWidget::paintRequested, this, &PrintPreview::paint);
  connect(widget_, &QPrintPreviewWidget::previewChanged, this, &PrintPreview::updateInfo);

  auto* bar = new QVBoxLayout;
  connect(barButton(VELMOR_TEXT("&Print"), "print_58116"), &QPushButton::clicked, this,
          [this] { view_.printCommand(view_.composer().rootPath()); });
  connect(barButton(VELMOR_TEXT("&Close"), "close_58112"), &QPushButton::clicked, this,
          &QDialog::close);
  connect(barButton(VELMOR_TEXT("La&yout..."), "layout_1108"), &QPushButton::clicked, this, [this] {
    if (view_.layoutCommand()) restart();
  });
  connect(barButton(VELMOR_TEXT("&Printer..."), "printer_57606"), &QPushButton::clicked, this,
          [this] {
            QPageSetupDialog setup(&sharedPrinter(), this);
            // Paper size, orientation and margins change how many rows fit a page, so the pages
            // found so far no longer hold.
            if (setup.exec() == QDialog::Accepted) restart();
          });
  connect(barButton(VELMOR_TEXT("Pre&vious"), "previous_58115"), &QPushButton::clicked, this,
          [this] { showPage(currentPage() - 1); });
  connect(barButton(VELMOR_TEXT("&Next"), "next_58114"), &QPushButton::clicked, this,
          &PrintPreview::nextPage);
  connect(barButton(VELMOR_TEXT("&First page"), "firstPage_1110"), &QPushButton::clicked, this,
          [this] {
            showPage(1);
            QCoreApplication::processEvents();
          });
  connect(barButton(VELMOR_TEXT("&Last page (Tells amount)"), "lastPage_1109"),
          &QPushButton::clicked, this, &PrintPreview::seekLastPage);
  connect(barButton(VELMOR_TEXT("Zoom &out"), "zoomOut_58118"), &QPushButton::clicked, widget_,
          [this] { widget_->zoomOut(); });
  connect(barButton(VELMOR_TEXT("Zoom &in"), "zoomIn_58117"), &QPushButton::clicked, widget_,
          [this] { widget_->zoomIn(); });
  connect(barButton(VELMOR_TEXT("&Two pages"), "twoPages_58113"), &QPushButton::clicked, widget_,
          [this] {
            widget_->setViewMode(widget_->viewMode() == QPrintPreviewWidget::FacingPagesView
                                     ? QPrintPreviewWidget::SinglePageView
                                     : QPrintPreviewWidget::FacingPagesView);
          });
  info_ = new QLabel(this);
  info_->setObjectName("pageInfo");
  // The buttons were added to the bar in the order above.
  for (QPushButton* button : findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
    bar->addWidget(button);
  bar->addWidget(info_);
  bar->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(widget_, 1);
  resize(900, 700);
}

PrintPreview::~PrintPreview() { view_.endJob(); }

// The button becomes a direct child of the dialog, which is how the constructor's search finds it
// for the bar. A QPushButton given the dialog as parent before that search would land in the bar
// as well.
QPushButton* PrintPreview::barButton(const char* text, const char* name) {
  auto* button = new QPushButton(uiText(text), this);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

// Draws pages 1 to limit_ each time the preview is rebuilt. layoutPage tells whether another page
// follows, and a false sets ended_. A one-page listing with limit_ at 2 stops after page 1, before
// newPage, so no blank sheet is added. When the limit is reached first, ended_ stays as it was.
void PrintPreview::paint(QPrinter* printer) {
  QPainter painter(printer);
  for (int page = 1; page <= limit_; ++page) {
    if (page > 1) printer->newPage();
    if (!view_.layoutPage(painter, *printer, page)) {
      ended_ = true;
      break;
    }
  }
}

int PrintPreview::currentPage() const { return widget_->currentPage(); }
int PrintPreview::pageCount() const { return widget_->pageCount(); }

void PrintPreview::showPage(int page) {
  if (page < 1) page = 1;
  // Going past the drawn pages raises the limit to one beyond the wanted page and redraws from
  // page 1. Next on page 2 with limit_ 2 asks for page 3, so pages up to 4 are drawn if the
  // listing has them.
  if (page > limit_ && !ended_) {
    limit_ = page + 1;
    widget_->updatePreview();
  }
  // updatePreview has already run paint, so the count is current; a request for page 4 of a
  // three-page listing lands on page 3.
  widget_->setCurrentPage(std::min(page, widget_->pageCount()));
  updateInfo();
}

void PrintPreview::nextPage() { showPage(currentPage() + 1); }

// prepare comes first because paint reads the view's layout and composer. ended_ must be cleared
// before the redraw, since paint only ever sets it, and a short listing sets it again there.
void PrintPreview::restart() {
  view_.prepare(view_.composer().rootPath());
  limit_ = 2;
  ended_ = false;
  widget_->updatePreview();
  showPage(1);
}

bool PrintPreview::seekLastPage() {
  // Only the Page Jump window takes input while the pages are walked.
  PageJumpDialog jump;
  jump.show();
  QWidget* main = view_.window();
  // Disabling a widget reaches its children too; the jump window has no parent, so its STOP button
  // stays usable.
  if (main) main->setEnabled(false);
  setEnabled(false);
  const PageGeometry geometry = view_.geometryFor(sharedPrinter());
  int page = 1;
  bool more = true;
  // For five pages pageFollows is true on 1 to 4 and false on 5, and the loop leaves with page at
  // 5. Events are processed before the test so that a click on STOP counts in the same step.
  for (;; ++page) {
    more = view_.pageFollows(page, geometry);
    emit pageSought(page, &jump);
    QCoreApplication::processEvents();
    if (!more || jump.stopRequested()) break;
  }
  setEnabled(true);
  if (main) main->setEnabled(true);
  jump.hide();
  // The walk drew nothing, so the limit is raised to the page reached and the preview redrawn. At
  // the true last page paint then sets ended_, which makes the total appear; after STOP the pages
  // up to that point are drawn.
  limit_ = std::max(limit_, page);
  widget_->updatePreview();
  widget_->setCurrentPage(page);
  updateInfo();
  // Judged by the pages, not by the flag: STOP pressed during the very last step still gives true.
  return !more;
}

// Until the end is known pageCount() is only the number of pages drawn, so the total is left out:
// "3" at first, "3 / 12" later.
void PrintPreview::updateInfo() {
  info_->setText(ended_ ? QStringLiteral("%1 / %2").arg(currentPage()).arg(pageCount())
                        : QStringLiteral("%1").arg(currentPage()));
}

}  // namespace velmor
