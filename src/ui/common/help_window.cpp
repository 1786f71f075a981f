// The manual's window: contents from the index page's links, history, search, the desktop browser.
#include "ui/common/help_window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/common/ui_text.h"

namespace velmor {

namespace {

// Looks for the title in the first 4096 bytes only, which spares reading whole pages while the
// contents are built. An unreadable file or a missing title gives an empty string, and
// fillContents then falls back on the file name.
QString pageTitle(const QString& file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return QString();
  static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"),
                                        QRegularExpression::CaseInsensitiveOption);
  QRegularExpressionMatch m = title.match(QString::fromUtf8(in.read(4096)));
  return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

QToolButton* toolButton(QWidget* parent, const char* name, const char* text,
                        QStyle::StandardPixmap icon) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(uiText(text));
  button->setToolTip(uiText(text));
  button->setIcon(parent->style()->standardIcon(icon));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  return button;
}

}  // namespace

// Creates the window on first use and hands out the same one afterwards. The QPointer turns null
// if the window is destroyed, so a later call builds a new one instead of returning a dangling
// pointer.
HelpWindow* HelpWindow::instance() {
  static QPointer<HelpWindow> window;
  if (window.isNull()) {
    window = new HelpWindow;
    // The window belongs to no other window: it goes when the program ends.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, window.data(),
                     [] { delete window.data(); });
  }
  return window;
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("helpWindow");
  // An open manual does not keep the program running once its other windows are closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle(uiText(VELMOR_TEXT("Velmor Help")));

  back_ = toolButton(this, "helpBack", VELMOR_TEXT("Back"), QStyle::SP_ArrowBack);
  forward_ = toolButton(this, "helpForward", VELMOR_TEXT("Forward"), QStyle::SP_ArrowForward);
  auto* home = toolButton(this, "helpContents", VELMOR_TEXT("Contents"), QStyle::SP_DirHomeIcon);
  auto* findLabel = new QLabel(uiText(VELMOR_TEXT("Fi&nd:")), this);
  find_ = new QLineEdit(this);
  find_->setObjectName("helpFind");
  find_->setClearButtonEnabled(true);
  find_->setMinimumWidth(find_->fontMetrics().averageCharWidth() * 24);
  findLabel->setBuddy(find_);
  auto* next = toolButton(this, "helpFindNext", VELMOR_TEXT("Next"), QStyle::SP_ArrowDown);
  auto* previous =
      toolButton(this, "helpFindPrevious", VELMOR_TEXT("Previous"), QStyle::SP_ArrowUp);
  findResult_ = new QLabel(this);
  findResult_->setObjectName("helpFindResult");
  auto* external = new QPushButton(uiText(VELMOR_TEXT("Open in &browser")), this);
  external->setObjectName("helpOpenInBrowser");
  external->setAutoDefault(false);

  auto* bar = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{back_, forward_, home}) bar->addWidget(w);
  bar->addSpacing(12);
  bar->addWidget(findLabel);
  bar->addWidget(find_, 1);
  bar->addWidget(previous);
  bar->addWidget(next);
  bar->addWidget(findResult_);
  bar->addStretch(0);
  bar->addWidget(external);

  contents_ = new QListWidget(this);
  contents_->setObjectName("helpContentsList");
  browser_ = new QTextBrowser(this);
  browser_->setObjectName("helpBrowser");
  // Links between pages load in this browser and so enter its history, while the next setting
  // sends external links to the desktop's browser.
  browser_->setOpenLinks(true);
  browser_->setOpenExternalLinks(true);
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->addWidget(contents_);
  splitter->addWidget(browser_);
  // Extra width goes to the page, and the contents list keeps its size when the window grows.
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({200, 600});

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(splitter, 1);

  // There is no history yet. From here on the two availability signals switch the buttons.
  back_->setEnabled(false);
  forward_->setEnabled(false);
  connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
  connect(home, &QToolButton::clicked, this, [this] {
    // Until fillContents has recorded an index there is no page to go home to, and the button does
    // nothing.
    if (!contentsFrom_.isEmpty()) browser_->setSource(QUrl::fromLocalFile(contentsFrom_));
  });
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
  // Links, history, the contents list and showPage all change the source, so this one connection
  // keeps the title and the selected entry in step with the page.
  connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::pageChanged);
  // Activation covers the Enter key. The click handler below covers desktops where a single click
  // does not activate an item.
  connect(contents_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    browser_->setSource(QUrl::fromLocalFile(item->data(Qt::UserRole).toString()));
  });
  connect(contents_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    browser_->setSource(QUrl::fromLocalFile(item->data(Qt::UserRole).toString()));
  });
  connect(find_, &QLineEdit::returnPressed, this, [this] { findNext(false); });
  // textEdited reports typing only, not text set by the program. Without the return to the top,
  // extending "fi" to "fil" would search on from the end of the present match and skip it.
  connect(find_, &QLineEdit::textEdited, this, [this] {
    // Typing searches from the top of the page.
    browser_->moveCursor(QTextCursor::Start);
    findNext(false);
  });
  connect(next, &QToolButton::clicked, this, [this] { findNext(false); });
  connect(previous, &QToolButton::clicked, this, [this] { findNext(true); });
  connect(external, &QPushButton::clicked, this, &HelpWindow::openInBrowser);
  auto* findKey = new QShortcut(QKeySequence::Find, this);
  connect(findKey, &QShortcut::activated, this, [this] {
    find_->setFocus();
    find_->selectAll();
  });
  auto* findAgain = new QShortcut(QKeySequence::FindNext, this);
  connect(findAgain, &QShortcut::activated, this, [this] { findNext(false); });

  const QRect screen = QGuiApplication::primaryScreen()
                           ? QGuiApplication::primaryScreen()->availableGeometry()
                           : QRect(0, 0, 1024, 768);
  // On a screen with 1920 by 1080 available this gives 900 by 700. The fallback of 1024 by 768
  // gives 768 by 576.
  resize(std::min(900, screen.width() * 3 / 4), std::min(700, screen.height() * 3 / 4));
}

void HelpWindow::fillContents(const QString& indexFile) {
  // The list is rebuilt only when the index path changes, for instance when a page comes from
  // another language folder. The path is recorded before the file is opened, so an unreadable
  // index leaves an empty list.
  if (indexFile == contentsFrom_) return;
  contentsFrom_ = indexFile;
  contents_->clear();
  QFile in(indexFile);
  if (!in.open(QIODevice::ReadOnly)) return;
  const QString html = QString::fromUtf8(in.readAll());
  const QDir folder = QFileInfo(indexFile).dir();
  // The file path stored with each item is its identity: it prevents double entries here, is
  // loaded on a click, and is matched by pageChanged.
  auto add = [this](const QString& file) {
    for (int i = 0; i < contents_->count(); ++i)
      if (contents_->item(i)->data(Qt::UserRole).toString() == file) return;
    QString title = pageTitle(file);
    // A page "find.html" without a title is listed as "find".
    if (title.isEmpty()) title = QFileInfo(file).completeBaseName();
    auto* item = new QListWidgetItem(title, contents_);
    item->setData(Qt::UserRole, file);
  };
  // The index comes first, so a link back to it further down adds nothing.
  add(indexFile);
  // The index's own links give the order of the contents.
  static const QRegularExpression link(QStringLiteral("href=\"([a-z0-9_]+\\.html)\""));
  // The pattern takes plain lower-case page names only. Web addresses, paths with a slash and
  // links with a fragment, such as "find.html#top", do not match.
  for (auto it = link.globalMatch(html); it.hasNext();) {
    const QString file = folder.filePath(it.next().captured(1));
    if (QFileInfo::exists(file)) add(file);
  }
}

bool HelpWindow::showPage(const QString& filePath) {
  const bool exists = QFileInfo::exists(filePath);
  if (exists) {
    // The index is taken from the page's own folder, so the contents are in the page's language.
    // It has to be filled before setSource, since pageChanged looks for the new page in that list.
    fillContents(QFileInfo(filePath).dir().filePath(QStringLiteral("index.html")));
    browser_->setSource(QUrl::fromLocalFile(filePath));
  } else {
    // A manual left out of the installation: say where the page was looked for.
    browser_->setHtml(
        QStringLiteral("<p>%1</p><p><code>%2</code></p>")
            .arg(uiText(VELMOR_TEXT("The page of the manual was not found:")).toHtmlEscaped(),
                 filePath.toHtmlEscaped()));
  }
  // show alone would leave a minimized window minimized.
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
  return exists;
}

QUrl HelpWindow::currentPage() const { return browser_->source(); }

void HelpWindow::pageChanged(const QUrl& url) {
  // toLocalFile drops a fragment, so a link into the middle of a page still finds that page's
  // entry.
  const QString file = url.toLocalFile();
  for (int i = 0; i < contents_->count(); ++i) {
    QListWidgetItem* item = contents_->item(i);
    if (item->data(Qt::UserRole).toString() == file) {
      // The selection only mirrors the page, and the blocked signals keep it from being announced
      // as a choice of the reader.
      QSignalBlocker quiet(contents_);
      contents_->setCurrentItem(item);
      break;
    }
  }
  const QString title = browser_->documentTitle();
  setWindowTitle(title.isEmpty() ? uiText(VELMOR_TEXT("Velmor Help")) : title);
  // A "Not found" refers to the page just left.
  findResult_->clear();
}

// Searches on from the text cursor, which a successful find leaves on the match, so repeated calls
// step from match to match. Empty search text counts as not found but shows no message.
bool HelpWindow::findNext(bool backward) {
  const QString text = find_->text();
  if (text.isEmpty()) {
    findResult_->clear();
    return false;
  }
  QTextDocument::FindFlags flags;
  if (backward) flags |= QTextDocument::FindBackward;
  bool found = browser_->find(text, flags);
  if (!found) {
    // Round the end of the page once.
    browser_->moveCursor(backward ? QTextCursor::End : QTextCursor::Start);
    // The second search covers the whole page from its start or end. A single match is thus found
    // again on each call, and a failure here means the page lacks the text.
    found = browser_->find(text, flags);
  }
  findResult_->setText(found ? QString() : uiText(VELMOR_TEXT("Not found")));
  return found;
}

void HelpWindow::openInBrowser() {
  // Takes the page on show now, which after following links may differ from the one showPage was
  // asked for.
  const QUrl page = browser_->source();
  if (page.isEmpty()) return;
  QDesktopServices::openUrl(page);
}

}  // namespace velmor
