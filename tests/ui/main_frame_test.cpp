// The main window as the program starts it: the database it chooses, its arrangements and their
// memory across restarts, the window placement, the refused close, and both languages.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QXmlStreamReader>
#include <QtTest>

#include "store/main_doc.h"
#include "support/ui_fixture.h"
#include "ui/app/gui_resources.h"
#include "ui/app/main_frame.h"
#include "ui/app/velmor_app.h"
#include "ui/browser/folder_view.h"
#include "ui/browser/main_view.h"
#include "ui/browser/property_view.h"
#include "ui/common/command_ids.h"
#include "ui/tools/compare_window.h"
#include "ui/common/help_book.h"
#include "ui/common/ui_text.h"

using velmor::MainFrame;
using velmor::VelmorApp;
using velmor::test::UiSandbox;

namespace {

const char* kArrangementNames[] = {"viewArrangeType_1_", "viewArrangeType_1B_",
                                   "viewArrangeType_2_", "viewArrangeType_3_"};

std::string arrangementProfile(int arrangement) {
  return std::string("[mainFrame]\nviewArrangeType=\"") + kArrangementNames[arrangement] + "\"\n";
}

QString screenshotFolder() {
  QString folder = qEnvironmentVariable("VELMOR_SCREENSHOT_DIR");
  if (folder.isEmpty()) folder = QStringLiteral(VELMOR_UI_BUILD_DIR) + "/../../screenshots";
  QDir().mkpath(folder);
  return folder;
}

}  // namespace

class MainFrameTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() {
    velmor::initGuiResources();
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qputenv("LANG", "C.UTF-8");
  }

  void init() { QDir::setCurrent(QDir::tempPath()); }

  // No command line, no velmor.ini, no recent list: "DATABASE" in the current folder, created, in
  // arrangement 1B with both bars and three columns.
  void startsWithoutSettings() {
    UiSandbox sandbox;
    QDir::setCurrent(sandbox.path());
    auto app = sandbox.start();
    MainFrame* frame = app->frame();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    const QString home = sandbox.path() + "/DATABASE";
    QVERIFY(QFileInfo(home).isDir());
    QCOMPARE(app->document().databaseName(), std::string("DATABASE"));
    QVERIFY(app->document().isUsable());
    QCOMPARE(frame->arrangement(), 1);
    QCOMPARE(frame->splitter()->count(), 3);
    QVERIFY(frame->findChild<QToolBar*>("toolBar_128")->isVisible());
    QVERIFY(frame->statusBar()->isVisible());
    QVERIFY(!frame->propertyBar());
    const QList<int> sizes = frame->splitter()->sizes();
    QCOMPARE(sizes[0], 250);
    // The property column is as wide as its fields need, so no sideways scrolling hides a number.
    QVERIFY(sizes[2] >= 250);
    QCOMPARE(frame->propertyView()->horizontalScrollBar()->maximum(), 0);
    QVERIFY(frame->windowTitle().endsWith(home));
    QCOMPARE(frame->findChild<QLabel*>("statusPath")->text(), home);
    QCOMPARE(frame->treeView()->selectedNodePath(), std::string("\\DATABASE"));
    frame->close();
    QVERIFY(sandbox.readProfile().find("File1=\"" + home.toStdString() + "\"") !=
            std::string::npos);
  }

  // The plain parameter wins over velmor.ini, velmor.ini over the recent list, the recent list over
  // "DATABASE".
  void choosesTheDatabase() {
    UiSandbox sandbox;
    QDir::setCurrent(sandbox.path());
    const QString recent = sandbox.path() + "/recent/DB";
    QDir().mkpath(recent);
    sandbox.writeProfile("[Recent File List]\nFile1=\"" + recent.toStdString() + "\"\n");
    {
      auto app = sandbox.start();
      QCOMPARE(app->chosenDatabase(), recent);
    }
    QFile ini(sandbox.programFolder() + "/velmor.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Database]\nPath_Relative = data/main\n");
    ini.close();
    QDir().mkpath(sandbox.programFolder() + "/data");
    {
      auto app = sandbox.start();
      QCOMPARE(app->chosenDatabase(), sandbox.programFolder() + "/data/main");
      QCOMPARE(app->document().databaseName(), std::string("main"));
      QVERIFY(QFileInfo(sandbox.programFolder() + "/data/main").isDir());
    }
    {
      auto app = sandbox.start({"-job:nothing.job", "given"});
      QCOMPARE(app->chosenDatabase(), sandbox.path() + "/given");
      QCOMPARE(app->document().parentFolder(), sandbox.path().toStdString());
    }
  }

  // A job file named with "-job:" runs after the window is shown: its steps select a node and close
  // the window; a step that registers is refused while no registration window is installed.
  void runsTheJobFile() {
    UiSandbox sandbox;
    const QString home = velmor::test::makeCabinetDatabase(sandbox.path());
    const QString job = sandbox.path() + "/select.job";
    QFile file(job);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        "[step:1]\ncommand=db_node\nnode_path=\\DATABASE\\Cabinet B\n"
        "[step:2]\ncommand=exit\n");
    file.close();
    auto app = sandbox.start({home, "-job:" + job});
    QCOMPARE(app->frame()->treeView()->selectedNodePath(), std::string("\\DATABASE\\Cabinet B"));
    QVERIFY(app->frame()->isVisible());
    QTRY_VERIFY(!app->frame()->isVisible());
  }

  // A home folder that cannot be made shows the single error node.
  void unusableDatabaseShowsTheErrorNode() {
    UiSandbox sandbox;
    auto app = sandbox.start({sandbox.path() + "/missing/deeper/DB"});
    QVERIFY(!app->document().isUsable());
    auto* model = app->frame()->treeView()->model();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 0).data().toString(),
             QString("Cannot open the database. Probably a misspelt path."));
  }

  // Wrong types and unknown names in the settings give the defaults.
  void damagedSettingsGiveDefaults() {
    UiSandbox sandbox;
    sandbox.writeProfile(
        "[mainFrame]\nviewArrangeType=\"viewArrangeType_9_\"\nviewArrangeType_1B_mainView_width=-"
        "40\n"
        "viewArrangeType_1B_window_position_x_size=\"wide\"\n");
    auto app = sandbox.start({sandbox.path() + "/DB"});
    MainFrame* frame = app->frame();
    QCOMPARE(frame->arrangement(), 1);
    QVERIFY(frame->findChild<QToolBar*>("toolBar_128")->isVisible());
    QCOMPARE(frame->splitter()->sizes()[0], 250);
    QVERIFY(frame->width() >= 16);
  }

  // Each arrangement comes back after a restart with its panes; screenshots of each are kept.
  void arrangementsAfterRestart_data() {
    QTest::addColumn<int>("arrangement");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("propertyBar");
    QTest::newRow("Type 1") << 0 << 3 << false;
    QTest::newRow("Type 1B") << 1 << 3 << false;
    QTest::newRow("Type 2") << 2 << 2 << true;
    QTest::newRow("Type 3") << 3 << 3 << true;
  }
  void arrangementsAfterRestart() {
    QFETCH(int, arrangement);
    QFETCH(int, columns);
    QFETCH(bool, propertyBar);
    UiSandbox sandbox;
    const QString home = velmor::test::makeVolumeDatabase(sandbox.path());
    sandbox.writeProfile(arrangementProfile(0));
    {
      auto app = sandbox.start({home});
      app->frame()->setNextArrangement(arrangement);
      QCOMPARE(app->frame()->arrangement(), 0);  // the running window keeps its own
      app->frame()->close();
    }
    auto app = sandbox.start({home});
    MainFrame* frame = app->frame();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    QCOMPARE(frame->arrangement(), arrangement);
    QCOMPARE(frame->splitter()->count(), columns);
    QCOMPARE(frame->propertyBar() != nullptr, propertyBar);
    QCOMPARE(frame->propertyView() != nullptr, columns == 3);
    frame->updateCommands();
    QCOMPARE(frame->action(velmor::kCmdPropertyBar)->isEnabled(), propertyBar);

    frame->resize(1100, 700);
    QVERIFY(frame->treeView()->selectByNodePath("\\DATABASE\\Cabinet A\\Disk 01"));
    // The volume's numbers are right-aligned: the column must show its fields whole.
    if (frame->propertyView()) {
      QTRY_VERIFY(frame->propertyView()->volumePaneShown());
      QTRY_COMPARE(frame->propertyView()->horizontalScrollBar()->maximum(), 0);
    }
    QCoreApplication::sendPostedEvents();
    const QString name = QString("/main_window_%1").arg(kArrangementNames[arrangement]);
    QVERIFY(frame->grab().save(screenshotFolder() + name + "volume.png"));
    QVERIFY(frame->treeView()->selectByNodePath("\\DATABASE\\Cabinet A"));
    if (frame->propertyView()) QTRY_VERIFY(!frame->propertyView()->volumePaneShown());
    QCoreApplication::sendPostedEvents();
    QVERIFY(frame->grab().save(screenshotFolder() + name + "cabinet.png"));
  }

  // Pane widths are remembered per arrangement: 1B's do not apply in Type 3 and come back in 1B.
  void paneWidthsBelongToTheirArrangement() {
    UiSandbox sandbox;
    const QString home = velmor::test::makeCabinetDatabase(sandbox.path());
    {
      auto app = sandbox.start({home});
      QSplitter* splitter = app->frame()->splitter();
      QList<int> sizes = splitter->sizes();
      const int total = sizes[0] + sizes[1] + sizes[2];
      splitter->setSizes({310, total - 310 - 180, 180});
      app->frame()->setNextArrangement(3);
      app->frame()->close();
    }
    {
      auto app = sandbox.start({home});
      QCOMPARE(app->frame()->arrangement(), 3);
      QCOMPARE(app->frame()->splitter()->sizes()[0], 250);
      app->frame()->setNextArrangement(1);
      app->frame()->close();
    }
    auto app = sandbox.start({home});
    QCOMPARE(app->frame()->splitter()->sizes()[0], 310);
    QCOMPARE(app->frame()->splitter()->sizes()[2], 180);
  }

  // Without a stored placement the window takes two thirds of the screen, centred on it.
  void firstStartIsCentred() {
    UiSandbox sandbox;
    auto app = sandbox.start({sandbox.path() + "/DB"});
    const QRect work = app->frame()->screen()->availableGeometry();
    const QRect placed = app->frame()->geometry();
    QVERIFY(placed.width() >= work.width() * 2 / 3 && placed.width() <= work.width());
    QVERIFY(placed.height() >= work.height() * 2 / 3 && placed.height() <= work.height());
    QVERIFY(qAbs(placed.center().x() - work.center().x()) <= 1);
    QVERIFY(qAbs(placed.center().y() - work.center().y()) <= 1);
  }

  // A stored position off every screen comes back on screen with the stored size; a stored width
  // below 16 keeps the present one.
  void windowOffScreenComesBack() {
    UiSandbox sandbox;
    sandbox.writeProfile(
        "[mainFrame]\nviewArrangeType_1B_window_position_x=9000\nviewArrangeType_1B_window_"
        "position_y=40\n"
        "viewArrangeType_1B_window_position_x_size=500\nviewArrangeType_1B_window_position_y_size="
        "300\n");
    {
      auto app = sandbox.start({sandbox.path() + "/DB"});
      const QRect work = app->frame()->screen()->availableGeometry();
      const QRect placed = app->frame()->geometry();
      QVERIFY2(work.intersects(placed),
               qPrintable(QString("placed at %1,%2").arg(placed.x()).arg(placed.y())));
      QCOMPARE(placed.size(), QSize(500, 300));
    }
    sandbox.writeProfile(
        "[mainFrame]\nviewArrangeType_1B_window_position_x=20\nviewArrangeType_1B_window_position_"
        "y=30\n"
        "viewArrangeType_1B_window_position_x_size=5\nviewArrangeType_1B_window_position_y_size="
        "300\n");
    auto app = sandbox.start({sandbox.path() + "/DB"});
    QVERIFY(app->frame()->width() >= 16);
    QCOMPARE(app->frame()->height(), 300);
    QCOMPARE(app->frame()->geometry().topLeft(), QPoint(20, 30));
  }

  // The window placement, the bars and the file list's columns and sort key are written when the
  // window closes and read at the next start.
  void frameSettingsSurviveARestart() {
    UiSandbox sandbox;
    const QString home = velmor::test::makeVolumeDatabase(sandbox.path());
    {
      auto app = sandbox.start({home});
      MainFrame* frame = app->frame();
      frame->setGeometry(60, 70, 700, 500);
      frame->runCommand(velmor::kCmdToolBar);
      QVERIFY(!frame->findChild<QToolBar*>("toolBar_128")->isVisible());
      QVERIFY(frame->treeView()->selectByNodePath("\\DATABASE\\Cabinet A\\Disk 01"));
      frame->fileList()->header()->resizeSection(1, 123);
      frame->treeView()->setFocus();
      // A sort command reaches the current list while the tree is the active view.
      frame->runCommand(velmor::kCmdSortBySize);
      QCOMPARE(frame->fileList()->sortKey(), int(velmor::kCmdSortBySize));
      frame->close();
    }
    const std::string profile = sandbox.readProfile();
    QVERIFY(profile.find("toolbar_show_yes=0") != std::string::npos);
    QVERIFY(profile.find("viewArrangeType_1B_window_position_x_size=700") != std::string::npos);
    auto app = sandbox.start({home});
    QVERIFY(!app->frame()->findChild<QToolBar*>("toolBar_128")->isVisibleTo(app->frame()));
    QCOMPARE(app->frame()->geometry(), QRect(60, 70, 700, 500));
    QCOMPARE(app->frame()->fileList()->header()->sectionSize(1), 123);
    QCOMPARE(app->frame()->fileList()->sortKey(), int(velmor::kCmdSortBySize));
  }

  // Compare opens one window, preset with the node and the folder it was registered from, whose
  // jumps select in the tree; Restore FD on a volume without an image says so.
  void compareAndRestoreOpenFromTheFrame() {
    UiSandbox sandbox;
    const QString home = velmor::test::makeVolumeDatabase(sandbox.path());
    auto app = sandbox.start({home});
    MainFrame* frame = app->frame();
    QVERIFY(frame->treeView()->selectByNodePath("\\DATABASE\\Cabinet A\\Disk 01\\Photos"));
    frame->treeView()->setFocus();
    frame->updateCommands();
    QVERIFY(frame->action(velmor::kCmdCompare)->isEnabled());
    frame->runCommand(velmor::kCmdCompare);
    auto* window = frame->findChild<velmor::CompareWindow*>("compareWindow_150");
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->findChild<QComboBox*>("leftPath_1158")->currentText(),
             QString("\\DATABASE\\Cabinet A\\Disk 01\\Photos"));
    QCOMPARE(window->findChild<QComboBox*>("rightPath_1159")->currentText(),
             sandbox.path() + "/media/Photos");
    frame->runCommand(velmor::kCmdCompare);
    QCOMPARE(frame->findChildren<velmor::CompareWindow*>().size(), 1);
    emit window->nodeJumpRequested("\\DATABASE\\Cabinet B");
    QCOMPARE(frame->treeView()->selectedNodePath(), std::string("\\DATABASE\\Cabinet B"));

    QVERIFY(frame->treeView()->selectByNodePath("\\DATABASE\\Cabinet A\\Disk 01"));
    frame->updateCommands();
    QVERIFY(frame->action(velmor::kCmdRestoreFd)->isEnabled());
    velmor::test::MessageBoxAnswerer answer(QMessageBox::Ok);
    frame->runCommand(velmor::kCmdRestoreFd);
    QTRY_COMPARE(answer.texts.size(), 1);
    QCOMPARE(answer.texts[0], QString("This volume is not archived. Cannot restore volume."));
  }

  // While a long operation runs the window refuses to close.
  void closeIsRefusedWhileBusy() {
    UiSandbox sandbox;
    auto app = sandbox.start({sandbox.path() + "/DB"});
    MainFrame* frame = app->frame();
    frame->addBusy(1);
    QVERIFY(!frame->close());
    QVERIFY(frame->isVisible());
    frame->addBusy(-1);
    // A list filling and a tree walk raise the count through their own signals.
    for (QObject* pane :
         {static_cast<QObject*>(frame->fileList()), static_cast<QObject*>(frame->treeView())}) {
      QVERIFY(QMetaObject::invokeMethod(pane, "busyChanged", Q_ARG(int, 1)));
      QVERIFY(!frame->close());
      QVERIFY(QMetaObject::invokeMethod(pane, "busyChanged", Q_ARG(int, -1)));
    }
    QCOMPARE(frame->busyCount(), 0);
    bool comparing = true;
    frame->addCloseGuard([&comparing] { return comparing; });
    QVERIFY(!frame->close());
    comparing = false;
    QVERIFY(frame->close());
  }

  // LANG=ja gives the Japanese texts; a parameter "-e", in either case, gives the English ones, and
  // "-e" inside another parameter does not.
  void languages() {
    UiSandbox sandbox;
    const QString home = velmor::test::makeVolumeDatabase(sandbox.path());
    qputenv("LANG", "ja_JP.UTF-8");
    {
      auto app = sandbox.start({home});
      QVERIFY(app->japanese());
      QCOMPARE(app->frame()->menuBar()->actions().at(0)->text(), QString("ﾃﾞｰﾀﾍﾞｰｽ(&F)"));
      QCOMPARE(app->frame()->action(velmor::kCmdOpenDatabase)->text(),
               QString("開く(&O)...\tCtrl+O"));
      QCOMPARE(velmor::uiText("Cannot open the database. Probably a misspelt path."),
               QString("データベースを開けません。パスを間違えていませんか？"));
      QCOMPARE(app->frame()->action(velmor::kCmdRestoreFd)->statusTip(),
               QString("バックアップからFDを復元"));
      QCOMPARE(app->frame()->action(velmor::kCmdRestoreFd)->toolTip(), QString("FD復元"));
      auto* context = app->frame()->findChild<QMenu*>("contextMenu_145");
      QVERIFY(context);
      QCOMPARE(context->actions().at(0)->text(), QString("新規登録(&N)...\tCtrl+N"));
      QCOMPARE(context->actions().at(1)->menu()->actions().at(0)->text(), QString("削除了承(&D)"));
      // Every file of Japanese texts is embedded and loaded: the first text of each translates.
      const QDir texts(QStringLiteral(VELMOR_SOURCE_DIR) + "/resources/translations");
      for (const QString& name : texts.entryList({"velmor_ja*.ts"}, QDir::Files)) {
        QFile ts(texts.filePath(name));
        QVERIFY(ts.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&ts);
        QString source, translation;
        while (!xml.atEnd() && translation.isEmpty()) {
          if (xml.readNext() != QXmlStreamReader::StartElement) continue;
          if (xml.name() == u"source") source = xml.readElementText();
          if (xml.name() == u"translation") translation = xml.readElementText();
        }
        QCOMPARE(velmor::uiText(source.toUtf8().constData()), translation);
      }
      // No English left in any menu (the recent databases are paths, not texts).
      QStringList english;
      const QList<QMenu*> menus = app->frame()->findChildren<QMenu*>();
      for (QMenu* menu : menus)
        for (QAction* action : menu->actions()) {
          const bool recent =
              action->objectName().startsWith("command_576") && action->data().isValid();
          if (!action->isSeparator() && !recent && !action->text().isEmpty() &&
              action->text().toLatin1() == action->text().toUtf8())
            english << action->text();
        }
      QVERIFY2(english.isEmpty(), qPrintable(english.join(" | ")));
      velmor::setHelpFolder(QStringLiteral(VELMOR_UI_BUILD_DIR) + "/help");
      QVERIFY(velmor::helpPagePath("index.html").endsWith("/help/jp/index.html"));
      const QString file = screenshotFolder() + "/main_window_japanese.png";
      app->frame()->resize(1100, 700);
      QVERIFY(app->frame()->treeView()->selectByNodePath("\\DATABASE\\Cabinet A\\Disk 01"));
      QCoreApplication::sendPostedEvents();  // the status bar lays out its new counts
      QVERIFY(app->frame()->grab().save(file));
    }
    {
      QDir().mkpath(sandbox.path() + "/usb-ext");
      auto app = sandbox.start({sandbox.path() + "/usb-ext"});
      QVERIFY(app->japanese());
    }
    for (const QString& option : {QString("-E"), QString("-e")}) {
      auto app = sandbox.start({option, sandbox.path() + "/DB"});
      QVERIFY(!app->japanese());
      QCOMPARE(app->frame()->menuBar()->actions().at(0)->text(), QString("Database(&F)"));
      QCOMPARE(app->frame()->action(velmor::kCmdRestoreFd)->statusTip(),
               QString("Restore the back-uped FD\\Restore FD"));
      QVERIFY(velmor::helpPagePath("index.html").endsWith("/help/index.html"));
    }
    qputenv("LANG", "C.UTF-8");
  }
};

QTEST_MAIN(MainFrameTest)
#include "main_frame_test.moc"
