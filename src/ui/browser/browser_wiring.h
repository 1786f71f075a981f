// How the tree, the two lists and the property panes talk to each other: the frame gives the
// places it owns (the view switcher, the property panes, the status bar) as functions and calls
// connectBrowserPanes once after creating the views.
#pragma once

#include <QString>

#include <functional>
#include <string>

namespace velmor {

class FolderView;
class MainView;

struct BrowserPanes {
  MainView* tree = nullptr;
  FolderView* fileList = nullptr;
  FolderView* volumeList = nullptr;
  // Makes a list the one shown in the view switcher.
  std::function<void(FolderView* list)> showList;
  // The frame's show properties: fills the property panes of the arrangement.
  std::function<void(const std::string& nodePath, bool isVolume, bool isCabinet)> showProperties;
  // The status bar's message pane.
  std::function<void(const QString& text)> setStatusText;
};

// The current list: the volume list when the tree's selected node is a cabinet, else the file list.
FolderView* currentList(const BrowserPanes& panes);

// Selection in the tree fills the current list and the properties; list selections show their
// rows' properties and totals; Enter on a container row activates the list that became current;
// select by node path ends on a row of the current list. The views must outlive the connections.
void connectBrowserPanes(const BrowserPanes& panes);

}  // namespace velmor
