// The command numbers of the menus, the tool bar and the accelerators. The numbers are the ones the
// catalogue has always used, so that the prompts and the texts keep one key per command.
#pragma once

namespace velmor {

enum CommandId : int {
  // Database menu and application commands
  kCmdNewDatabase = 57600,
  kCmdOpenDatabase = 57601,
  kCmdImport = 32784,
  kCmdExport = 32794,
  kCmdPrint = 57607,
  kCmdPrintPreview = 57609,
  kCmdPrintSetup = 57606,
  kCmdPrintLayout = 57605,
  kCmdRecentFirst = 57616,  // ten slots, 57616 to 57625
  kCmdRecentLast = 57631,
  kCmdExit = 57665,
  // Disk menu
  kCmdNewOneRegister = 32771,
  kCmdDelete = 32772,
  kCmdRename = 32773,
  kCmdFolderNew = 32774,
  kCmdRestoreFd = 32795,
  // Tool menu
  kCmdFind = 32788,
  kCmdCompare = 32789,
  kCmdDuplicates = 32850,
  // Edit menu
  kCmdCut = 57635,
  kCmdCopy = 57634,
  kCmdPaste = 57637,
  kCmdSelectAll = 57642,
  kCmdUndo = 57643,
  kCmdClipPathName = 32818,
  kCmdUpdateVolume = 32832,
  // View menu
  kCmdMoveUp = 32817,
  kCmdExpandAll = 32821,
  kCmdFoldAll = 32822,
  kCmdOpenOriginal = 32798,
  kCmdSortByName = 32777,
  kCmdSortBySize = 32778,
  kCmdSortByDate = 32779,
  kCmdSortByRegistered = 32786,
  kCmdToolBar = 59392,
  kCmdStatusBar = 59393,
  kCmdPropertyBar = 189,
  kCmdViewOption = 32803,
  kCmdRefresh = 32851,
  // Help menu
  kCmdHelp = 57667,
  kCmdContextHelp = 57669,
  kCmdArchiverDlls = 32781,
  kCmdProductWeb = 32828,
  kCmdMailAuthor = 32827,
  kCmdAbout = 57664,
  // Keyboard only
  kCmdPaneNext = 32824,
  kCmdPanePrevious = 32825,
  kCmdNextPane = 57680,
  kCmdPreviousPane = 57681,
};

}  // namespace velmor
