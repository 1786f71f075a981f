#include "support/ui_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTimer>


namespace velmor::test {

UiSandbox::UiSandbox() {
  oldConfigHome_ = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toUtf8());
  QDir().mkpath(programFolder());
  QDir().mkpath(dir_.path() + "/config/lanterfel");
}

UiSandbox::~UiSandbox() { qputenv("XDG_CONFIG_HOME", oldConfigHome_); }

void UiSandbox::writeProfile(const std::string& text) const {
  QFile file(profileFile());
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text.data(), qint64(text.size()));
}

std::string UiSandbox::readProfile() const {
  QFile file(profileFile());
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

QString makeCabinetDatabase(const QString& parent) {
  const QString home = parent + "/DATABASE";
  QDir().mkpath(home + "/Cabinet A/Sub");
  QDir().mkpath(home + "/Cabinet B");
  return home;
}

MessageBoxAnswerer::MessageBoxAnswerer(QMessageBox::StandardButton button, int times)
    : button_(button), remaining_(times) {
  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, &MessageBoxAnswerer::poll);
  timer->start(10);
}

void MessageBoxAnswerer::poll() {
  if (remaining_ <= 0) return;
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible()) return;
  texts << box->text();
  icons << box->icon();
  --remaining_;
  if (QAbstractButton* b = box->button(button_))
    b->click();
  else
    box->reject();
}

UrlRecorder::UrlRecorder() {
  for (const char* scheme : {"file", "http", "https", "mailto"})
    QDesktopServices::setUrlHandler(scheme, this, "open");
}

UrlRecorder::~UrlRecorder() {
  for (const char* scheme : {"file", "http", "https", "mailto"}) QDesktopServices::unsetUrlHandler(scheme);
}

}  // namespace velmor::test
