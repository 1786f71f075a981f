// The program's entry: everything of the start-up lives in velmor_gui so that the tests run it too.
#include <QApplication>

#include "ui/app/gui_resources.h"
#include "ui/app/main_frame.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  velmor::initGuiResources();
  velmor::MainFrame frame;
  frame.show();
  return app.exec();
}
