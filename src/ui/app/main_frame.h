// MainFrame: the one main window. It hosts the database tree, the two lists and the property panes
// in one of four arrangements, owns the tool bar, status bar and property bar, and routes commands.
#pragma once

#include <QMainWindow>

class QSplitter;

namespace velmor {

class MainFrame : public QMainWindow {
  Q_OBJECT
public:
  explicit MainFrame(QWidget* parent = nullptr);

private:
  QSplitter* splitter_ = nullptr;
};

}  // namespace velmor
