// Helpers of the window tests: a fresh profile and program folder per test, a small database on
// disk, answering the message boxes a command shows, and recording what would open in the browser.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>
#include <string>

namespace velmor {
class VelmorApp;
}

namespace velmor::test {

// A temporary folder that is also the profile's home (XDG_CONFIG_HOME) and the program folder.
class UiSandbox {
public:
  UiSandbox();
  ~UiSandbox();
  QString path() const { return dir_.path(); }
  QString programFolder() const { return dir_.path() + "/program"; }
  QString profileFile() const { return dir_.path() + "/config/lanterfel/Velmor.ini"; }
  // Writes text into the profile (replacing it).
  void writeProfile(const std::string& text) const;
  std::string readProfile() const;
  // Starts the program as the shell would, in this sandbox.
  std::unique_ptr<VelmorApp> start(const QStringList& arguments = {}) const;

private:
  // No "-" in the name: Qt's default "<program>-XXXXXX" holds "-e" whenever the random part starts
  // with an "e", and a command line holding "-e" anywhere gives the English texts.
  QTemporaryDir dir_;
  QByteArray oldConfigHome_;
};

// DATABASE with "Cabinet A" (holding "Sub") and "Cabinet B" under `parent`; returns the home path.
QString makeCabinetDatabase(const QString& parent);

// A database whose volume "Disk 01" (in "Cabinet A") was registered from the folder `parent`/media:
//   media/Photos/img.jpg, readme.txt, notes.txt, setup.exe, tool (an ELF file), run.sh (a script),
//   app.desktop, and in the volume only: gone.txt (no longer on the medium).
// Returns the home path.
QString makeVolumeDatabase(const QString& parent);

// Clicks `button` of the next message box shown (within the next event-loop runs) and keeps its
// text; use before the command that shows it.
class MessageBoxAnswerer : public QObject {
  Q_OBJECT
public:
  explicit MessageBoxAnswerer(QMessageBox::StandardButton button, int times = 1);
  QStringList texts;
  QList<QMessageBox::Icon> icons;

private:
  void poll();
  QMessageBox::StandardButton button_;
  int remaining_;
};

// Receives what QDesktopServices would open for file, http(s) and mailto addresses.
class UrlRecorder : public QObject {
  Q_OBJECT
public:
  UrlRecorder();
  ~UrlRecorder() override;
  QList<QUrl> urls;
public slots:
  void open(const QUrl& url) { urls << url; }
};

}  // namespace velmor::test
