#include "ui/app/main_frame.h"

#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>

#include "ui/common/ui_text.h"

namespace velmor {

MainFrame::MainFrame(QWidget* parent) : QMainWindow(parent) {
  setObjectName("MainFrame");
  setWindowTitle(uiText("Velmor"));
  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName("mainSplitter");
  for (const char* name : {"mainView", "viewSwitch", "propertyView"}) {
    auto* pane = new QLabel(splitter_);
    pane->setObjectName(name);
    splitter_->addWidget(pane);
  }
  setCentralWidget(splitter_);
  QMenu* database = menuBar()->addMenu(uiText("Database(&F)"));
  database->addAction(uiText("E&xit"), this, &QWidget::close);
  statusBar()->showMessage(uiText("Ready"));
}

}  // namespace velmor
