// The commands of the main window as data: the menus (main menu and the context menu of the tree
// and the lists), the status-bar prompts with their tool tips, the accelerators and the tool bar.
// Texts are English; they are shown through uiText(), which gives the Japanese ones.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

namespace velmor {

// One row of a menu description. A popup row opens a sub-menu that ends at the matching kMenuEnd.
enum MenuRowKind { kMenuCommand, kMenuPopup, kMenuEnd, kMenuSeparator, kMenuRecentFiles };
struct MenuRow {
  MenuRowKind kind;
  int id;            // command number for kMenuCommand
  const char* text;  // English menu text; a tab separates the accelerator shown
};

extern const MenuRow kMainMenuRows[];     // ends with a kMenuEnd at depth 0
extern const MenuRow kContextMenuRows[];  // the popup of the tree and the lists

// The tool bar in order; 0 is a separator.
extern const int kToolBarCommands[];
extern const int kToolBarCommandCount;

// "prompt\ntool tip" in English, or nullptr when the command has none.
const char* commandPrompt(int id);
// Status-bar part (before the first line feed) and tool-tip part (after it; empty when none) of the
// translated prompt.
QString commandStatusTip(int id);
QString commandToolTip(int id);
QList<QKeySequence> commandShortcuts(int id);
// Resource path of the tool bar picture, or empty.
QString commandIconPath(int id);
// Commands that show a check mark.
bool commandCheckable(int id);

}  // namespace velmor
