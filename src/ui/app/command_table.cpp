/*
 * Holds the program's commands as constant tables: two menus, the tool bar, and the prompts, keys
 * and icons that belong to a command id. The menus and the tool bar are plain rows to be read in
 * order, while the other tables are private and reached through the lookup functions at the end.
 * The command id is the one link between them, so a new command needs a row in each table that
 * concerns it. Lookups scan from the top and take the first match, and an id without a row gives
 * an empty result, not an error. Prompts are stored in English and translated at each lookup.
 */
#include "ui/app/command_table.h"

#include "ui/common/command_ids.h"
#include "ui/common/ui_text.h"

namespace velmor {

// The nesting is written flat: a kMenuPopup row opens a menu, the rows after it belong to it, and
// the matching kMenuEnd closes it. Delete and Support are popups inside a popup, so each has its
// own end before that of its parent. The last kMenuEnd matches no popup and ends the whole table.
// A missing or surplus end would shift every later row to another level. The key named after a tab
// is label text only; commandShortcuts reads kAccelerators, so a changed key must be changed in
// both places.
const MenuRow kMainMenuRows[] = {
    {kMenuPopup, 0, VELMOR_TEXT("Database(&F)")},
    {kMenuCommand, kCmdNewDatabase, VELMOR_TEXT("&New...")},
    {kMenuCommand, kCmdOpenDatabase, VELMOR_TEXT("&Open...\tCtrl+O")},
    {kMenuSeparator, 0, nullptr},
    {kMenuCommand, kCmdImport, VELMOR_TEXT("&Import...")},
    {kMenuCommand, kCmdExport, VELMOR_TEXT("&Export CSV,TEXT")},
    {kMenuSeparator, 0, nullptr},
    {kMenuCommand, kCmdPrint, VELMOR_TEXT("&Print...\tCtrl+P")},
    {kMenuCommand, kCmdPrintPreview, VELMOR_TEXT("Print Pre&view")},
    {kMenuCommand, kCmdPrintSetup, VELMOR_TEXT("P&rint Setup...")},
    {kMenuCommand, kCmdPrintLayout, VELMOR_TEXT("Print &Layout...")},
    {kMenuSeparator, 0, nullptr},
    {kMenuRecentFiles, kCmdRecentFirst, VELMOR_TEXT("MRUs")},
    {kMenuSeparator, 0, nullptr},
    {kMenuCommand, kCmdExit, VELMOR_TEXT("E&xit")},
    {kMenuEnd, 0, nullptr},
    {kMenuPopup, 0, VELMOR_TEXT("&Disk")},
    {kMenuCommand, kCmdNewOneRegister, VELMOR_TEXT("&New One Register...\tCtrl+N")},
    {kMenuPopup, 0, VELMOR_TEXT("&Delete")},
    {kMenuCommand, kCmdDelete, VELMOR_TEXT("&Delete sure")},
    {kMenuEnd, 0, nullptr},
    {kMenuCommand, kCmdRename, VELMOR_TEXT("Rena&me")},
    {kMenuCommand, kCmdFolderNew, VELMOR_TEXT("F&older new...")},
    {kMenuSeparator, 0, nullptr},
    {kMenuCommand, kCmdRestoreFd, VELMOR_TEXT("&Restore FD...")},
    {kMenuEnd, 0, nullptr},
    {kMenuPopup, 0, VELMOR_TEXT("&Tool")},
    {kMenuCommand, kCmdFind, VELMOR_TEXT("&Find...\tCtrl+F")},
    {kMenuCommand, kCmdCompare, VELMOR_TEXT("&Compare...")},
    {kMenuCommand, kCmdDuplicates, VELMOR_TEXT("D&uplicates...")},
    {kMenuEnd, 0, nullptr},
    {kMenuPopup, 0, VELMOR_TEXT("&Edit")},
    {kMenuCommand, kCmdCut, VELMOR_TEXT("Cu&t\tCtrl+X")},
    {kMenuCommand, kCmdCopy, VELMOR_TEXT("&Copy\tCtrl+C")},
    {kMenuCommand, kCmdPaste, VELMOR_TEXT("&Paste\tCtrl+V")},
    {kMenuSeparator, 0, nullptr},
    {kMenuCommand, kCmdSelectAll, VELMOR_TEXT("Select &all\tCtrl+A")},
    {kMenuSeparator, 0, nullptr},
    {kMenuCommand, kCmdClipPathName, VELMOR_TEXT("Clip path &name")},
    {kMenuSeparator, 0, nullptr},
    {kMenuCommand, kCmdUpdateVolume, VELMOR_TEXT("&Update Volume...")},
    {kMenuEnd, 0, nullptr},
    {kMenuPopup, 0, VELMOR_TEXT("&View")},
    {kMenuCommand, kCmdMoveUp, VELMOR_TEXT("Move one level &up")},
    {kMenuCommand, kCmdExpandAll, VELMOR_TEXT("&Expand all subfolders")},
    {kMenuCommand, kCmdFoldAll, VELMOR_TEXT("Fo&ld all subfolders")},
    {kMenuCommand, kCmdRefresh, VELMOR_TEXT("Re&fresh\tF5")},
    {kMenuSeparator, 0, nullptr},
    {kMenuCommand, kCmdOpenOriginal, VELMOR_TEXT("Open original &file")},
    {kMenuSeparator, 0, nullptr},
    {kMenuCommand, kCmdSortByName, VELMOR_TEXT("Sort by &Name")},
    {kMenuCommand, kCmdSortBySize, VELMOR_TEXT("Sort by S&ize")},
    {kMenuCommand, kCmdSortByDate, VELMOR_TEXT("Sort by &Date")},
    {kMenuCommand, kCmdSortByRegistered, VELMOR_TEXT("Sort by &Registered date")},
    {kMenuSeparator, 0, nullptr},
    {kMenuCommand, kCmdToolBar, VELMOR_TEXT("&Toolbar")},
    {kMenuCommand, kCmdStatusBar, VELMOR_TEXT("&Status bar")},
    {kMenuCommand, kCmdPropertyBar, VELMOR_TEXT("&Property bar")},
    {kMenuSeparator, 0, nullptr},
    {kMenuCommand, kCmdViewOption, VELMOR_TEXT("&Option...")},
    {kMenuEnd, 0, nullptr},
    {kMenuPopup, 0, VELMOR_TEXT("&Help")},
    {kMenuCommand, kCmdHelp, VELMOR_TEXT("&Help...")},
    {kMenuCommand, kCmdArchiverDlls, VELMOR_TEXT("Archiver &DLLs...")},
    {kMenuSeparator, 0, nullptr},
    {kMenuPopup, 0, VELMOR_TEXT("&Support")},
    {kMenuCommand, kCmdProductWeb, VELMOR_TEXT("Product &Web")},
    {kMenuCommand, kCmdMailAuthor, VELMOR_TEXT("&Mail to author")},
    {kMenuEnd, 0, nullptr},
    {kMenuSeparator, 0, nullptr},
    {kMenuCommand, kCmdAbout, VELMOR_TEXT("&About Velmor...")},
    {kMenuEnd, 0, nullptr},
    {kMenuEnd, 0, nullptr},
};

// There is no enclosing popup here: the first kMenuEnd closes the Delete submenu and the last one
// ends the table. Some commands are labelled differently from the main menu, for example
// kCmdNewOneRegister is "Newly register" here and "New One Register" there, so a change of wording
// has to be considered in both tables.
const MenuRow kContextMenuRows[] = {
    {kMenuCommand, kCmdNewOneRegister, VELMOR_TEXT("&Newly register...\tCtrl+N")},
    {kMenuPopup, 0, VELMOR_TEXT("&Delete")},
    {kMenuCommand, kCmdDelete, VELMOR_TEXT("&Delete confirm")},
    {kMenuEnd, 0, nullptr},
    {kMenuCommand, kCmdRename, VELMOR_TEXT("Rena&me")},
    {kMenuCommand, kCmdFolderNew, VELMOR_TEXT("&Folder new...")},
    {kMenuSeparator, 0, nullptr},
    {kMenuCommand, kCmdFind, VELMOR_TEXT("&Find...\tCtrl+F")},
    {kMenuCommand, kCmdCompare, VELMOR_TEXT("Com&pare...")},
    {kMenuCommand, kCmdDuplicates, VELMOR_TEXT("D&uplicates...")},
    {kMenuCommand, kCmdOpenOriginal, VELMOR_TEXT("Open &original file")},
    {kMenuCommand, kCmdUpdateVolume, VELMOR_TEXT("&Update Volume...")},
    {kMenuSeparator, 0, nullptr},
    {kMenuCommand, kCmdCut, VELMOR_TEXT("Cu&t\tCtrl+X")},
    {kMenuCommand, kCmdCopy, VELMOR_TEXT("&Copy\tCtrl+C")},
    {kMenuCommand, kCmdPaste, VELMOR_TEXT("&Paste\tCtrl+V")},
    {kMenuCommand, kCmdClipPathName, VELMOR_TEXT("Clip path &name")},
    {kMenuEnd, 0, nullptr},
};

// A 0 stands between groups and is no command, so no real command may have the id 0 here. Each
// command listed has a row in kIcons; one added without it would get an empty path from
// commandIconPath.
const int kToolBarCommands[] = {
    kCmdNewOneRegister,
    kCmdFolderNew,
    0,
    kCmdFind,
    kCmdCompare,
    0,
    kCmdCut,
    kCmdCopy,
    kCmdPaste,
    kCmdClipPathName,
    0,
    kCmdMoveUp,
    kCmdExpandAll,
    kCmdFoldAll,
    0,
    kCmdPrint,
    kCmdPrintPreview,
    0,
    kCmdAbout,
    kCmdContextHelp,
};
// Counts the entries, zeros included: 20 at present, for 15 commands and 5 gaps. It is worked out
// here because sizeof needs the complete array, and so it follows any change of the list.
const int kToolBarCommandCount = sizeof(kToolBarCommands) / sizeof(kToolBarCommands[0]);

namespace {

// Ties a command to one text that serves two places, the status bar and the tool tip.
struct CommandPrompt {
  int id;
  // English text in two parts split by a line feed: what comes before it is the status tip, what
  // follows is the tool tip. A text without a line feed has a status tip only.
  const char* prompt;
};

// The program's own commands carry the catalogue's prompts; the platform commands (new, open,
// print, edit, bars, help) have prompts of the same kind written for a database.
const CommandPrompt kPrompts[] = {
    {kCmdNewOneRegister, VELMOR_TEXT("Register a disk of folder\nNew One Register")},
    {kCmdDelete, VELMOR_TEXT("Remove the disk or folder from the database\nDelete Disk")},
    {kCmdRename, VELMOR_TEXT("Rename the element\nRename")},
    {kCmdFolderNew, VELMOR_TEXT("Create a new folder (Cabinet)\nNew Cabinet")},
    {kCmdSortByName, VELMOR_TEXT("Sort by name\nSort by name")},
    {kCmdSortBySize, VELMOR_TEXT("Sort by size\nSort by size")},
    {kCmdSortByDate, VELMOR_TEXT("Sort by date\nSort by date")},
    {kCmdArchiverDlls, VELMOR_TEXT("About a archiver DLLs\nAbout a archiver DLLs")},
    {kCmdImport, VELMOR_TEXT("Import an existing external database\nImport external")},
    {kCmdSortByRegistered, VELMOR_TEXT("Sort by registerd date\nSort by registerd date")},
    {kCmdFind, VELMOR_TEXT("Search\nSearch")},
    {kCmdCompare, VELMOR_TEXT("Compare registerd disk from original disk\nCompare from original")},
    {kCmdDuplicates, VELMOR_TEXT("Find the files held more than once below this node\nDuplicates")},
    {kCmdExport, VELMOR_TEXT("Export the folder's contents\nPrint")},
    {kCmdUpdateVolume, VELMOR_TEXT("Bring the volume up to date with its medium\nUpdate Volume")},
    {kCmdRestoreFd, VELMOR_TEXT("Restore the back-uped FD\\Restore FD")},
    {kCmdOpenOriginal, VELMOR_TEXT("Open original file\nOpen original file")},
    {kCmdViewOption, VELMOR_TEXT("View Options\nView Options")},
    {kCmdMoveUp, VELMOR_TEXT("Move one level up of current folder\nTo upper folder")},
    {kCmdClipPathName, VELMOR_TEXT("Copy path name into the clipboard\nClip path name")},
    {kCmdExpandAll, VELMOR_TEXT("Expand all subfolders\nExpand subfolders")},
    {kCmdFoldAll, VELMOR_TEXT("Fold subfolders in\nFold subfolders")},
    {kCmdRefresh, VELMOR_TEXT("Read the database again from disk\nRefresh")},
    {kCmdMailAuthor, VELMOR_TEXT("Write a mail to the author of the product\nMail product author")},
    {kCmdProductWeb, VELMOR_TEXT("Browse web page of the product\nProduct Web")},
    {kCmdNewDatabase, VELMOR_TEXT("Create a new database\nNew database")},
    {kCmdOpenDatabase, VELMOR_TEXT("Open an existing database\nOpen database")},
    {kCmdPrint, VELMOR_TEXT("Print the listing of the selected node\nPrint")},
    {kCmdPrintPreview, VELMOR_TEXT("Show the printed pages on the screen\nPrint Preview")},
    {kCmdPrintSetup, VELMOR_TEXT("Choose the printer and its options\nPrint Setup")},
    {kCmdPrintLayout,
     VELMOR_TEXT("Set the margins, the font and the columns of printing\nPrint Layout")},
    {kCmdExit, VELMOR_TEXT("Quit Velmor\nExit")},
    {kCmdCut, VELMOR_TEXT("Cut the selected cabinets or volumes\nCut")},
    {kCmdCopy, VELMOR_TEXT("Copy the selected cabinets or volumes\nCopy")},
    {kCmdPaste, VELMOR_TEXT("Paste cabinets or volumes here\nPaste")},
    {kCmdSelectAll, VELMOR_TEXT("Select every row of the list\nSelect All")},
    {kCmdToolBar, VELMOR_TEXT("Show or hide the tool bar\nToggle Toolbar")},
    {kCmdStatusBar, VELMOR_TEXT("Show or hide the status bar\nToggle Status bar")},
    {kCmdPropertyBar, VELMOR_TEXT("Show or hide the property bar\nToggle Property bar")},
    {kCmdHelp, VELMOR_TEXT("Open the manual\nHelp")},
    {kCmdContextHelp, VELMOR_TEXT("Show the manual's page of the window in use\nHelp")},
    {kCmdAbout, VELMOR_TEXT("Show the program's name, version and copyright\nAbout")},
    {kCmdRecentFirst, VELMOR_TEXT("Open this database")},
};

// Ties a command to its keys; a command with several keys still has one row, since the lookup
// stops at the first match.
struct CommandKeys {
  int id;
  const char* keys;  // portable text, several separated by "; "
};

// Not limited to the menus: kCmdUndo, kCmdNextPane and kCmdPreviousPane have keys here but no row
// in either menu table. Where a command has two keys, the one shown in its menu label stands
// first, as with Ctrl+C before Ctrl+Ins.
const CommandKeys kAccelerators[] = {
    {kCmdSelectAll, "Ctrl+A"},
    {kCmdCopy, "Ctrl+C; Ctrl+Ins"},
    {kCmdCut, "Ctrl+X; Shift+Del"},
    {kCmdPaste, "Ctrl+V; Shift+Ins"},
    {kCmdUndo, "Ctrl+Z; Alt+Backspace"},
    {kCmdFind, "Ctrl+F"},
    {kCmdNewOneRegister, "Ctrl+N"},
    {kCmdOpenDatabase, "Ctrl+O"},
    {kCmdPrint, "Ctrl+P"},
    {kCmdNextPane, "F6"},
    {kCmdPreviousPane, "Shift+F6"},
    {kCmdContextHelp, "Shift+F1"},
    {kCmdRefresh, "F5"},
};

// Ties a command to the picture used for it.
struct CommandIcon {
  int id;
  const char* path;
};

// The paths start with ":/", which Qt resolves in the resources built into the program, so a new
// picture must be added to those as well as here.
const CommandIcon kIcons[] = {
    {kCmdNewOneRegister, ":/icons/new_register.xpm"},
    {kCmdFolderNew, ":/icons/folder_new.xpm"},
    {kCmdFind, ":/icons/find.xpm"},
    {kCmdCompare, ":/icons/compare.xpm"},
    {kCmdCut, ":/icons/cut.xpm"},
    {kCmdCopy, ":/icons/copy.xpm"},
    {kCmdPaste, ":/icons/paste.xpm"},
    {kCmdClipPathName, ":/icons/clip_path.xpm"},
    {kCmdMoveUp, ":/icons/up.xpm"},
    {kCmdExpandAll, ":/icons/expand_all.xpm"},
    {kCmdFoldAll, ":/icons/fold_all.xpm"},
    {kCmdPrint, ":/icons/print.xpm"},
    {kCmdPrintPreview, ":/icons/print_preview.xpm"},
    {kCmdAbout, ":/icons/about.xpm"},
    {kCmdContextHelp, ":/icons/context_help.xpm"},
};

}  // namespace

// Returns the untranslated text with both parts, or nullptr for an id without a prompt, such as
// kCmdUndo. The pointer refers to a constant string of the table and must not be freed.
const char* commandPrompt(int id) {
  // The recent files use a range of ids but share one row, stored under the first. Without this
  // step every recent entry but the first would have no prompt.
  if (id >= kCmdRecentFirst && id <= kCmdRecentLast) id = kCmdRecentFirst;
  for (const CommandPrompt& p : kPrompts)
    if (p.id == id) return p.prompt;
  return nullptr;
}

QString commandStatusTip(int id) {
  const char* prompt = commandPrompt(id);
  if (!prompt) return {};
  // The whole prompt is translated before it is cut, so the text to translate includes the line
  // feed and a translation has to keep it. Without it the status tip would show everything and the
  // tool tip would be empty.
  QString text = uiText(prompt);
  // Takes the part before the first line feed, or the whole text when there is none, as with "Open
  // this database".
  return text.section(QLatin1Char('\n'), 0, 0);
}

QString commandToolTip(int id) {
  const char* prompt = commandPrompt(id);
  if (!prompt) return {};
  QString text = uiText(prompt);
  int feed = text.indexOf(QLatin1Char('\n'));
  // "Rename the element\nRename" has its line feed at index 18, so the tip is the text from 19 on,
  // "Rename". Without a line feed the result is empty, so the longer status text is not used as a
  // tip.
  return feed < 0 ? QString() : text.mid(feed + 1);
}

// The portable text is split by Qt, so "Ctrl+X; Shift+Del" gives two sequences in that order. A
// command without a row gives an empty list.
QList<QKeySequence> commandShortcuts(int id) {
  for (const CommandKeys& k : kAccelerators)
    if (k.id == id) return QKeySequence::listFromString(QString::fromLatin1(k.keys));
  return {};
}

// An empty string means the command has no picture, as for kCmdRename, which appears in the menus
// only.
QString commandIconPath(int id) {
  for (const CommandIcon& i : kIcons)
    if (i.id == id) return QString::fromLatin1(i.path);
  return {};
}

// Names the commands that can carry a check mark: the three bars, each shown or hidden, and the
// four sort orders. Which of them is checked, and whether one sort order clears another, is not
// settled here. A new bar or sort order has to be added to this list.
bool commandCheckable(int id) {
  return id == kCmdToolBar || id == kCmdStatusBar || id == kCmdPropertyBar ||
         id == kCmdSortByName || id == kCmdSortBySize || id == kCmdSortByDate ||
         id == kCmdSortByRegistered;
}

}  // namespace velmor
