// The compare window driven through its objectNames on the offscreen platform: opening with the
// stored values, a run with its filtered lists and difference steps, Stop during a content check,
// closing during a run, an invalid side, Jump on either side, the Compare Options dialog, the path
// normalisation and the Japanese texts.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QWindow>
#include <QTranslator>
#include <QScreen>
#include <QtTest>

#include <algorithm>

#include "platform/text.h"
#include "store/main_doc.h"
#include "support/test_support.h"
#include "support/ui_fixture.h"
#include "ui/app/gui_resources.h"
#include "ui/tools/compare_options_dialog.h"
#include "ui/browser/main_view.h"
#include "ui/tools/compare_window.h"
#include "ui/tools/duplicates_window.h"
#include "ui/tools/find_window.h"
#include "ui/tools/node_picker_dialog.h"

using velmor::CompareWindow;
using velmor::test::UiSandbox;

namespace {

template <class T>
T* child(QWidget* window, const char* name) {
  T* found = window->findChild<T*>(name);
  if (!found) qFatal("no control %s", name);
  return found;
}

QTableView* visibleList(CompareWindow* window) {
  QTableView* list = window->findChild<QTableView*>(
      QStringLiteral("resultList_%1").arg(1146 + window->visibleList()));
  if (!list || !list->isVisibleTo(window))
    qFatal("the visible list is not the one the filters give");
  return list;
}

// "path|judgement" of every row of a list.
QStringList rowsOf(QTableView* view) {
  QStringList rows;
  for (int r = 0; r < view->model()->rowCount(); ++r)
    rows << view->model()->index(r, 0).data().toString() + "|" +
                view->model()->index(r, 1).data().toString();
  return rows;
}

void click(QWidget* window, const char* name) { child<QAbstractButton>(window, name)->click(); }

}  // namespace

class CompareWindowTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() {
    velmor::initTextLocale();
    velmor::initGuiResources();
  }

  void init() {
    sandbox_ = std::make_unique<UiSandbox>();
    tmp_ = std::make_unique<velmor::test::TempDir>();
    // L and R: same.txt equal, size.txt of other sizes, left.txt only left, zzz.txt only right
    // (last among the files, so that its place does not depend on the order R lists in), Dir/in.txt
    // equal.
    QCOMPARE(
        velmor::test::runShell(
            "set -e; cd '" + tmp_->path() +
            "'; mkdir -p L/Dir R/Dir DATABASE/Cab; printf s > L/same.txt; printf s > R/same.txt"
            "; printf 1 > L/size.txt; printf 12 > R/size.txt; printf l > L/left.txt"
            "; printf r > R/zzz.txt; printf i > L/Dir/in.txt; printf i > R/Dir/in.txt"
            "; find L R -exec touch -m -d @1700000000 {} +"),
        0);
    doc_.open(*tmp_ / "DATABASE");
  }

  void cleanup() {
    delete window_;
    tmp_.reset();
    sandbox_.reset();
  }

  // Both sides are stored as the options and histories say, the kinds and browse buttons follow.
  void opensWithTheStoredValues() {
    sandbox_->writeProfile(
        "[diffDialog]\ndigest_yes=1\nsubfolder_yes=0\nshow_equal_yes=0\npath_1_mru_1=\"\\old\"\n"
        "path_2_mru_1=\"/old\"\npath_2_mru_2=\"\\DATABASE\\Cab\"\n");
    CompareWindow* window = make();
    window->open("\\DATABASE\\Cab\\Disk", "/media/disk");
    QCOMPARE(child<QComboBox>(window, "leftPath_1158")->currentText(),
             QString("\\DATABASE\\Cab\\Disk"));
    QCOMPARE(child<QComboBox>(window, "rightPath_1159")->currentText(), QString("/media/disk"));
    QCOMPARE(child<QComboBox>(window, "rightPath_1159")->count(), 2);
    QVERIFY(child<QAbstractButton>(window, "leftDb_1161")->isChecked());
    QVERIFY(child<QAbstractButton>(window, "rightDevice_1163")->isChecked());
    QVERIFY(!child<QWidget>(window, "leftBrowse_1164")->isEnabled());
    QVERIFY(child<QWidget>(window, "rightBrowse_1165")->isEnabled());
    QVERIFY(child<QCheckBox>(window, "fileContents_1117")->isChecked());
    QVERIFY(!child<QCheckBox>(window, "subfolders_1109")->isChecked());
    QVERIFY(!child<QCheckBox>(window, "showEqual_1130")->isChecked());
    QCOMPARE(window->visibleList(), 6);
    QCOMPARE(visibleList(window)->objectName(), QString("resultList_1152"));
    QVERIFY(!child<QWidget>(window, "stop_1207")->isEnabled());

    // A history entry with a node path switches its side to "DB", a path on disk to "Device".
    auto* right = child<QComboBox>(window, "rightPath_1159");
    right->setCurrentIndex(1);
    emit right->activated(1);
    QVERIFY(child<QAbstractButton>(window, "rightDb_1162")->isChecked());
    QVERIFY(!child<QWidget>(window, "rightBrowse_1165")->isEnabled());
    right->setCurrentIndex(0);
    emit right->activated(0);
    QVERIFY(child<QAbstractButton>(window, "rightDevice_1163")->isChecked());

    // Start stores the values: the paths lead their histories (the missing right side then gives
    // the invalid-path message).
    child<QComboBox>(window, "leftPath_1158")->setEditText("\\DATABASE\\Cab\\");
    right->setEditText("/media/disk/");
    velmor::test::MessageBoxAnswerer answer(QMessageBox::Ok);
    click(window, "start_1");
    QCOMPARE(answer.texts.size(), 1);
    std::string profile = sandbox_->readProfile();
    QVERIFY(profile.find("path_1_mru_1=\"\\DATABASE\\Cab\"") != std::string::npos);
    QVERIFY(profile.find("path_1_mru_2=\"\\old\"") != std::string::npos);
    QVERIFY(profile.find("path_2_mru_1=\"/media/disk\"") != std::string::npos);
    QVERIFY(profile.find("path_2_mru_2=\"/old\"") != std::string::npos);
  }

  // Opened on a folder inside a volume, the right side is the volume's device joined with the
  // folder; opened on a cabinet, it is empty. An open window is reused.
  void opensFromTheFrameWithTheDevicePreset() {
    velmor::test::writeFile(
        *tmp_ / "DATABASE/Cab/Disk",
        "#v1.1.0\r\n\r\n[VOLUME]\r\nlabel=D\r\n\r\n[REGISTER]\r\ndevice=/media/disk\r\n\r\n");
    CompareWindow* window =
        CompareWindow::openFor(nullptr, doc_, nullptr, "\\DATABASE\\Cab\\Disk\\Photos");
    window_ = window;
    QCOMPARE(child<QComboBox>(window, "leftPath_1158")->currentText(),
             QString("\\DATABASE\\Cab\\Disk\\Photos"));
    QCOMPARE(child<QComboBox>(window, "rightPath_1159")->currentText(),
             QString("/media/disk/Photos"));
    QCOMPARE(CompareWindow::openFor(window, doc_, nullptr, "\\DATABASE\\Cab"), window);
    QCOMPARE(child<QComboBox>(window, "leftPath_1158")->currentText(), QString("\\DATABASE\\Cab"));
    QCOMPARE(child<QComboBox>(window, "rightPath_1159")->currentText(), QString());
    // Reopening stored the open window's values.
    QVERIFY(sandbox_->readProfile().find("path_1_mru_1=\"\\DATABASE\\Cab\\Disk\\Photos\"") !=
            std::string::npos);
  }

  // "..." beside a database side picks a node from a tree of the catalogue; it is for database
  // sides only.
  void pickADatabaseSideFromTheTree() {
    velmor::test::writeFile(*tmp_ / "DATABASE/Cab/Disk",
                            "#v1.1.0\r\n\r\n[VOLUME]\r\nlabel=D\r\n\r\n");
    QWidget owner;
    owner.show();
    CompareWindow* window = CompareWindow::openFor(nullptr, doc_, &owner, "\\DATABASE");
    window_ = window;
    QVERIFY(child<QWidget>(window, "leftPick")->isEnabled());
    click(window, "rightDevice_1163");
    QVERIFY(!child<QWidget>(window, "rightPick")->isEnabled());
    bool picked = false;
    QTimer::singleShot(0, this, [&picked] {
      auto* picker = qobject_cast<velmor::NodePickerDialog*>(QApplication::activeModalWidget());
      if (!picker) return;
      QVERIFY(picker->tree()->selectByNodePath("\\DATABASE\\Cab\\Disk"));
      picker->findChild<QPushButton*>("ok_1")->click();
      picked = true;
    });
    click(window, "leftPick");
    QVERIFY(picked);
    QCOMPARE(child<QComboBox>(window, "leftPath_1158")->currentText(),
             QString("\\DATABASE\\Cab\\Disk"));
  }

  // Compare, Find and Duplicates first open at a size that shows their lists, fitted to a screen
  // smaller than that (the offscreen screen is 800 pixels wide) and centred on their owner, or
  // moved in from the screen's edge; they are windows of their own (the desktop does not minimise
  // the owner with them), and the placement the user gives them is the next opening's.
  void toolWindowsOpenFittedCentredAndRemembered_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QPoint>("ownerOffset");  // from the screen's centre
    for (const char* kind : {"compare", "find", "duplicates"}) {
      QTest::newRow(qPrintable(QString(kind) + " over a centred owner")) << kind << QPoint(0, 0);
      QTest::newRow(qPrintable(QString(kind) + " over an owner near a corner"))
          << kind << QPoint(-250, 200);
    }
  }

  void toolWindowsOpenFittedCentredAndRemembered() {
    QFETCH(QString, kind);
    QFETCH(QPoint, ownerOffset);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.setGeometry(QRect(screen.center() + ownerOffset - QPoint(150, 100), QSize(300, 200)));
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    const auto open = [&]() -> QWidget* {
      if (kind == "compare") return CompareWindow::openFor(nullptr, doc_, &owner, "\\DATABASE");
      if (kind == "find") return velmor::FindWindow::openFor(nullptr, doc_, &owner, "\\DATABASE");
      return velmor::DuplicatesWindow::openFor(nullptr, doc_, &owner, "\\DATABASE");
    };
    QPointer<QWidget> window = open();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The frame counts: it is what has to stay on the screen.
    const QRect first = window->frameGeometry();
    const QString where = QString("%1,%2 %3x%4 on %5x%6")
                              .arg(first.x())
                              .arg(first.y())
                              .arg(first.width())
                              .arg(first.height())
                              .arg(screen.width())
                              .arg(screen.height());
    QVERIFY2(screen.contains(first), qPrintable(where));
    QVERIFY2(first.width() >= std::min(800, screen.width()) &&
                 first.height() >= std::min(500, screen.height()),
             qPrintable(where));
    // Centred on the owner, unless that would cross the screen's edge.
    const QPoint centre = owner.frameGeometry().center();
    for (bool horizontal : {true, false}) {
      const int from = horizontal ? screen.left() : screen.top();
      const int span = horizontal ? screen.width() : screen.height();
      const int size = horizontal ? first.width() : first.height();
      const int wanted = (horizontal ? centre.x() : centre.y()) - size / 2;
      const int expected = std::clamp(wanted, from, from + span - size);
      QVERIFY2(qAbs((horizontal ? first.x() : first.y()) - expected) <= 1, qPrintable(where));
    }
    QCOMPARE(window->windowType(), Qt::Window);
    QVERIFY(window->windowHandle() && !window->windowHandle()->transientParent());

    const QRect placed(screen.topLeft() + QPoint(20, 30), QSize(760, 540));
    window->setGeometry(placed);
    window->close();
    delete window.data();
    window = open();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->geometry(), placed);
    delete window.data();
  }

  void runFiltersAndDifferenceSteps() {
    CompareWindow* window = openDevices();
    click(window, "start_1");
    QCOMPARE(child<QLabel>(window, "status_1099")->text(), QString("Completed"));
    QVERIFY(!window->isRunning());
    QCOMPARE(rowsOf(visibleList(window)),
             QStringList({"left.txt|right absen", "same.txt|identical", "size.txt|size different",
                          "zzz.txt|left absent", "Dir|identical", "Dir\\in.txt|identical"}));
    QCOMPARE(visibleList(window)->model()->index(2, 2).data().toString(), QString("<"));
    QCOMPARE(visibleList(window)->model()->index(5, 5).data().toString(), QString("6"));

    // Filters only show another list.
    click(window, "showEqual_1130");
    QCOMPARE(
        rowsOf(visibleList(window)),
        QStringList({"left.txt|right absen", "size.txt|size different", "zzz.txt|left absent"}));
    QCOMPARE(visibleList(window)->model()->index(2, 5).data().toString(), QString("3"));
    click(window, "showLeftOnly_1128");
    click(window, "showRightOnly_1129");
    QCOMPARE(window->visibleList(), 0);
    QCOMPARE(rowsOf(visibleList(window)), QStringList({"size.txt|size different"}));
    click(window, "showEqual_1130");
    click(window, "showLeftOnly_1128");
    click(window, "showRightOnly_1129");
    QCOMPARE(window->visibleList(), 7);

    // Next diff from nothing selected starts at the first row; it skips identical rows and stops at
    // the last difference; Previous diff walks back.
    QTableView* list = visibleList(window);
    auto selected = [&] {
      QModelIndexList rows = list->selectionModel()->selectedRows();
      return rows.isEmpty() ? -1 : rows.front().row();
    };
    click(window, "nextDiff_1132");
    QCOMPARE(selected(), 0);
    click(window, "nextDiff_1132");
    QCOMPARE(selected(), 2);
    click(window, "nextDiff_1132");
    QCOMPARE(selected(), 3);
    click(window, "nextDiff_1132");
    QCOMPARE(selected(), 3);
    click(window, "previousDiff_1131");
    QCOMPARE(selected(), 2);
    list->selectRow(0);
    click(window, "previousDiff_1131");
    QCOMPARE(selected(), 0);
  }

  void stopDuringAContentCheck() {
    QCOMPARE(velmor::test::runShell(
                 "cd '" + tmp_->path() +
                 "' && head -c 20000000 /dev/zero > L/big.bin && cp L/big.bin R/big.bin"),
             0);
    CompareWindow* window = openDevices();
    child<QCheckBox>(window, "fileContents_1117")->setChecked(true);
    bool runningWhenStopped = false, stopEnabled = false, startEnabled = true;
    auto* progress = child<QProgressBar>(window, "progress_1177");
    connect(progress, &QProgressBar::valueChanged, window, [&](int value) {
      if (value == 0 || runningWhenStopped) return;
      runningWhenStopped = window->isRunning();
      stopEnabled = child<QWidget>(window, "stop_1207")->isEnabled();
      startEnabled = child<QWidget>(window, "start_1")->isEnabled();
      click(window, "stop_1207");
    });
    click(window, "start_1");
    QVERIFY(runningWhenStopped);
    QVERIFY(stopEnabled);
    QVERIFY(!startEnabled);
    QCOMPARE(child<QLabel>(window, "status_1099")->text(), QString("Stopped"));
    QVERIFY(!rowsOf(visibleList(window)).join(",").contains("big.bin"));
    QVERIFY(!rowsOf(visibleList(window)).join(",").contains("left.txt"));
    QVERIFY(!window->isRunning());
    QVERIFY(child<QWidget>(window, "start_1")->isEnabled());
    QVERIFY(!child<QWidget>(window, "stop_1207")->isEnabled());
  }

  void closingDuringARunEndsItFirst() {
    QCOMPARE(velmor::test::runShell(
                 "cd '" + tmp_->path() +
                 "' && head -c 20000000 /dev/zero > L/big.bin && cp L/big.bin R/big.bin"),
             0);
    QPointer<CompareWindow> window = openDevices();
    child<QCheckBox>(window, "fileContents_1117")->setChecked(true);
    bool stillOpen = false;
    connect(child<QProgressBar>(window, "progress_1177"), &QProgressBar::valueChanged, window,
            [&](int value) {
              if (value == 0 || stillOpen) return;
              window->close();
              stillOpen = window->isVisible();
            });
    click(window, "start_1");
    QVERIFY(stillOpen);
    QTRY_VERIFY(window.isNull());
    window_ = nullptr;
  }

  void anInvalidSideShowsTheMessageAndNoRows() {
    CompareWindow* window = openDevices();
    child<QComboBox>(window, "rightPath_1159")
        ->setEditText(QString::fromStdString(*tmp_ / "missing"));
    velmor::test::MessageBoxAnswerer answer(QMessageBox::Ok);
    click(window, "start_1");
    QCOMPARE(answer.texts, QStringList({"The left or right path yu specified is invalid."}));
    QCOMPARE(answer.icons.value(0), QMessageBox::Critical);
    QCOMPARE(visibleList(window)->model()->rowCount(), 0);
    QVERIFY(child<QWidget>(window, "start_1")->isEnabled());
  }

  void jumpToEitherSide() {
    CompareWindow* window = openDevices();
    velmor::test::UrlRecorder urls;
    QSignalSpy jumps(window, &CompareWindow::nodeJumpRequested);
    click(window, "start_1");
    QTableView* list = visibleList(window);
    QAction* right =
        child<QMenu>(window, "compareMenu_184")->findChild<QAction*>("jumpRight_32801");
    list->selectRow(5);  // Dir\in.txt: its folder opens
    right->trigger();
    list->selectRow(4);  // Dir: the folder itself
    right->trigger();
    const QUrl dir = QUrl::fromLocalFile(QString::fromStdString(*tmp_ / "R/Dir"));
    QCOMPARE(urls.urls, QList<QUrl>({dir, dir}));

    // The left side read as a database node: the tree is asked to select the row's node.
    child<QAbstractButton>(window, "leftDb_1161")->click();
    child<QComboBox>(window, "leftPath_1158")->setEditText("\\DATABASE\\Cab");
    list->selectRow(5);
    emit list->doubleClicked(list->model()->index(5, 0));
    QCOMPARE(jumps.count(), 1);
    QCOMPARE(jumps.at(0).at(0).toString(), QString("\\DATABASE\\Cab\\Dir\\in.txt"));
    QCOMPARE(urls.urls.size(), 2);
  }

  void compareOptionsDialog() {
    velmor::CompareOptionsDialog dialog;
    velmor::DiffDialogSettings settings;
    settings.examineTime = true;  // with ignore-if-equal also on, that one is selected
    settings.examineAttribute = true;
    settings.examineAttributeIgnoreIfContentsEqual = false;
    settings.listupRightSoleIncludeNewer = true;
    dialog.load(settings);
    QVERIFY(child<QAbstractButton>(&dialog, "ignoreTimeIfEqual_1190")->isChecked());
    QVERIFY(child<QAbstractButton>(&dialog, "examineAttribute_1191")->isChecked());
    QVERIFY(child<QAbstractButton>(&dialog, "leftSoleExactly_1194")->isChecked());
    QVERIFY(child<QAbstractButton>(&dialog, "rightSoleOrNewer_1200")->isChecked());
    click(&dialog, "ignoreTime_1189");
    click(&dialog, "listUpFolders_1198");
    velmor::DiffDialogSettings result = dialog.result(settings);
    QVERIFY(!result.examineTime && !result.examineTimeIgnoreIfContentsEqual);
    QVERIFY(result.examineAttribute && !result.examineAttributeIgnoreIfContentsEqual);
    QVERIFY(result.listupFile && !result.listupFolder);

    // Advanced... stores the window's values, runs the dialog and reloads the options after OK.
    CompareWindow* window = openDevices();
    QTimer::singleShot(0, [] {
      QWidget* options = QApplication::activeModalWidget();
      if (!options) return;
      child<QAbstractButton>(options, "listUpFiles_1197")->click();
      child<QAbstractButton>(options, "ok_1")->click();
    });
    click(window, "advanced_1101");
    QVERIFY(sandbox_->readProfile().find("listup_file_yes=0") != std::string::npos);
    click(window, "start_1");
    QCOMPARE(rowsOf(visibleList(window)), QStringList({"Dir|identical"}));
  }

  void pathsAreNormalisedForTheirKind() {
    struct Case {
      QString typed;
      bool database;
      QString stored;
    };
    const Case cases[] = {
        {"  Cab\\Disk\\ ", true, "\\Cab\\Disk"},
        {"\\\\\\DATABASE", true, "\\DATABASE"},
        {"", true, "\\"},
        {" /media/disk/ ", false, "/media/disk"},
        {"/", false, "/"},
        {"/mnt//", false, "/mnt"},
    };
    for (const Case& c : cases)
      QCOMPARE(CompareWindow::normalisedPath(c.typed, c.database), c.stored);
    QCOMPARE(CompareWindow::sidePath("\\DB\\a:b|3a", true), std::string("\\DB\\a|3ab|3a"));
    QCOMPARE(CompareWindow::sidePath("/x/a:b", false), std::string("/x/a|3ab"));
  }

  void japaneseTexts() {
    QTranslator shared, translator;
    QVERIFY(shared.load(":/i18n/velmor_ja.qm"));
    QVERIFY(translator.load(":/i18n/velmor_ja_compare.qm"));
    QCoreApplication::installTranslator(&shared);
    QCoreApplication::installTranslator(&translator);
    CompareWindow* window = openDevices();
    click(window, "start_1");
    QCOMPARE(window->windowTitle(), QString::fromUtf8("比較"));
    QCOMPARE(child<QAbstractButton>(window, "stop_1207")->text(), QString::fromUtf8("中止(&T)"));
    QCOMPARE(child<QLabel>(window, "status_1099")->text(), QString::fromUtf8("完了しました"));
    QCOMPARE(visibleList(window)->model()->headerData(1, Qt::Horizontal).toString(),
             QString::fromUtf8("総合判定"));
    QCOMPARE(rowsOf(visibleList(window)).value(1), QString::fromUtf8("same.txt|同じ"));
    QCOMPARE(child<QMenu>(window, "compareMenu_184")->actions().value(1)->text(),
             QString::fromUtf8("右ファイルの場所にジャンプ"));
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::removeTranslator(&shared);
  }

private:
  CompareWindow* make() {
    window_ = new CompareWindow(doc_);
    return window_;
  }

  // The window with both sides on the folders L and R.
  CompareWindow* openDevices() {
    CompareWindow* window = make();
    window->open("\\DATABASE\\Cab", *tmp_ / "R");
    child<QAbstractButton>(window, "leftDevice_1160")->click();
    child<QComboBox>(window, "leftPath_1158")->setEditText(QString::fromStdString(*tmp_ / "L"));
    return window;
  }

  std::unique_ptr<UiSandbox> sandbox_;
  std::unique_ptr<velmor::test::TempDir> tmp_;
  velmor::MainDoc doc_;
  QPointer<CompareWindow> window_;
};

QTEST_MAIN(CompareWindowTest)
#include "tools_compare_window_test.moc"
