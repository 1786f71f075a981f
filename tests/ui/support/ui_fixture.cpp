#include "support/ui_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTimer>

#include "store/volume_file.h"
#include "ui/app/main_frame.h"
#include "ui/app/velmor_app.h"

namespace velmor::test {

UiSandbox::UiSandbox() : dir_(QDir::tempPath() + "/velmor_ui_XXXXXX") {
  // Saved before the variable is overwritten, because the destructor puts this value back. Nested
  // sandboxes must therefore end in reverse order of creation.
  oldConfigHome_ = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toUtf8());
  QDir().mkpath(programFolder());
  // QFile does not create missing folders, so without this writeProfile() could not open the
  // profile.
  QDir().mkpath(dir_.path() + "/config/lanterfel");
}

UiSandbox::~UiSandbox() { qputenv("XDG_CONFIG_HOME", oldConfigHome_); }

void UiSandbox::writeProfile(const std::string& text) const {
  QFile file(profileFile());
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    file.write(text.data(), qint64(text.size()));
}

std::string UiSandbox::readProfile() const {
  QFile file(profileFile());
  if (!file.open(QIODevice::ReadOnly)) return {};
  // An empty profile and one that cannot be opened both give an empty string.
  return file.readAll().toStdString();
}

std::unique_ptr<VelmorApp> UiSandbox::start(const QStringList& arguments) const {
  auto app = std::make_unique<VelmorApp>();
  app->start(arguments, programFolder());
  // Focus changes (the active view) need an active window, which the offscreen platform only
  // gives on request.
  QApplication::setActiveWindow(app->frame());
  return app;
}

QString makeCabinetDatabase(const QString& parent) {
  const QString home = parent + "/DATABASE";
  // mkpath also creates the missing parents, so this one call makes DATABASE, "Cabinet A" and
  // "Sub".
  QDir().mkpath(home + "/Cabinet A/Sub");
  QDir().mkpath(home + "/Cabinet B");
  return home;
}

namespace {
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}
}  // namespace

QString makeVolumeDatabase(const QString& parent) {
  const QString home = makeCabinetDatabase(parent);
  const QString media = parent + "/media";
  QDir().mkpath(media + "/Photos");
  writeBytes(media + "/Photos/img.jpg", "\xff\xd8\xff");
  writeBytes(media + "/readme.txt", "read me");
  writeBytes(media + "/notes.txt", "notes");
  writeBytes(media + "/setup.exe", "MZ");
  // The literal is split because a hex escape takes in every hex digit that follows: "\x7fELF"
  // would read the E as part of the number. The length of 7 is one byte, the three letters and
  // three more bytes.
  writeBytes(media + "/tool", QByteArray("\x7f"
                                         "ELF\x02\x01\x01",
                                         7));
  writeBytes(media + "/run.sh", "#!/bin/sh\necho hi\n");
  writeBytes(media + "/app.desktop", "[Desktop Entry]\nExec=true\n");

  const std::string volume = (home + "/Cabinet A/Disk 01").toStdString();
  VolumeHeader header;
  header.label = "PHOTOS";
  header.serialNumber = 0x1234abcd;
  header.fileSystemType = "ext4";
  header.capacityTotal = 1000000;
  header.capacityFree = 400000;
  header.dateTime = 0x60000000;
  header.computer = "host";
  header.device = media.toStdString();
  createVolumeFile(volume);
  // A fixture that cannot be written shows in the checks that read it.
  static_cast<void>(writeHeader(volume, header));
  VolumeWriter writer;
  writer.open(volume, false);
  // Gives each record the same value for its three times, equal to the header's dateTime.
  auto entry = [](const char* name, uint32_t attributes, uint64_t size) {
    EntryRecord record;
    record.name = name;
    record.attributes = attributes;
    record.size = size;
    record.timeWrite = record.timeCreate = record.timeAccess = 0x60000000;
    return record;
  };
  // Numbers the root entries from 1 to 8. "Photos" is listed here as a folder entry, and its
  // content follows under its own path, where numbering starts again at 1.
  uint32_t number = 0;
  for (const EntryRecord& record :
       {entry("Photos", kAttrFolder, 0), entry("app.desktop", kAttrArchive, 27),
        entry("gone.txt", kAttrArchive, 4), entry("notes.txt", kAttrArchive, 5),
        entry("readme.txt", kAttrArchive, 7), entry("run.sh", kAttrArchive, 18),
        entry("setup.exe", kAttrArchive, 2), entry("tool", kAttrArchive, 7)})
    writer.writeEntry("", record, ++number);
  writer.writeEntry("Photos", entry("img.jpg", kAttrArchive, 3), 1);
  writer.close();
  static_cast<void>(writeTotals(volume, writer.fileCount(), writer.folderCount(),
                                writer.byteCount(), 0x60000010, RegistrationStatus::Complete));
  return home;
}

MessageBoxAnswerer::MessageBoxAnswerer(QMessageBox::StandardButton button, int times)
    : button_(button), remaining_(times) {
  // A modal box runs its own event loop inside the command that shows it, so the timer still fires
  // there. As a child of this object it ends with the answerer, which must stay alive until the
  // command returns.
  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, &MessageBoxAnswerer::poll);
  timer->start(10);
}

void MessageBoxAnswerer::poll() {
  if (remaining_ <= 0) return;
  // A modal widget of another class gives null here and is left alone, without using up an answer.
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible()) return;
  // Text and icon are read before the click, since the code that showed the box may destroy it
  // once it closes.
  texts << box->text();
  icons << box->icon();
  --remaining_;
  // A box without the wanted button is rejected instead, so that it does not stay open and block
  // the test; it still counts as one answer.
  if (QAbstractButton* b = box->button(button_))
    b->click();
  else
    box->reject();
}

UrlRecorder::UrlRecorder() {
  // Qt calls the handler by its name, so "open" must match a slot of this class that takes a QUrl.
  for (const char* scheme : {"file", "http", "https", "mailto"})
    QDesktopServices::setUrlHandler(scheme, this, "open");
}

UrlRecorder::~UrlRecorder() {
  // The list must name the same schemes as the constructor; one left out would not be released
  // here.
  for (const char* scheme : {"file", "http", "https", "mailto"})
    QDesktopServices::unsetUrlHandler(scheme);
}

}  // namespace velmor::test
