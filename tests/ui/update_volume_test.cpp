// Update Volume and Verify in the window, on a real database and folder: the command in the Edit
// menu and the context menu of a volume, its dialog, the run that keeps the comments and shows the
// rows of what changed in the compare window, a medium that is not there, the compare window's
// Verify button, and the Japanese texts.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QTranslator>
#include <QtTest>

#include "store/main_doc.h"
#include "store/volume_file.h"
#include "support/test_support.h"
#include "support/ui_fixture.h"
#include "ui/app/gui_resources.h"
#include "ui/app/main_frame.h"
#include "ui/app/velmor_app.h"
#include "ui/browser/main_view.h"
#include "ui/common/command_ids.h"
#include "ui/common/ui_text.h"
#include "ui/register/update_volume_dialog.h"
#include "ui/tools/compare_window.h"

using namespace velmor;
using velmor::test::MessageBoxAnswerer;
using velmor::test::UiSandbox;

namespace {

constexpr char kVolume[] = "\\DATABASE\\Cabinet A\\Disk 01";

void saveShot(QWidget* widget, const QString& name) {
  const QString shots = qEnvironmentVariable("VELMOR_SCREENSHOT_DIR");
  if (!shots.isEmpty() && QDir().mkpath(shots)) widget->grab().save(shots + "/" + name + ".png");
}

// Answers the next Update Volume dialog: checks Rehash when asked, keeps its path, presses OK or
// Cancel.
void answerUpdateDialog(QString* path, bool rehash, bool ok = true) {
  QTimer::singleShot(20, [=] {
    auto* dialog = qobject_cast<UpdateVolumeDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    if (path) *path = dialog->path();
    dialog->setRehash(rehash);
    saveShot(dialog, "update_volume_dialog");
    dialog->findChild<QAbstractButton*>(ok ? "ok_1" : "cancel_2")->click();
  });
}

// "path|judgement" of the rows of the compare window's visible list.
QStringList rowsOf(CompareWindow* window) {
  auto* view = window->findChild<QTableView*>(
      QStringLiteral("resultList_%1").arg(1146 + window->visibleList()));
  QStringList rows;
  for (int r = 0; r < view->model()->rowCount(); ++r)
    rows << view->model()->index(r, 0).data().toString() + "|" +
                view->model()->index(r, 1).data().toString();
  return rows;
}

std::string volumeFile(const UiSandbox& sandbox) {
  return (sandbox.path() + "/DATABASE/Cabinet A/Disk 01").toStdString();
}

}  // namespace

class UpdateVolumeTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() {
    initGuiResources();
    qputenv("LANG", "C.UTF-8");
  }

  // On a volume node: the Edit menu and the context menu offer it; on a cabinet they do not.
  void offeredOnVolumesOnly() {
    UiSandbox sandbox;
    auto app = sandbox.start({test::makeVolumeDatabase(sandbox.path())});
    MainFrame& frame = *app->frame();
    QAction* action = frame.findChild<QAction*>(QStringLiteral("command_%1").arg(kCmdUpdateVolume));
    QVERIFY(action);
    QCOMPARE(action->text(), QString("&Update Volume..."));
    QVERIFY(frame.treeView()->selectByNodePath("\\DATABASE\\Cabinet A"));
    frame.treeView()->setFocus();
    QVERIFY(!frame.commandState(kCmdUpdateVolume).enabled);
    QVERIFY(frame.treeView()->selectByNodePath(kVolume));
    frame.treeView()->setFocus();
    QVERIFY(frame.commandState(kCmdUpdateVolume).enabled);

    QStringList enabled;
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (QAction* a : menu->actions())
        if (a->isEnabled()) enabled << a->text();
      menu->close();
    });
    emit frame.treeView()->contextMenuRequested(QPoint(100, 100));
    QVERIFY(enabled.contains("&Update Volume..."));
  }

  // The volume brought up to date: the dialog offers the registered device, the comment and the
  // storage location stay, the compare window shows what was removed, the status bar the summary.
  // Then Verify compares the volume with its medium.
  void updatesKeepsTheNotesAndShowsTheChanges() {
    UiSandbox sandbox;
    auto app = sandbox.start({test::makeVolumeDatabase(sandbox.path())});
    MainFrame& frame = *app->frame();
    const std::string file = volumeFile(sandbox);
    QVERIFY(setEntryComment(file, "\\notes.txt", "keep me").ok());
    QVERIFY(writeDescription(file, "shelf 2", "a line").ok());
    QVERIFY(frame.treeView()->selectByNodePath(kVolume));
    frame.treeView()->setFocus();

    QString offered;
    answerUpdateDialog(&offered, true);
    frame.runCommand(kCmdUpdateVolume);
    QCOMPARE(offered, sandbox.path() + "/media");

    auto* compare = frame.findChild<CompareWindow*>();
    QVERIFY(compare);
    QVERIFY(compare->isVisible());
    saveShot(compare, "update_volume_changes");
    QVERIFY2(rowsOf(compare).contains("gone.txt|right absen"),
             qPrintable(rowsOf(compare).join('\n')));
    QVERIFY(frame.statusBar()->currentMessage().startsWith("0 added, 1 removed, "));
    QCOMPARE(compare->findChild<QLabel*>("status_1099")->text(),
             frame.statusBar()->currentMessage());
    QCOMPARE(compare->findChild<QComboBox*>("leftPath_1158")->currentText(), QString(kVolume));

    std::unique_ptr<VolumeDoc> after = loadVolume(file);
    QCOMPARE(after->storageLocation, std::string("shelf 2"));
    QCOMPARE(after->label, std::string("PHOTOS"));
    std::string comment;
    enumerateFolder(file, "\\", [&](const EntryRecord& e, bool) {
      if (e.name == "notes.txt") comment = e.comment;
      return e.name == "gone.txt" ? 1 : 0;
    });
    QCOMPARE(comment, std::string("keep me"));
    QVERIFY(QFileInfo(QString::fromStdString(file)).exists());
    QCOMPARE(QDir(sandbox.path() + "/DATABASE/Cabinet A").entryList(QDir::Files),
             QStringList({"Disk 01"}));
    // The tree shows the volume's folder from the new file.
    QVERIFY(frame.treeView()->selectByNodePath(std::string(kVolume) + "\\Photos"));

    // Verify: the medium as registered, then with a file grown.
    compare->open(kVolume, std::string());
    MessageBoxAnswerer identical(QMessageBox::Ok);
    compare->findChild<QAbstractButton*>("verify")->click();
    QTRY_COMPARE(identical.texts.size(), 1);
    QCOMPARE(identical.texts[0],
             QString("This volume has no digests: verified by size and update time.\n"
                     "7 identical, 0 changed, 0 missing, 0 new"));
    test::writeFile((sandbox.path() + "/media/notes.txt").toStdString(), "notes, longer now");
    MessageBoxAnswerer differs(QMessageBox::Ok);
    compare->findChild<QAbstractButton*>("verify")->click();
    QTRY_COMPARE(differs.texts.size(), 1);
    QVERIFY(differs.texts[0].endsWith("6 identical, 1 changed, 0 missing, 0 new"));
    QCOMPARE(differs.icons[0], QMessageBox::Warning);
    QCOMPARE(compare->findChild<QComboBox*>("rightPath_1159")->currentText(),
             sandbox.path() + "/media");
    QVERIFY(rowsOf(compare).join(' ').contains("notes.txt|size different"));
  }

  // A medium that is not there: the registration's message, the volume as it was.
  void aMissingMediumChangesNothing() {
    UiSandbox sandbox;
    auto app = sandbox.start({test::makeVolumeDatabase(sandbox.path())});
    MainFrame& frame = *app->frame();
    const std::string before = test::readFile(volumeFile(sandbox));
    QVERIFY(QDir(sandbox.path() + "/media").removeRecursively());
    QVERIFY(frame.treeView()->selectByNodePath(kVolume));
    frame.treeView()->setFocus();
    answerUpdateDialog(nullptr, false);
    MessageBoxAnswerer refused(QMessageBox::Ok);
    frame.runCommand(kCmdUpdateVolume);
    QTRY_COMPARE(refused.texts.size(), 1);
    QCOMPARE(refused.texts[0], QString("Failed to access to the device. Input correct path."));
    QCOMPARE(refused.icons[0], QMessageBox::Critical);
    QCOMPARE(test::readFile(volumeFile(sandbox)), before);
    QVERIFY(!frame.findChild<CompareWindow*>());

    // Cancel in the dialog does nothing at all.
    answerUpdateDialog(nullptr, false, false);
    frame.runCommand(kCmdUpdateVolume);
    QCOMPARE(test::readFile(volumeFile(sandbox)), before);
  }

  void japaneseTexts() {
    QTranslator shared, sources, update;
    QVERIFY(shared.load(":/i18n/velmor_ja.qm"));
    QVERIFY(sources.load(":/i18n/velmor_ja_sources.qm"));
    QVERIFY(update.load(":/i18n/velmor_ja_update.qm"));
    for (QTranslator* t : {&shared, &sources, &update}) QCoreApplication::installTranslator(t);
    UiSandbox sandbox;
    UpdateVolumeDialog dialog("Disk 01", "/media/disk");
    QCOMPARE(dialog.windowTitle(), QString("ボリュームの更新"));
    QCOMPARE(dialog.findChild<QCheckBox*>("rehash")->text(),
             QString("すべてのファイルを読み直す（ダイジェストを再利用しない）(&R)"));
    QCOMPARE(dialog.findChild<QAbstractButton*>("browse")->text(), QString("参照(&B)..."));
    dialog.show();
    saveShot(&dialog, "update_volume_dialog_ja");
    UpdateSummary summary;
    summary.added = 12;
    summary.removed = 3;
    summary.byDigest = true;
    summary.digestsRead = 17;
    summary.digestsReused = 1000;
    QCOMPARE(updateSummaryLine(summary),
             QString("追加 12、削除 3、変更 0、変更なし 0、ダイジェスト: 読込 17、再利用 1,000"));
    MainDoc doc;
    CompareWindow window(doc);
    QCOMPARE(window.findChild<QAbstractButton*>("verify")->text(), QString("検証(&V)"));
    window.show();
    saveShot(&window, "compare_window_verify_ja");
    QCOMPARE(uiText("&Update Volume..."), QString("ボリュームの更新(&U)..."));
    for (QTranslator* t : {&shared, &sources, &update}) QCoreApplication::removeTranslator(t);
  }
};

QTEST_MAIN(UpdateVolumeTest)
#include "update_volume_test.moc"
