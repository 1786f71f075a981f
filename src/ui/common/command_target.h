// A view that takes part in command routing. The frame offers every menu, tool bar and accelerator
// command to the active view first (tree or list) and handles it itself when the view does not.
#pragma once

namespace velmor {

struct CommandState {
  bool enabled = false;
  bool checked = false;
};

class CommandTarget {
public:
  virtual ~CommandTarget() = default;
  // True when this view decides the command's state; it then sets `state`. Asked again whenever the
  // selection, the focus or the clipboard may have changed, so it must be cheap.
  virtual bool updateCommand(int id, CommandState& state) = 0;
  // True when this view handled the command; false passes it on to the frame.
  virtual bool runCommand(int id) = 0;
};

}  // namespace velmor
