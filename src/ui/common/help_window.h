// The manual's own window: the HTML pages of the help folder in a text browser with a contents
// list, back and forward, a search within the page, and "Open in browser" for the desktop's
// browser. One window serves every "&Help" of the program, so the manual works on a machine
// without a web browser.
#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QTextBrowser;
class QToolButton;

namespace velmor {

class HelpWindow : public QWidget {
  Q_OBJECT
public:
  // The one window, made on first use; it lives until the program ends (whoever deletes it earlier
  // gets a new one on the next use).
  static HelpWindow* instance();
  // Shows the page (a real file path), raises the window; false when the file does not exist.
  bool showPage(const QString& filePath);

  QUrl currentPage() const;
  QTextBrowser* browser() const { return browser_; }
  // Selects the next match of the search field's text in the page (wrapping round); false when
  // the page does not hold it.
  bool findNext(bool backward = false);

private:
  explicit HelpWindow(QWidget* parent = nullptr);
  void fillContents(const QString& indexFile);
  void pageChanged(const QUrl& url);
  void openInBrowser();

  QListWidget* contents_ = nullptr;
  QTextBrowser* browser_ = nullptr;
  QToolButton* back_ = nullptr;
  QToolButton* forward_ = nullptr;
  QLineEdit* find_ = nullptr;
  QLabel* findResult_ = nullptr;
  QString contentsFrom_;  // the index page the contents list was read from
};

}  // namespace velmor
