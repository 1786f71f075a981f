// PrintPreview: the preview window of a listing, with its bar of buttons at the left edge. Pages
// are drawn as far as the user has gone (the first two at the start); "&Last page (Tells amount)"
// walks every page from the first, with the Page Jump window and its STOP, and then shows the last
// page and so the number of pages.
#pragma once

#include <QDialog>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;

namespace velmor {

class PrintView;

// The small window of the last-page search; STOP sets its flag.
class PageJumpDialog : public QDialog {
  Q_OBJECT
public:
  explicit PageJumpDialog(QWidget* parent = nullptr);
  bool stopRequested() const { return stop_; }

private:
  bool stop_ = false;
};

class PrintPreview : public QDialog {
  Q_OBJECT
public:
  // The view must have prepared its job and must outlive the window; closing the window ends the
  // job. Deletes itself when closed.
  PrintPreview(PrintView& view, QWidget* parent = nullptr);
  ~PrintPreview() override;

  int currentPage() const;
  // Pages drawn so far; the number of pages once the last page has been reached.
  int pageCount() const;
  bool lastPageKnown() const { return ended_; }
  void showPage(int page);
  void nextPage();
  // The last-page search; false when STOP ended it early.
  bool seekLastPage();
  // After a layout change: the job starts again at page 1.
  void restart();
  QPrintPreviewWidget* previewWidget() const { return widget_; }

signals:
  // Each step of the last-page search, with the page reached (tests press STOP from here).
  void pageSought(int page, PageJumpDialog* dialog);

private:
  void paint(QPrinter* printer);
  void updateInfo();
  QPushButton* barButton(const char* text, const char* name);

  PrintView& view_;
  QPrintPreviewWidget* widget_;
  QLabel* info_;
  int limit_ = 2;
  bool ended_ = false;
};

}  // namespace velmor
