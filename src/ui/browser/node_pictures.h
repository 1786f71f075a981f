// The small pictures of the tree nodes and list rows. They are drawn here rather than loaded, so
// that both panes tell the kinds apart on any desktop theme (the offscreen platform has none).
#pragma once

#include <QIcon>

namespace velmor {

// One picture per kind; each icon carries a normal and a selected pixmap.
// UnfinishedVolume marks a volume whose registration failed, was cancelled or never ended.
enum class Picture {
  Error,
  Cabinet,
  Volume,
  Folder,
  Archive,
  File,
  SecondVolume,
  UnfinishedVolume
};

// Built once per process on first use; valid while the QApplication lives.
const QIcon& pictureIcon(Picture picture);

}  // namespace velmor
