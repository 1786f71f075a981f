// The commands of the main window: the actions of the menus, the tool bar and the accelerators, the
// routing to the active view, the update rules, and the commands the frame handles itself.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>

#include "store/main_doc.h"
#include "ui/app/command_table.h"
#include "ui/app/main_frame.h"
#include "ui/browser/folder_view.h"
#include "ui/browser/main_view.h"
#include "ui/browser/property_view.h"
#include "ui/common/command_ids.h"
#include "ui/common/help_book.h"
#include "ui/common/ui_text.h"

namespace velmor {

// Gathers the command ids from the menu table and a fixed list, then makes one QAction for each.
// It has to run before buildMenus, because buildMenu fetches its actions from actions_ and uses
// the pointer unchecked.
void MainFrame::buildActions() {
  QList<int> ids;
  int depth = 0;
  for (const MenuRow* row = kMainMenuRows;; ++row) {
    if (row->kind == kMenuPopup) {
      ++depth;
    } else if (row->kind == kMenuEnd) {
      // The table carries no length: an end row met at depth zero closes it. For the rows popup,
      // command, end, end the depth goes 1, 1, 0, and the second end row breaks the loop.
      if (depth == 0) break;
      --depth;
    } else if (row->kind == kMenuCommand) {
      ids << row->id;
    }
  }
  for (int id :
       {kCmdContextHelp, kCmdPaneNext, kCmdPanePrevious, kCmdNextPane, kCmdPreviousPane, kCmdUndo})
    ids << id;
  for (int id : ids) {
    // An id can come from both sources or stand twice in the menu; a second action with the same
    // shortcuts would make the key ambiguous and Qt would trigger neither.
    if (actions_.contains(id)) continue;
    auto* action = new QAction(this);
    action->setObjectName(QStringLiteral("command_%1").arg(id));
    action->setData(id);
    action->setStatusTip(commandStatusTip(id));
    QString tip = commandToolTip(id);
    if (!tip.isEmpty()) action->setToolTip(tip);
    const QString icon = commandIconPath(id);
    if (!icon.isEmpty()) action->setIcon(QIcon(icon));
    action->setShortcuts(commandShortcuts(id));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setCheckable(commandCheckable(id));
    connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
    actions_.insert(id, action);
    // Keyboard-only commands still need a home to be found by their shortcuts.
    addAction(action);
  }
  // value() gives null for an unknown id, so kCmdContextHelp has to stay in the fixed list above
  // and kCmdAbout in the menu table.
  actions_.value(kCmdContextHelp)->setText(uiText("Help"));
  actions_.value(kCmdAbout)->setText(uiText("&About Velmor..."));
}

// Fills one menu from the table. The row pointer is passed by reference, so nested calls advance
// the caller's position too; on return it stands on the end row of this menu, and the caller has
// to step over it.
void MainFrame::buildMenu(const MenuRow*& row, QMenu* into) {
  for (; row->kind != kMenuEnd; ++row) {
    switch (row->kind) {
      case kMenuCommand: {
        QAction* action = actions_.value(row->id);
        action->setText(uiText(row->text));
        into->addAction(action);
        break;
      }
      case kMenuPopup: {
        QMenu* sub = into->addMenu(uiText(row->text));
        connect(sub, &QMenu::aboutToShow, this, &MainFrame::updateCommands);
        // Moves from the popup row to its first child. The recursive call stops on the nested end
        // row, and the loop's own increment then passes it; without that the end row would close
        // this menu as well.
        ++row;
        buildMenu(row, sub);
        break;
      }
      case kMenuSeparator:
        into->addSeparator();
        break;
      case kMenuRecentFiles:
        recentPlaceholder_ = into->addAction(uiText(row->text));
        recentPlaceholder_->setEnabled(false);
        recentMenuAnchor_ = into;
        // The ten slots are made once and stay hidden until setRecentDatabases fills them. They
        // are not entered in actions_, so updateCommands never changes their state.
        for (int slot = 0; slot < 10; ++slot) {
          auto* action = new QAction(this);
          action->setObjectName(QStringLiteral("command_%1").arg(kCmdRecentFirst + slot));
          action->setStatusTip(commandStatusTip(kCmdRecentFirst));
          action->setVisible(false);
          // The path is read from the action when it is triggered, not captured here, because
          // setRecentDatabases gives the same slot a new path later.
          connect(action, &QAction::triggered, this,
                  [this, action] { emit databaseRequested(action->data().toString()); });
          into->addAction(action);
          recentActions_ << action;
        }
        break;
      case kMenuEnd:
        break;
    }
  }
}

void MainFrame::buildMenus() {
  const MenuRow* row = kMainMenuRows;
  // Each top-level popup row becomes a menu of the menu bar; the first row of another kind ends
  // the table.
  while (row->kind == kMenuPopup) {
    QMenu* menu = menuBar()->addMenu(uiText(row->text));
    connect(menu, &QMenu::aboutToShow, this, &MainFrame::updateCommands);
    ++row;
    buildMenu(row, menu);
    ++row;  // past the popup's end
  }
  contextMenu_ = new QMenu(this);
  contextMenu_->setObjectName("contextMenu_145");
  QMenu* into = contextMenu_;
  // An end row closes the loop only while the top menu is being filled; inside a submenu it leads
  // back to the top menu. Returning to contextMenu_ rather than to a parent means that the table
  // can nest one level deep.
  for (const MenuRow* r = kContextMenuRows; !(r->kind == kMenuEnd && into == contextMenu_); ++r) {
    if (r->kind == kMenuPopup) {
      into = into->addMenu(uiText(r->text));
    } else if (r->kind == kMenuEnd) {
      into = contextMenu_;
    } else if (r->kind == kMenuSeparator) {
      into->addSeparator();
    } else {
      // These actions are separate from those in actions_ and carry no shortcuts. Since
      // updateCommands does not reach them, they are kept with their ids for showContextMenu to
      // enable.
      auto* action = into->addAction(uiText(r->text));
      action->setStatusTip(commandStatusTip(r->id));
      const int id = r->id;
      connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
      contextActions_ << qMakePair(action, id);
    }
  }
}

// Shows the given paths in the slots made by buildMenu, which therefore must have run. Paths
// beyond the number of slots are ignored, unused slots are hidden, and the disabled placeholder
// appears for an empty list.
void MainFrame::setRecentDatabases(const QStringList& paths) {
  for (int slot = 0; slot < recentActions_.size(); ++slot) {
    QAction* action = recentActions_[slot];
    if (slot < paths.size()) {
      // The mnemonic must be a single digit: slot 0 gets &1, slot 8 gets &9, and slot 9, where
      // slot + 1 is 10, gets &0.
      action->setText(QStringLiteral("&%1 %2").arg(slot + 1 == 10 ? 0 : slot + 1).arg(paths[slot]));
      action->setData(paths[slot]);
      action->setVisible(true);
    } else {
      action->setVisible(false);
    }
  }
  recentPlaceholder_->setVisible(paths.isEmpty());
}

void MainFrame::showContextMenu(const QPoint& globalPos) {
  updateCommands();
  // The states are taken just before the menu opens, because exec blocks until it closes.
  for (const auto& [action, id] : contextActions_) action->setEnabled(commandState(id).enabled);
  contextMenu_->exec(globalPos);
}

void MainFrame::setToolHandler(int id, ToolHandler handler) {
  tools_.insert(id, std::move(handler));
  // The state of the tool commands depends on whether tools_ holds their id, so a new handler can
  // enable menu and tool bar entries.
  scheduleUpdate();
}

// Gives the command interface of a view, or null for a null view and for a widget that does not
// implement CommandTarget.
CommandTarget* MainFrame::targetOf(QWidget* view) const {
  if (!view) return nullptr;
  if (view == tree_) return tree_;
  return dynamic_cast<CommandTarget*>(view);
}

// Asks the active view first, then the frame, then the current list; the first that returns true
// decides. runCommand follows the same order, and the two must stay in step, or a command would be
// enabled by one party and run by another.
CommandState MainFrame::commandState(int id) {
  CommandState state;
  // Checked ahead of the views, so that no view can enable this command while no handler is set
  // for it.
  if (id == kCmdNewOneRegister && !tools_.contains(kCmdNewOneRegister)) return state;
  if (CommandTarget* target = targetOf(activeView_); target && target->updateCommand(id, state))
    return state;
  if (frameCommandState(id, state)) return state;
  // The sort commands belong to the current list even while the tree is active.
  if (CommandTarget* list = targetOf(currentList()); list && list->updateCommand(id, state))
    return state;
  // A fresh state drops anything written by a target that then returned false.
  return CommandState{};
}

void MainFrame::runCommand(int id) {
  // The state is worked out again here, because eventFilter calls this without an action and an
  // action's enabled flag may date from an earlier update.
  if (!commandState(id).enabled) return;
  if (CommandTarget* target = targetOf(activeView_); target && target->runCommand(id)) return;
  // The state is not used further; the return value alone tells whether the frame handles this id.
  CommandState state;
  if (frameCommandState(id, state)) {
    runFrameCommand(id);
    return;
  }
  if (CommandTarget* list = targetOf(currentList())) list->runCommand(id);
}

void MainFrame::updateCommands() {
  for (auto it = actions_.constBegin(); it != actions_.constEnd(); ++it) {
    const CommandState state = commandState(it.key());
    it.value()->setEnabled(state.enabled);
    // setChecked emits toggled but not triggered, so bringing the mark up to date does not run the
    // command again.
    if (it.value()->isCheckable()) it.value()->setChecked(state.checked);
  }
}

// The frame's own commands and when they are enabled; false for commands it does not handle.
bool MainFrame::frameCommandState(int id, CommandState& state) {
  // The list is used for every id, even those that do not depend on it, so a current list has to
  // exist before any command state is asked for.
  FolderView* list = currentList();
  const bool treeActive = activeView_ == tree_;
  const std::vector<int> rows = list->selectedRows();
  switch (id) {
    case kCmdNewDatabase:
    case kCmdOpenDatabase:
    case kCmdPrintSetup:
    case kCmdExit:
    case kCmdSelectAll:
    case kCmdClipPathName:
    case kCmdMoveUp:
    case kCmdExpandAll:
    case kCmdFoldAll:
    case kCmdHelp:
    case kCmdContextHelp:
    case kCmdProductWeb:
    case kCmdMailAuthor:
    case kCmdAbout:
    case kCmdPaneNext:
    case kCmdPanePrevious:
    case kCmdNextPane:
    case kCmdPreviousPane:
    case kCmdRefresh:
      state.enabled = true;
      return true;
    case kCmdViewOption:
      state.enabled = true;
      return true;
    case kCmdPrint:
    case kCmdPrintPreview:
    case kCmdPrintLayout:
    case kCmdArchiverDlls:
      state.enabled = tools_.contains(id);
      return true;
    case kCmdToolBar:
      state.enabled = true;
      // isVisibleTo tells whether the bar would show if the frame did, so the mark stays right
      // while the window itself is hidden.
      state.checked = toolBar_->isVisibleTo(this);
      return true;
    case kCmdStatusBar:
      state.enabled = true;
      state.checked = statusBar()->isVisibleTo(this);
      return true;
    case kCmdPropertyBar:
      state.enabled = propertyBar_ != nullptr;
      state.checked = propertyBar_ && propertyBar_->isVisibleTo(this);
      return true;
    case kCmdImport:
      state.enabled = tools_.contains(id) && list->targetIsCabinet();
      return true;
    case kCmdExport:
      state.enabled = tools_.contains(id) && doc_.isUsable();
      return true;
    case kCmdRestoreFd:
    case kCmdUpdateVolume:
      // Selected rows count before the tree's node unless the tree is active: one volume row
      // enables the command, two rows disable it, and with no row selected the tree's node
      // decides.
      if (!treeActive && !rows.empty())
        state.enabled = rows.size() == 1 && list->isVolumeRow(rows[0]);
      else
        state.enabled = tree_->isVolume();
      state.enabled = state.enabled && tools_.contains(id);
      return true;
    case kCmdFind:
    case kCmdCompare:
    case kCmdDuplicates:
      // With no row selected the tree's node is the place to search. A single row has to be a
      // container unless the tree is active, and two or more rows disable the command even then.
      state.enabled = tools_.contains(id) && doc_.isUsable() && rows.size() <= 1 &&
                      (treeActive || rows.size() != 1 || list->isContainerRow(rows[0]));
      return true;
    case kCmdOpenOriginal:
      state.enabled = !tree_->volumePath().empty();
      return true;
    default:
      return false;
  }
}

// Relies on runCommand having checked that the command is enabled. An id handled here also needs a
// case in frameCommandState, or runCommand will not come this far.
void MainFrame::runFrameCommand(int id) {
  switch (id) {
    case kCmdNewDatabase:
      newDatabaseCommand();
      break;
    case kCmdOpenDatabase:
      openDatabaseCommand();
      break;
    case kCmdPrintSetup:
      printSetupCommand();
      break;
    case kCmdExit:
      close();
      break;
    case kCmdSelectAll:
      selectAllCommand();
      break;
    case kCmdClipPathName:
      clipPathName();
      break;
    case kCmdMoveUp:
      tree_->moveUp();
      break;
    case kCmdExpandAll:
      tree_->expandAllBelow();
      break;
    case kCmdFoldAll:
      tree_->foldAllBelow();
      break;
    case kCmdRefresh:
      refreshFromDisk();
      break;
    case kCmdOpenOriginal:
      openOriginalFile();
      break;
    case kCmdHelp:
      openHelpPage(help_page::kIndex);
      break;
    case kCmdContextHelp: {
      // The page of the window in use: a dialog's own, else the main window's.
      openHelpPage(help_page::kMainWindow);
      break;
    }
    case kCmdProductWeb:
      openSupportAddress(false);
      break;
    case kCmdMailAuthor:
      openSupportAddress(true);
      break;
    case kCmdAbout:
      aboutCommand();
      break;
    case kCmdToolBar:
      toolBar_->setVisible(!toolBar_->isVisibleTo(this));
      break;
    case kCmdStatusBar:
      statusBar()->setVisible(!statusBar()->isVisibleTo(this));
      break;
    case kCmdPropertyBar:
      if (propertyBar_) propertyBar_->setVisible(!propertyBar_->isVisibleTo(this));
      break;
    case kCmdPaneNext:
      switchPane(true);
      break;
    case kCmdPanePrevious:
      switchPane(false);
      break;
    case kCmdNextPane:
      cyclePane(true);
      break;
    case kCmdPreviousPane:
      cyclePane(false);
      break;
    case kCmdViewOption:
      viewOptionCommand();
      break;
    case kCmdRestoreFd:
    case kCmdUpdateVolume:
    case kCmdFind:
    case kCmdCompare:
    case kCmdDuplicates:
    case kCmdExport:
    case kCmdImport:
    case kCmdPrint:
    case kCmdPrintPreview:
    case kCmdPrintLayout:
    case kCmdArchiverDlls:
      // tools_.value gives an empty handler for an unknown id, which the condition skips. Import
      // receives a row name, the other tools the full current path.
      if (ToolHandler tool = tools_.value(id))
        tool(id == kCmdImport ? importName() : currentPath());
      break;
    default:
      break;
  }
  // Updated after every command, since a command may have changed visibility, selection or focus,
  // on which the states depend.
  scheduleUpdate();
}

// Import takes the name of the current list's first selected row when that list is active, or when
// neither the tree nor the list is and the list's target is a cabinet.
std::string MainFrame::importName() const {
  FolderView* list = currentList();
  const bool listActive = activeView_ == list;
  const bool neither = activeView_ != tree_ && !listActive;
  // A negative row means that nothing is selected; the tool then receives an empty name.
  if ((listActive || (neither && list->targetIsCabinet())) && list->firstSelectedRow() >= 0)
    return list->rowName(list->firstSelectedRow());
  return {};
}

void MainFrame::selectAllCommand() {
  FolderView* list = currentList();
  list->selectAllRows();
  list->setFocus(Qt::OtherFocusReason);
}

// Tab and Shift+Tab move between the tree, the current list and the property view.
void MainFrame::switchPane(bool forward) {
  // Stays null, and the focus stays where it is, when neither the tree nor the list is active or
  // when there is no property view to go to.
  QWidget* next = nullptr;
  QWidget* property = propertyView_;
  if (activeView_ == tree_)
    next = forward ? static_cast<QWidget*>(currentList()) : property;
  else if (activeView_ == currentList())
    next = forward ? property : static_cast<QWidget*>(tree_);
  if (next) next->setFocus(Qt::TabFocusReason);
}

// F6 and Shift+F6 go round every pane of the splitter.
void MainFrame::cyclePane(bool forward) {
  QList<QWidget*> panes{tree_, currentList()};
  if (propertyView_) panes << propertyView_;
  int at = panes.indexOf(activeView_);
  // When the active view is none of the panes, the round starts from the tree.
  if (at < 0) at = 0;
  const int n = int(panes.size());
  // Adding n - 1 steps back without a negative remainder: with three panes, going back from 0
  // gives (0 + 2) % 3 = 2, and going forward from 2 gives (2 + 1) % 3 = 0.
  panes[(at + (forward ? 1 : n - 1)) % n]->setFocus(Qt::OtherFocusReason);
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress &&
      (watched == tree_ || watched == fileList_ || watched == volumeList_)) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Shift is not tested, and Tab with Ctrl or Alt goes on to the default handling. Returning
    // true consumes the key, so Qt does not move the focus a second time.
    if (key->key() == Qt::Key_Tab &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      runCommand(kCmdPaneNext);
      return true;
    }
    // Qt normally reports Shift+Tab as a key of its own, Key_Backtab.
    if (key->key() == Qt::Key_Backtab) {
      runCommand(kCmdPanePrevious);
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace velmor
