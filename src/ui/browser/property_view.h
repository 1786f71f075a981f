// The places of the property panes: PropertyView, the right-hand column of the main window
// (Types 1, 1B and 3), and PropertyBar, the contents of the docked property bar (Types 2 and 3).
// The frame calls showNode() on each place it has whenever the selection changes.
#pragma once

#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <string>

#include "ui/browser/property_panes.h"

class QStackedWidget;

namespace velmor {

class MainDoc;

// Fills a volume pane or a file pane for a node: a volume from its volume file, anything else from
// the entry the node path names (an empty entry when it cannot be found).
struct PropertyFiller {
  static void fillFile(MainDoc& doc, FilePane& pane, const std::string& nodePath, bool isCabinet);
};

class PropertyView : public QScrollArea {
  Q_OBJECT

public:
  // doc must outlive the view. createPanes() builds the panes.
  explicit PropertyView(MainDoc& doc, QWidget* parent = nullptr);

  // Type 1 passes Tall, Types 1B and 3 Compact; showEditPart is false in Type 3.
  void createPanes(VolumePaneLayout layout, bool showEditPart);
  // Shows the volume pane or the file pane.
  void showPane(bool volume);
  bool volumePaneShown() const { return volumeShown_; }

  VolumePane* volumePane() const { return volumePane_; }
  FilePane* filePane() const { return filePane_; }

public slots:
  void showNode(const std::string& nodePath, bool isVolume, bool isCabinet);

private:
  MainDoc& doc_;
  QStackedWidget* stack_ = nullptr;
  VolumePane* volumePane_ = nullptr;
  FilePane* filePane_ = nullptr;
  bool volumeShown_ = false;
};

class PropertyBar : public QWidget {
  Q_OBJECT

public:
  // narrow false: the wide volume and file panes of Type 2; true: the two narrow panes of Type 3,
  // whose volume pane shows the notes of the volume shown by PropertyView's volume pane (link it
  // with followVolumePane).
  PropertyBar(MainDoc& doc, bool narrow, QWidget* parent = nullptr);

  void followVolumePane(VolumePane* pane);
  void showPane(bool volume);
  bool volumePaneShown() const { return volumeShown_; }

  VolumePane* volumePane() const { return volumePane_; }  // null in the narrow bar
  NarrowVolumePane* narrowVolumePane() const { return narrowVolumePane_; }
  FilePane* filePane() const { return filePane_; }

public slots:
  void showNode(const std::string& nodePath, bool isVolume, bool isCabinet);

private:
  MainDoc& doc_;
  QStackedWidget* stack_;
  VolumePane* volumePane_ = nullptr;
  NarrowVolumePane* narrowVolumePane_ = nullptr;
  FilePane* filePane_ = nullptr;
  bool volumeShown_ = false;
};

}  // namespace velmor
