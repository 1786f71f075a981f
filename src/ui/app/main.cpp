// The program's entry: everything of the start-up lives in velmor_gui so that the tests run it too.
#include <QApplication>

#include "ui/app/gui_resources.h"
#include "ui/app/velmor_app.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("Velmor");
  velmor::initGuiResources();
  velmor::VelmorApp velmor;
  if (!velmor.start(QApplication::arguments().mid(1))) return 1;
  return application.exec();
}
