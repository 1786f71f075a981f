// What windows remember across sessions, without the widgets: input histories, list column sets,
// splitter pane sizes and window placements, read and written through a settings session (the
// profile, normally). The window code applies these values to its controls.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/window_settings.h"

namespace velmor {

// The remembered inputs of an editable combo box, most recent first, stored under the history name
// followed by 1, 2, ... (keyword_mru_1 ... keyword_mru_20).
class InputHistory {
public:
  explicit InputHistory(int maximum = kHistoryMax) : maximum_(maximum < 1 ? 1 : maximum) {}

  // Replaces the items with the stored values 1, 2, ... up to the first empty or missing one (at
  // most the maximum).
  void load(SettingsSession& session, std::string_view section, std::string_view name);
  // Writes item i under name + (i+1), from the last item to the first, and an empty value after the
  // last one, so that older values stored further on never come back into the list.
  void save(SettingsSession& session, std::string_view section, std::string_view name) const;
  // Takes an entered text: an empty text changes nothing; otherwise every item equal to it
  // (letter case ignored) goes, the text becomes the first item and the oldest items beyond the
  // maximum are dropped.
  void add(std::string_view text);

  const std::vector<std::string>& items() const { return items_; }
  // The text the box shows after loading: the first item, or empty.
  std::string first() const { return items_.empty() ? std::string() : items_.front(); }

private:
  int maximum_;
  std::vector<std::string> items_;
};

// A list column: shown or hidden, and its width in pixels.
struct ColumnState {
  bool shown = true;
  int32_t width = 0;
  bool operator==(const ColumnState&) const = default;
};

// name + "_show_yes" (default shown) and name + "_width"; a stored width below 1 gives the default.
ColumnState loadColumn(SettingsSession& session, std::string_view section, const ColumnDef& column);
void saveColumn(SettingsSession& session, std::string_view section, std::string_view name,
                const ColumnState& state);
std::vector<ColumnState> loadColumns(SettingsSession& session, std::string_view section,
                                     std::span<const ColumnDef> columns);
// `states` holds one entry per column, in the same order.
void saveColumns(SettingsSession& session, std::string_view section,
                 std::span<const ColumnDef> columns, std::span<const ColumnState> states);

// A splitter pane: prefix + "width" and prefix + "height"; a stored 0 (or less) gives the default.
struct PaneSize {
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const PaneSize&) const = default;
};
PaneSize loadPane(SettingsSession& session, std::string_view section, std::string_view prefix,
                  int32_t defaultHeight, int32_t defaultWidth);
void savePane(SettingsSession& session, std::string_view section, std::string_view prefix,
              const PaneSize& size);

struct WindowRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const WindowRect&) const = default;
};

struct WindowPlacement {
  bool maximized = false;
  WindowRect rect;  // the normal (not maximised) rectangle
  bool operator==(const WindowPlacement&) const = default;
};

// The stored placement under prefix + "window_position_maximized_yes", "_x", "_y", "_x_size",
// "_y_size". `present` is the window's normal rectangle now; a negative default width or height
// keeps the present one; a width or height below 16 becomes the present one (at least 16). The
// place is not yet checked against the screen: see placeOnScreens.
WindowPlacement loadWindowPlacement(SettingsSession& session, std::string_view section,
                                    std::string_view prefix, const WindowRect& present,
                                    int32_t defaultX, int32_t defaultY, int32_t defaultWidth,
                                    int32_t defaultHeight);
// The caller skips this for a minimised window.
void saveWindowPlacement(SettingsSession& session, std::string_view section,
                         std::string_view prefix, const WindowPlacement& placement);

// True when a window at `r` can be reached on `workArea`: its left is less than the area's right
// edge + 10, its top less than the bottom edge + 10, its right and bottom at least the area's left
// and top + 10, and its title bar (`captionHeight` high) not above the area.
bool isOnWorkArea(const WindowRect& r, const WindowRect& workArea, int32_t captionHeight);
// `wanted` when it is on one of the work areas (or there are none); otherwise the wanted size at
// the present place, and when that is off every area too, at the top left of the first area.
WindowRect placeOnScreens(const WindowRect& wanted, const WindowRect& present,
                          std::span<const WindowRect> workAreas, int32_t captionHeight);

}  // namespace velmor
