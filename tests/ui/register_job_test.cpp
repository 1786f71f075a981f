// velmor -job:FILE end to end: the program starts on a real database under the offscreen platform,
// runs the job's steps once its window is up and closes on "exit"; the test reads the volume files
// the job made.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include "support/test_support.h"

namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Runs the program with the arguments in `folder` (its current folder) and waits for it to end.
int runVelmor(const QString& folder, const QStringList& arguments, const QString& configHome) {
  QProcess velmor;
  velmor.setWorkingDirectory(folder);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_CONFIG_HOME", configHome);
  env.insert("LANG", "C.UTF-8");
  velmor.setProcessEnvironment(env);
  velmor.start(QStringLiteral(VELMOR_UI_BUILD_DIR "/velmor"), arguments);
  if (!velmor.waitForFinished(120000)) {
    velmor.kill();
    velmor.waitForFinished();
    return -1;
  }
  return velmor.exitStatus() == QProcess::NormalExit ? velmor.exitCode() : -2;
}

}  // namespace

class RegisterJobTest : public QObject {
  Q_OBJECT
private slots:
  void jobRegistersRenamesAndExits() {
    velmor::test::TempDir dir;
    const std::string home = dir.path() + "/DB";
    QDir().mkpath(QString::fromStdString(home + "/Cab"));
    QDir().mkpath(QString::fromStdString(dir.path() + "/config"));
    QDir().mkpath(QString::fromStdString(dir.path() + "/photos/2003"));
    velmor::test::writeFile(dir.path() + "/photos/2003/img.jpg", "jpeg");
    velmor::test::writeFile(dir.path() + "/photos/list.txt", "a\n");
    QDir().mkpath(QString::fromStdString(dir.path() + "/other"));
    // The node path in quotes, a gap before step 3, the command in capitals; step:101 still runs,
    // step:102 never does.
    velmor::test::writeFile(dir.path() + "/job.ini",
                            "[step:1]\ncommand=db_node\nnode_path=\" \\DB\\Cab \"\n"
                            "[step:3]\ncommand=DISK_NEW\ndevice_path=  \"" +
                                dir.path() +
                                "/photos\"\n"
                                "checksum_yes=true\nnode_name=Photos\n"
                                "[step:4]\ncommand=disk-new\ndevice_path=" +
                                dir.path() +
                                "/other\n"
                                "[step:101]\ncommand=exit\n"
                                "[step:102]\ncommand=disk_new\ndevice_path=" +
                                dir.path() + "/other\n");

    const QString folder = QString::fromStdString(dir.path());
    QCOMPARE(runVelmor(folder, {"DB", "-job:job.ini"}, folder + "/config"), 0);
    const QStringList volumes = QDir(folder + "/DB/Cab").entryList(QDir::Files);
    QCOMPARE(volumes, QStringList({"Photos"}));
    const std::string volume = velmor::test::readFile(home + "/Cab/Photos");
    for (const char* part :
         {"list.txt:", "[dir:\\2003:1]", "img.jpg:", "error_type=none", "digest_type=00000001"})
      QVERIFY2(contains(volume, part), part);
  }

  // "disk_update" brings a volume registered earlier up to date, keeping its storage location.
  void jobUpdatesAVolume() {
    velmor::test::TempDir dir;
    QDir().mkpath(QString::fromStdString(dir.path() + "/DB/Cab"));
    QDir().mkpath(QString::fromStdString(dir.path() + "/config"));
    QDir().mkpath(QString::fromStdString(dir.path() + "/photos"));
    velmor::test::writeFile(dir.path() + "/photos/list.txt", "a\n");
    const std::string cli = velmor::test::shellQuote(VELMOR_CLI) + " --db " +
                            velmor::test::shellQuote(dir.path() + "/DB");
    QCOMPARE(velmor::test::runShell("set -e; n=$(" + cli + " register '\\DB\\Cab' " +
                                    velmor::test::shellQuote(dir.path() + "/photos") +
                                    " --digest); " + cli + " rename '\\DB\\Cab\\'\"$n\" Photos; " +
                                    cli + " describe '\\DB\\Cab\\Photos' --storage 'shelf 9'"),
             0);
    velmor::test::writeFile(dir.path() + "/photos/new.jpg", "jpeg");
    velmor::test::writeFile(dir.path() + "/job.ini",
                            "[step:1]\ncommand=disk_update\nnode_path=\"\\DB\\Cab\\Photos\"\n"
                            "[step:2]\ncommand=exit\n");
    const QString folder = QString::fromStdString(dir.path());
    QCOMPARE(runVelmor(folder, {"DB", "-job:job.ini"}, folder + "/config"), 0);
    const std::string volume = velmor::test::readFile(dir.path() + "/DB/Cab/Photos");
    for (const char* part : {"list.txt:", "new.jpg:", "digest_type=00000001", "shelf 9"})
      QVERIFY2(contains(volume, part), part);
  }
};

QTEST_MAIN(RegisterJobTest)
#include "register_job_test.moc"
