// The main window as the program builds it, on the offscreen platform.
#include <QApplication>
#include <QSplitter>
#include <QtTest>

#include "ui/app/gui_resources.h"
#include "ui/app/main_frame.h"

class MainFrameTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { velmor::initGuiResources(); }

  void opensWithThreePanes() {
    velmor::MainFrame frame;
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    auto* splitter = frame.findChild<QSplitter*>("mainSplitter");
    QVERIFY(splitter);
    QCOMPARE(splitter->count(), 3);
    QVERIFY(!QIcon(":/icons/velmor.xpm").isNull());
  }
};

QTEST_MAIN(MainFrameTest)
#include "main_frame_test.moc"
