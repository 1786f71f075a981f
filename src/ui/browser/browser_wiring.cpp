// The connections between the tree, the lists and the property panes.
#include "ui/browser/browser_wiring.h"

#include "ui/browser/folder_view.h"
#include "ui/browser/main_view.h"

namespace velmor {

// Joins the tree to the two lists by signal connections: a selection in the tree fills one list,
// and the lists pass their status text and property requests on through the functions in
// BrowserPanes. The current list is not stored anywhere but asked of the tree at each call, so it
// follows the tree's selection. The lambdas that need the panes hold their own copy, so a function
// set after connecting has no effect, and one left unset is skipped.
FolderView* currentList(const BrowserPanes& panes) {
  return panes.tree->isCabinet() ? panes.volumeList : panes.fileList;
}

void connectBrowserPanes(const BrowserPanes& panes) {
  MainView* tree = panes.tree;
  QObject::connect(tree, &MainView::propertiesRequested, tree,
                   [panes](const std::string& path, bool isVolume, bool isCabinet) {
                     if (panes.showProperties) panes.showProperties(path, isVolume, isCabinet);
                   });
  QObject::connect(tree, &MainView::nodeSelected, tree,
                   [panes](const std::string& path, bool isCabinet) {
                     // An empty path empties both lists, since either may still hold the rows of
                     // an earlier node.
                     if (path.empty()) {
                       panes.fileList->clearRows();
                       panes.volumeList->clearRows();
                       if (panes.setStatusText) panes.setStatusText(QString());
                       return;
                     }
                     FolderView* list = isCabinet ? panes.volumeList : panes.fileList;
                     // The switch comes before the fill, so the rows arrive in the list that is
                     // already on view.
                     if (panes.showList) panes.showList(list);
                     list->fill(path, isCabinet);
                   });
  QObject::connect(tree, &MainView::rowRequested, tree,
                   [panes](const std::string& name) { currentList(panes)->selectRowByName(name); });
  for (FolderView* list : {panes.fileList, panes.volumeList}) {
    QObject::connect(list, &FolderView::statusTextChanged, list, [panes](const QString& text) {
      if (panes.setStatusText) panes.setStatusText(text);
    });
    QObject::connect(list, &FolderView::propertiesRequested, list,
                     [panes](const std::string& path, bool isVolume, bool isCabinet) {
                       if (panes.showProperties) panes.showProperties(path, isVolume, isCabinet);
                     });
    QObject::connect(list, &FolderView::nodePropertiesRequested, list,
                     [tree] { tree->showSelectedProperties(); });
    // Asked when the signal arrives: the list to focus may be the other one than the sender.
    QObject::connect(list, &FolderView::activateCurrentListRequested, list,
                     [panes] { currentList(panes)->setFocus(Qt::OtherFocusReason); });
  }
}

}  // namespace velmor
