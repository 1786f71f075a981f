// Page layout on a printing device, and the Print, Print Preview and Print Layout commands.
#include "ui/print/print_view.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "platform/text.h"
#include "store/main_doc.h"
#include "ui/common/printer.h"
#include "ui/common/ui_text.h"
#include "ui/print/print_preview.h"

namespace velmor {
namespace {

constexpr int kRowFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;

int millimetres(int mm, int dotsPerInch) {
  return static_cast<int>(static_cast<long long>(mm) * dotsPerInch * 10 / 254);
}

}  // namespace

QString PrintView::fittedRule(QPainter& painter, const QRect& cell, int width) {
  if (width <= 0) return QString();
  const auto measure = [&](qsizetype dashes) {
    return painter.boundingRect(QRectF(cell), kRowFlags, QString(dashes, QLatin1Char('-'))).width();
  };
  // A first guess from a sample, then corrected by the measure of the rule itself.
  constexpr qsizetype kSample = 64;
  const qreal perDash = std::max<qreal>(measure(kSample) / kSample, 1.0 / 64);
  qsizetype n = std::min<qsizetype>(static_cast<qsizetype>(width / perDash), 64 * qsizetype{width});
  while (n > 0 && measure(n) > width) --n;
  while (n < 64 * qsizetype{width} && measure(n + 1) <= width) ++n;
  return QString(n, QLatin1Char('-'));
}

PrintView::PrintView(MainDoc& doc, QWidget* window)
    : QObject(window), doc_(doc), window_(window), composer_(doc) {}

PrintView::~PrintView() {
  // The preview ends its job through this view: it goes first.
  delete preview_.data();
}

void PrintView::prepare(const std::string& nodePath) {
  layout_ = PrintLayout::load();
  nodePath_ = nodePath;
  composer_.reset(nodePath, layout_.options());
}

void PrintView::endJob() { composer_.release(); }

PageGeometry PrintView::geometryFor(QPaintDevice& device) const {
  PageGeometry g;
  const int dpiX = device.logicalDpiX() > 0 ? device.logicalDpiX() : 72;
  const int dpiY = device.logicalDpiY() > 0 ? device.logicalDpiY() : 72;
  const PrintLayoutSettings& s = layout_.settings;
  g.top = millimetres(s.spaceTopBottom, dpiY);
  g.left = millimetres(s.spaceLeftRight, dpiX);
  g.gap = millimetres(s.spaceBetweenLines, dpiY);
  QFontMetrics metrics(layout_.font(), &device);
  g.rowHeight = std::max(1, metrics.height());
  g.bottomLimit = device.height() - g.top;
  // Rows are as wide as the paper between the side margins: a longer line is cut with an ellipsis
  // there rather than run off the paper or wrap.
  g.cellWidth = std::max(1, device.width() - 2 * g.left);
  g.rows = printRowsThatFit(g.rowHeight, g.gap, g.top, g.bottomLimit);
  return g;
}

bool PrintView::pageFollows(int page, const PageGeometry& g) {
  composer_.recordRows(page, g.rows);
  std::string text;
  for (int row = 2; row < g.rows; ++row)
    if (!composer_.cell(page, row, text)) return false;
  // The page is full: another follows only when the document goes on (no page of headers alone).
  return g.rows > 2 && composer_.cell(page + 1, 2, text);
}

bool PrintView::layoutPage(QPainter& painter, QPaintDevice& device, int page) {
  const PageGeometry g = geometryFor(device);
  composer_.recordRows(page, g.rows);
  painter.setFont(layout_.font());
  painter.setBackgroundMode(Qt::TransparentMode);
  std::string text;
  for (int row = 0; row < g.rows; ++row) {
    if (!composer_.cell(page, row, text)) return false;
    const QRect cell(g.left, (g.rowHeight + g.gap) * row + g.top, g.cellWidth, g.rowHeight);
    QString shown = QString::fromStdString(text);
    // The rule marks the header off across the printable width at any font size: the composed
    // rule, as long as the fields, falls short at small sizes and runs off the paper at large ones.
    if (row == 1)
      shown = fittedRule(painter, cell, g.cellWidth);
    else
      shown = painter.fontMetrics().elidedText(shown, Qt::ElideRight, g.cellWidth);
    painter.drawText(cell, kRowFlags, shown);
  }
  return g.rows > 2 && composer_.cell(page + 1, 2, text);
}

int PrintView::printNode(QPrinter& printer, const std::string& nodePath, int fromPage, int toPage) {
  prepare(nodePath);
  // The node path is the document's title (a PDF's Title, a print queue's job name).
  printer.setDocName(QString::fromUtf8(toRealName(nodePath)));
  QPainter painter;
  if (!painter.begin(&printer)) {
    endJob();
    return -1;
  }
  int printed = 0;
  const PageGeometry g = geometryFor(printer);
  for (int page = 1;; ++page) {
    if (toPage > 0 && page > toPage) break;
    bool more;
    if (fromPage > 0 && page < fromPage) {
      more = pageFollows(page, g);  // pages before the range are walked, not drawn
    } else {
      if (printed > 0) printer.newPage();
      more = layoutPage(painter, printer, page);
      ++printed;
    }
    if (!more) break;
  }
  painter.end();
  endJob();
  return printed;
}

void PrintView::printCommand(const std::string& nodePath) {
  QPrinter& printer = sharedPrinter();
  QPrintDialog dialog(&printer, window_);
  dialog.setObjectName("printDialog");
  dialog.setWindowTitle(uiText("Printing"));
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                    QAbstractPrintDialog::PrintCollateCopies);
  dialog.setMinMax(1, 65535);
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
    QPushButton* layoutButton =
        buttons->addButton(uiText("La&yout..."), QDialogButtonBox::ActionRole);
    layoutButton->setObjectName("layout_1072");
    connect(layoutButton, &QPushButton::clicked, &dialog, [this] { layoutCommand(); });
  }
  if (dialog.exec() != QDialog::Accepted) return;
  int from = 0, to = 0;
  if (printer.printRange() == QPrinter::PageRange) {
    from = printer.fromPage();
    to = printer.toPage();
  }
  printNode(printer, nodePath, from, to);
}

PrintPreview* PrintView::previewCommand(const std::string& nodePath) {
  if (preview_) preview_->close();
  prepare(nodePath);
  preview_ = new PrintPreview(*this, window_);
  preview_->show();
  return preview_;
}

bool PrintView::layoutCommand() { return PrintLayoutDialog::edit(layout_, window_); }

}  // namespace velmor
