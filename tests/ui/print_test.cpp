// Printing a known listing to PDF and reading it back with pdftotext (page count, page headers,
// the lines in order), the preview with its last-page search and STOP, and the Print Layout
// dialog's defaults and memory. Screenshots of the preview and of a printed page are kept under
// the build folder.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <cstdio>
#include <memory>

#include "platform/text.h"
#include "store/main_doc.h"
#include "support/browser_fixture.h"
#include "support/ui_fixture.h"
#include "ui/app/gui_resources.h"
#include "ui/print/print_layout_dialog.h"
#include "ui/print/print_preview.h"
#include "ui/print/print_view.h"

using namespace velmor;
using namespace velmor::test;

namespace {

constexpr int kFiles = 400;

QString fileName(int i) { return QString("f%1.txt").arg(i, 3, 10, QChar('0')); }

void buildDatabase(BrowserDatabase& db) {
  db.cabinet("C");
  VolumeContents vol;
  vol.label = "LISTING";
  for (int i = 1; i <= kFiles; ++i)
    vol.folders[""].push_back(fileEntry(fileName(i).toStdString(), 1000u * i));
  vol.folders[""].push_back(folderEntry("Sub"));
  vol.folders["Sub"] = {fileEntry("deep.txt", 5)};
  QVERIFY(db.volume("C/Vol", vol));
}

void pdfPrinter(QPrinter& printer, const QString& file) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  printer.setPageSize(QPageSize(QPageSize::A4));
}

QString screenshotDir() {
  QString dir = qEnvironmentVariable("VELMOR_SCREENSHOT_DIR", QDir::tempPath());
  QDir().mkpath(dir);
  return dir;
}

QString run(const QString& command) {
  return QString::fromStdString(captureShell(command.toStdString()));
}

}  // namespace

class PrintTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    initTextLocale();
    initGuiResources();
  }

  void printsKnownListingToPdf() {
    UiSandbox sandbox;
    BrowserDatabase db;
    buildDatabase(db);
    MainDoc doc;
    doc.open(db.home());
    QWidget window;
    PrintView view(doc, &window);
    const QString pdf = sandbox.path() + "/listing.pdf";
    QPrinter printer(QPrinter::HighResolution);
    pdfPrinter(printer, pdf);

    const int pages = view.printNode(printer, "\\DB\\C\\Vol");
    // Default layout: a heading block, then Sub and the files; each page has two header rows.
    view.prepare("\\DB\\C\\Vol");
    const int perPage = view.geometryFor(printer).rows - 2;
    view.endJob();
    const int lines = 3 + 1 + kFiles;
    QVERIFY(perPage > 10);
    QCOMPARE(pages, (lines + perPage - 1) / perPage);
    QVERIFY(pages >= 2);
    const QString info = run("pdfinfo '" + pdf + "'");
    QVERIFY(info.contains(QRegularExpression(QString("Pages:\\s+%1\\n").arg(pages))));
    QVERIFY2(info.contains(QRegularExpression("Title:\\s+\\\\DB\\\\C\\\\Vol\\n")),
             qPrintable(info));

    QStringList texts = run("pdftotext -layout '" + pdf + "' -").split('\f');
    QStringList names;
    for (int page = 1; page <= pages; ++page) {
      QStringList rows = texts[page - 1].split('\n', Qt::SkipEmptyParts);
      QVERIFY(rows.size() >= 2);
      QCOMPARE(rows[0].trimmed(), QString("page %1").arg(page));
      // The rule is dashes up to the printable width.
      QVERIFY(rows[1].trimmed().size() > 80);
      QCOMPARE(rows[1].trimmed(), QString(rows[1].trimmed().size(), '-'));
      for (int i = 2; i < rows.size(); ++i) {
        QString row = rows[i].trimmed();
        if (page == 1 && i == 2)
          QCOMPARE(row, QString("\\DB\\C\\Vol :"));
        else
          names << row.section(' ', 0, 0);
      }
    }
    QStringList expected{"Sub"};
    for (int i = 1; i <= kFiles; ++i) expected << fileName(i);
    QCOMPARE(names, expected);
    QVERIFY(texts[0].contains(QRegularExpression("f001\\.txt\\s+1,000 A\\s+20")));

    // The first page as a picture.
    QString shot = screenshotDir() + "/print_page";
    QCOMPARE(
        run("pdftoppm -png -r 50 -f 1 -l 1 -singlefile '" + pdf + "' '" + shot + "' && echo ok")
            .trimmed(),
        QString("ok"));
    QVERIFY(QFile::exists(shot + ".png"));
  }

  // At every font size the rule ends inside the printable width, and reaches close to its end: on
  // a page of few dots (as the preview draws) and in a PDF. Both pages are kept as pictures.
  void ruleStaysInsideThePage_data() {
    QTest::addColumn<int>("points");
    for (int points : {4, 7, 9, 12, 20, 24, 48})
      QTest::newRow(qPrintable(QString::number(points))) << points;
  }

  void ruleStaysInsideThePage() {
    QFETCH(int, points);
    UiSandbox sandbox;
    BrowserDatabase db;
    buildDatabase(db);
    MainDoc doc;
    doc.open(db.home());
    PrintLayout layout = PrintLayout::load();
    layout.settings.fontStyleSize = points;
    layout.save();
    QWidget window;
    PrintView view(doc, &window);
    view.prepare("\\DB\\C\\Vol");
    // An A4 page at 100 dots per inch.
    QImage page(827, 1169, QImage::Format_RGB32);
    page.setDotsPerMeterX(3937);
    page.setDotsPerMeterY(3937);
    page.fill(Qt::white);
    const PageGeometry g = view.geometryFor(page);
    {
      QPainter painter(&page);
      view.layoutPage(painter, page, 1);
    }
    view.endJob();
    int rightmost = -1;
    const int top = g.top + g.rowHeight + g.gap;
    for (int y = top; y < top + g.rowHeight; ++y)
      for (int x = 0; x < page.width(); ++x)
        if (qGray(page.pixel(x, y)) < 250) rightmost = std::max(rightmost, x);
    const int edge = page.width() - g.left;
    QVERIFY2(rightmost >= 0 && rightmost < edge,
             qPrintable(QString("rule ends at %1 of %2").arg(rightmost).arg(edge)));
    const int dash = QFontMetrics(layout.font(), &page).horizontalAdvance('-');
    QVERIFY2(rightmost > edge - 2 * dash - 2,
             qPrintable(QString("rule ends at %1 of %2").arg(rightmost).arg(edge)));
    // No listing line runs past the edge either: at large sizes they are cut there.
    for (int y = top + g.rowHeight; y < page.height(); ++y)
      for (int x = edge; x < page.width(); ++x)
        QVERIFY2(qGray(page.pixel(x, y)) >= 250, qPrintable(QString("ink at %1,%2").arg(x).arg(y)));
    const QString shot = screenshotDir() + QString("/print_rule_%1pt").arg(points);
    QVERIFY(page.save(shot + ".png"));

    // In a PDF, the rule's box as pdftotext reads it, in points of the A4 page.
    QPrinter printer(QPrinter::HighResolution);
    const QString pdf = sandbox.path() + "/rule.pdf";
    pdfPrinter(printer, pdf);
    QCOMPARE(view.printNode(printer, "\\DB\\C\\Vol", 1, 1), 1);
    const QString boxes = run("pdftotext -f 1 -l 1 -bbox '" + pdf + "' -");
    const QRegularExpressionMatch rule =
        QRegularExpression(
            "<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>-{10,}</word>")
            .match(boxes);
    QVERIFY2(rule.hasMatch(), qPrintable(boxes.left(2000)));
    // The margins are taken inside the printer's own paint area.
    const QRectF paint = printer.pageLayout().paintRect(QPageLayout::Point);
    const double margin = layout.settings.spaceLeftRight * 72.0 / 25.4;
    const double pdfEdge = paint.right() - margin, pdfDash = 0.6 * points,
                 ruleEnd = rule.captured(2).toDouble();
    const QString where = QString("PDF rule from %1 to %2 pt, edge %3 pt")
                              .arg(rule.captured(1))
                              .arg(ruleEnd)
                              .arg(pdfEdge);
    QVERIFY2(qAbs(rule.captured(1).toDouble() - (paint.left() + margin)) < 1, qPrintable(where));
    QVERIFY2(ruleEnd <= pdfEdge + 0.5 && ruleEnd > pdfEdge - 2 * pdfDash - 1, qPrintable(where));
    // Every word of the page ends inside the printable width; a line too long for it ends in an
    // ellipsis (the file lines at 24 points are).
    const QRegularExpression word(
        "<word xMin=\"[0-9.]+\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
    bool cut = false;
    for (const QRegularExpressionMatch& m : word.globalMatch(boxes)) {
      QVERIFY2(m.captured(1).toDouble() <= pdfEdge + 0.5,
               qPrintable(QString("%1 ends at %2 pt, edge %3 pt")
                              .arg(m.captured(2), m.captured(1))
                              .arg(pdfEdge)));
      cut = cut || m.captured(2).endsWith(QChar(0x2026));
    }
    if (points >= 24) QVERIFY2(cut, qPrintable(boxes.left(2000)));
    QCOMPARE(run("pdftoppm -png -r 60 -singlefile '" + pdf + "' '" + shot + "_pdf' && echo ok")
                 .trimmed(),
             QString("ok"));
  }

  void previewSeeksTheLastPage() {
    UiSandbox sandbox;
    BrowserDatabase db;
    buildDatabase(db);
    MainDoc doc;
    doc.open(db.home());
    QWidget window;
    window.show();
    PrintView view(doc, &window);
    // Subfolders on: the listing goes on into Sub.
    PrintLayout layout = PrintLayout::load();
    layout.settings.options.subfolders = true;
    layout.save();

    QPointer<PrintPreview> preview = view.previewCommand("\\DB\\C\\Vol");
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    QCOMPARE(preview->currentPage(), 1);
    QVERIFY(!preview->lastPageKnown());
    int stopAt = 2;
    connect(preview, &PrintPreview::pageSought, this, [&](int page, PageJumpDialog* jump) {
      QVERIFY(!window.isEnabled());
      QVERIFY(jump->isVisible());
      if (page == stopAt) jump->findChild<QPushButton*>("stop_1")->click();
    });
    QVERIFY(!preview->seekLastPage());
    QCOMPARE(preview->currentPage(), 2);
    QVERIFY(window.isEnabled());

    stopAt = -1;
    QVERIFY(preview->seekLastPage());
    const int pages = preview->pageCount();
    QVERIFY(pages >= 2);
    QCOMPARE(preview->currentPage(), pages);
    QVERIFY(preview->lastPageKnown());
    QVERIFY(preview->findChild<QLabel*>("pageInfo")->text().endsWith(QString(" / %1").arg(pages)));
    QVERIFY(preview->grab().save(screenshotDir() + "/print_preview.png"));

    // The same job printed has as many pages, the last holding the subfolder's entry.
    QPrinter printer(QPrinter::HighResolution);
    const QString pdf = sandbox.path() + "/deep.pdf";
    pdfPrinter(printer, pdf);
    QCOMPARE(view.printNode(printer, "\\DB\\C\\Vol"), pages);
    QStringList texts = run("pdftotext -layout '" + pdf + "' -").split('\f');
    QVERIFY(texts[pages - 1].contains("\\DB\\C\\Vol\\Sub :"));
    QVERIFY(texts[pages - 1].contains("deep.txt"));

    // First page goes back; the window closes and ends the job.
    preview->findChild<QPushButton*>("firstPage_1110")->click();
    QCOMPARE(preview->currentPage(), 1);
    preview->close();
    QTRY_VERIFY(preview.isNull());
  }

  void layoutDialogDefaultsAndMemory() {
    UiSandbox sandbox;
    PrintLayout layout = PrintLayout::load();
    {
      PrintLayoutDialog dialog(layout);
      QCOMPARE(dialog.findChild<QSpinBox*>("spaceTopBottom_1111")->value(), 17);
      QCOMPARE(dialog.findChild<QSpinBox*>("spaceLeftRight_1112")->value(), 17);
      QCOMPARE(dialog.findChild<QSpinBox*>("spaceBetweenLines_1113")->value(), 0);
      QCOMPARE(dialog.findChild<QLabel*>("fontSize_1118")->text(), QString("7"));
      QVERIFY(dialog.findChild<QCheckBox*>("folderHeading_1248")->isChecked());
      QVERIFY(!dialog.findChild<QCheckBox*>("subfolders_1218")->isChecked());
      QCOMPARE(dialog.findChild<QSpinBox*>("file_name_width")->value(), 40);
      QVERIFY(layout.font().fixedPitch());
      QCOMPARE(layout.font().pointSize(), 7);

      dialog.findChild<QSpinBox*>("spaceTopBottom_1111")->setValue(25);
      dialog.findChild<QCheckBox*>("foldersOnly_1349")->setChecked(true);
      dialog.findChild<QSpinBox*>("file_size_width")->setValue(0);
      dialog.layout().save();
    }
    std::string profile = sandbox.readProfile();
    QVERIFY(profile.find("[PrintLayoutDialog]") != std::string::npos);
    QVERIFY(profile.find("space_top_bottom=25") != std::string::npos);
    QVERIFY(profile.find("file_size_width=0") != std::string::npos);
    QVERIFY(profile.find("folder_only") == std::string::npos);  // kept in memory only
    PrintLayout again = PrintLayout::load();
    QCOMPARE(again.settings.spaceTopBottom, 25);
    QVERIFY(again.foldersOnly);
    QVERIFY(again.options().filterFolderOnly);
    {
      PrintLayoutDialog reopened(again);
      auto* foldersOnly = reopened.findChild<QCheckBox*>("foldersOnly_1349");
      QVERIFY(foldersOnly->isChecked() && !foldersOnly->isHidden());
      QCOMPARE(reopened.findChild<QSpinBox*>("file_size_width")->value(), 0);
    }
    again.foldersOnly = false;
    again.save();
  }
};

QTEST_MAIN(PrintTest)
#include "print_test.moc"
