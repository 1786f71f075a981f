// The start-up of the program in its order: text locale, language, program folder, settings,
// command line, the database to open, the main window, the tree, and a job file when one is named.
// Afterwards it opens the databases the user asks for.
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/status.h"

class QTranslator;

namespace velmor {

class MainDoc;
class MainFrame;
struct JobDiskRequest;

class VelmorApp : public QObject {
  Q_OBJECT
public:
  VelmorApp();
  ~VelmorApp() override;

  // Runs the start-up with the program's arguments (without the program name). `programFolder`
  // (a real path) replaces the running program's folder, where velmor.ini and the manual are, when
  // not empty. False when the main window could not be built.
  bool start(const QStringList& arguments, const QString& programFolder = QString());

  MainFrame* frame() const { return frame_.get(); }
  MainDoc& document() const { return *doc_; }
  bool japanese() const;
  // The home folder the start-up chose (absolute, real path).
  const QString& chosenDatabase() const { return chosenDatabase_; }

  // Opens another database: made absolute against the current folder, recorded in the recent
  // list, and shown.
  void openDatabase(const QString& path);

  // How a job's "disk_new" registers: installed by the registration windows. Without it such a step
  // is refused. The second function renames the volume the last registration made.
  struct JobRegistration {
    std::function<Status(const JobDiskRequest& request, MainFrame& frame)> registerDisk;
    std::function<void(const std::string& name, MainFrame& frame)> renameNewVolume;
    std::function<Status(const std::string& volume, const std::string& device, bool rehash,
                         MainFrame& frame)>
        updateDisk;
  };
  static void setJobRegistration(JobRegistration registration);
  static const JobRegistration& jobRegistration();

private:
  void installTranslations();

  std::unique_ptr<MainDoc> doc_;
  std::unique_ptr<MainFrame> frame_;
  std::vector<QTranslator*> translators_;
  QString chosenDatabase_;
};

}  // namespace velmor
