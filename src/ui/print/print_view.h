// PrintView: printing and previewing the listing of a node. It lays out each page with the print
// font on the printer's own resolution (margins and row gap in millimetres), asks the composition
// for the rows, and drives the printer dialog, the Print Layout dialog and the preview. Works with
// no printer installed: the preview and printing to a PDF file need none.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <string>

#include "tools/print_composer.h"
#include "ui/print/print_layout_dialog.h"

class QPaintDevice;
class QPainter;
class QPrinter;
class QRect;
class QWidget;

namespace velmor {

class MainDoc;
class PrintPreview;

// Where the rows of a page go on a device, in device pixels.
struct PageGeometry {
  int top = 0, left = 0, gap = 0, rowHeight = 1, bottomLimit = 0, cellWidth = 0, rows = 0;
};

class PrintView : public QObject {
  Q_OBJECT
public:
  // doc must outlive the view; window parents the dialogs.
  PrintView(MainDoc& doc, QWidget* window);
  ~PrintView() override;

  // Prepares a job over the node (stored form): layout, font and options loaded, the composition
  // reset at the node.
  void prepare(const std::string& nodePath);
  // Ends the job: the print tree and the volume headers are released.
  void endJob();

  // The rule: as many dashes as `painter` (active, its font set) draws within `width` device
  // pixels in a row's cell.
  static QString fittedRule(QPainter& painter, const QRect& cell, int width);

  // The geometry of the pages of `device` with the present layout and font.
  PageGeometry geometryFor(QPaintDevice& device) const;
  // Draws page `page` with `painter` (active on `device`); true when another page follows.
  bool layoutPage(QPainter& painter, QPaintDevice& device, int page);
  // Walks the rows of a page without drawing; true when another page follows.
  bool pageFollows(int page, const PageGeometry& geometry);

  // Prints the node on `printer`, pages fromPage to toPage (0 for no limit), without dialogs.
  // Returns the number of pages printed, -1 when the printer could not be opened.
  int printNode(QPrinter& printer, const std::string& nodePath, int fromPage = 0, int toPage = 0);

  // The commands: Print (the printer dialog with "La&yout...", then printing), Print Preview (a
  // window of its own, returned) and Print Layout.
  void printCommand(const std::string& nodePath);
  PrintPreview* previewCommand(const std::string& nodePath);
  bool layoutCommand();

  PrintLayout& layout() { return layout_; }
  PrintComposer& composer() { return composer_; }
  QWidget* window() const { return window_; }

private:
  MainDoc& doc_;
  QWidget* window_;
  PrintLayout layout_;
  PrintComposer composer_;
  std::string nodePath_;
  QPointer<PrintPreview> preview_;
};

}  // namespace velmor
