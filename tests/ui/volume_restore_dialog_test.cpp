// The Volume Restore dialog and the restore command on real disk images (mkfs.vfat, mtools).
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include "register/floppy_image.h"
#include "store/volume_file.h"
#include "support/test_support.h"
#include "support/ui_fixture.h"
#include "ui/app/gui_resources.h"
#include "ui/common/history_combo.h"
#include "ui/common/ui_text.h"
#include "ui/register/volume_restore_dialog.h"

using velmor::test::MessageBoxAnswerer;
using velmor::test::UiSandbox;

namespace {

// Creates a FAT image file and returns its path. mkfs.vfat counts in blocks of 1024 bytes, so 1440
// gives a file of 1474560 bytes. With -C it wants a new file, so a name can be used once per
// folder. The single quotes keep a path with spaces in one piece.
std::string makeImage(const QString& folder, const char* name, int kilobytes) {
  const std::string path = (folder + "/" + name).toStdString();
  velmor::test::runShell("mkfs.vfat -C -n FLOPPY '" + path + "' " + std::to_string(kilobytes) +
                         " >/dev/null");
  return path;
}

// Builds a volume that carries the disk image of `source`. The volume file and its header exist
// before the image is stored into it. The name "Disk" is fixed, so a folder takes one such volume.
std::string archivedVolume(const QString& folder, const std::string& source) {
  const std::string volume = (folder + "/Disk").toStdString();
  velmor::VolumeHeader header;
  header.imageRequested = true;
  header.device = source;
  velmor::createVolumeFile(volume);
  static_cast<void>(velmor::writeHeader(volume, header));  // shows in the restore
  velmor::SilentProgressSink sink;
  // A failure here shows in the restore that follows.
  static_cast<void>(velmor::archiveDiskImage(volume, source, sink, false));
  return volume;
}

// Fills the path of the Volume Restore dialog once it is shown and presses OK.
void answerRestoreDialog(const QString& path) {
  // The restore command sits in a modal dialog until it is answered, so the answer has to be
  // queued before the command is called; the dialog's own event loop then fires the timer. While
  // another window or none is the active modal one, it tries again 50 ms later, without limit: use
  // it only where the dialog is sure to open. The path is captured by value because this function
  // has long returned by then.
  QTimer::singleShot(50, [path] {
    auto* dialog = qobject_cast<velmor::VolumeRestoreDialog*>(QApplication::activeModalWidget());
    if (!dialog) return answerRestoreDialog(path);
    dialog->findChild<velmor::HistoryCombo*>("devicePath_1167")->setEditText(path);
    dialog->findChild<QPushButton*>("ok_1")->click();
  });
}

}  // namespace

// Qt Test runs the slots in the order they are declared. Each test that makes files has a sandbox
// of its own, so fixed names such as "Disk" do not collide between tests.
class VolumeRestoreDialogTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { velmor::initGuiResources(); }

  void showsTheArchivedTypeAndRefusesAPathThatIsNoMedium() {
    UiSandbox sandbox;
    const std::string image = makeImage(sandbox.path(), "a.img", 1440);
    velmor::VolumeRestoreDialog dialog(velmor::MediumType::F3_1440_512);
    QCOMPARE(dialog.windowTitle(), QString("Volume Restore"));
    QCOMPARE(dialog.findChild<QLabel*>("mediaType_1168")->text(), QString("1.44MB 512 3.5\" FD"));
    for (const char* name : {"browse_1125", "ok_1", "cancel_2", "help_57670"})
      QVERIFY2(dialog.findChild<QPushButton*>(name), name);
    QVERIFY(dialog.findChild<QLabel*>("stopIcon_1169"));
    auto* path = dialog.findChild<velmor::HistoryCombo*>("devicePath_1167");
    QVERIFY(path);

    // Shown with show() and not exec(), so control stays in the test, which can press OK twice on
    // the same dialog and read its state in between.
    dialog.show();
    const QString shots = qEnvironmentVariable("VELMOR_SCREENSHOT_DIR");
    if (!shots.isEmpty() && QDir().mkpath(shots))
      dialog.grab().save(shots + "/volume_restore_dialog.png");
    // An existing folder behind leading blanks: something is entered and it exists, yet it is no
    // medium.
    path->setEditText("  " + sandbox.path());
    // In place before the click, so that it is there when the box appears. QTRY_COMPARE keeps the
    // event loop running until the text has been recorded.
    MessageBoxAnswerer answer(QMessageBox::Ok);
    dialog.findChild<QPushButton*>("ok_1")->click();
    QTRY_COMPARE(answer.texts.size(), 1);
    QCOMPARE(answer.texts[0], QString("Enter a path for removable meda, local device and root."));
    // A refused path leaves the dialog open for another try; the second click below relies on it.
    QVERIFY(dialog.isVisible());

    path->setEditText(QString::fromStdString(image));
    dialog.findChild<QPushButton*>("ok_1")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.devicePath(), QString::fromStdString(image));
    // Both entries went into the history, the last first.
    QVERIFY(sandbox.readProfile().find("[volumeRestoreDialog]") != std::string::npos);
    QVERIFY(sandbox.readProfile().find("keyword_mru_1=\"" + image + "\"") != std::string::npos);
  }

  void restoresAndVerifiesThenSaysSo() {
    UiSandbox sandbox;
    const std::string source = makeImage(sandbox.path(), "source.img", 1440);
    // The note is put on the source before it is archived. The target made below lacks it, so the
    // two files can be equal at the end only if the restore really wrote the image.
    velmor::test::writeFile((sandbox.path() + "/note.txt").toStdString(), "on the floppy\n");
    velmor::test::runShell("mcopy -i '" + source + "' '" +
                           (sandbox.path() + "/note.txt").toStdString() + "' ::/");
    const std::string volume = archivedVolume(sandbox.path(), source);
    // Same size as the source, since a medium of another format is refused, as the second half of
    // this test shows.
    const std::string target = makeImage(sandbox.path(), "target.img", 1440);

    answerRestoreDialog(QString::fromStdString(target));
    MessageBoxAnswerer answer(QMessageBox::Ok);
    QVERIFY(velmor::runRestoreCommand(nullptr, volume).ok());
    QTRY_COMPARE(answer.texts.size(), 1);
    QCOMPARE(answer.texts[0], QString("Volume restoration finished successfly."));
    QCOMPARE(answer.icons[0], QMessageBox::Information);
    QCOMPARE(velmor::test::readFile(target), velmor::test::readFile(source));

    // Another format: stopped before writing.
    const std::string small = makeImage(sandbox.path(), "small.img", 720);
    // The content is kept from before the command, to prove that the refusal left every byte as it
    // was.
    const std::string before = velmor::test::readFile(small);
    answerRestoreDialog(QString::fromStdString(small));
    MessageBoxAnswerer refused(QMessageBox::Ok);
    QCOMPARE(velmor::runRestoreCommand(nullptr, volume).code(), velmor::StatusCode::SourceFailed);
    QTRY_COMPARE(refused.texts.size(), 1);
    QCOMPARE(refused.texts[0], QString("Media type disagree to original one. Mount a media equally "
                                       "formatted to original one."));
    QCOMPARE(refused.icons[0], QMessageBox::Critical);
    QCOMPARE(velmor::test::readFile(small), before);
  }

  void japaneseTexts() {
    QTranslator shared, sources;
    QVERIFY(shared.load(":/i18n/velmor_ja.qm"));
    QVERIFY(sources.load(":/i18n/velmor_ja_sources.qm"));
    // Translators act on the whole application: they are installed before the dialog is built, so
    // that its texts come out in Japanese, and removed at the end, because the next test expects
    // English messages.
    QCoreApplication::installTranslator(&shared);
    QCoreApplication::installTranslator(&sources);
    UiSandbox sandbox;
    velmor::VolumeRestoreDialog dialog(velmor::MediumType::F3_720_512);
    QCOMPARE(dialog.windowTitle(), QString("ボリューム復元"));
    QCOMPARE(dialog.findChild<QPushButton*>("browse_1125")->text(), QString("参照(&B)..."));
    QCOMPARE(dialog.findChild<QLabel*>("mediaType_1168")->text(), QString("720KB 512 3.5\" FD"));
    // The English text is the key of the lookup, so it must match the program's string letter for
    // letter.
    QCOMPARE(velmor::uiText("Verifing restored image on the medium."),
             QString("ディスクイメージとメディアを照合しています。"));
    QCoreApplication::removeTranslator(&sources);
    QCoreApplication::removeTranslator(&shared);
  }

  void aVolumeWithoutAnImageIsRefusedAtOnce() {
    UiSandbox sandbox;
    const std::string volume = (sandbox.path() + "/Plain").toStdString();
    velmor::createVolumeFile(volume);
    QVERIFY(velmor::writeHeader(volume, velmor::VolumeHeader()).ok());
    MessageBoxAnswerer answer(QMessageBox::Ok);
    // No answer is queued for the dialog here: the command has to refuse before it asks for a
    // path, or the test would wait in the open dialog.
    QCOMPARE(velmor::runRestoreCommand(nullptr, volume).code(), velmor::StatusCode::Failed);
    QTRY_COMPARE(answer.texts.size(), 1);
    QCOMPARE(answer.texts[0], QString("This volume is not archived. Cannot restore volume."));
  }
};

QTEST_MAIN(VolumeRestoreDialogTest)
#include "volume_restore_dialog_test.moc"
