// Reading and writing of histories, column sets, pane sizes and window placements.
#include "app/control_state.h"

#include "platform/text.h"

namespace velmor {

namespace {

// Turns what windows remember into settings keys and back. A key is the caller's name or prefix
// with a fixed ending or a number, so each load and its save must build the same strings. Loads
// replace sizes too small to use, while saves write what they are given; committing the session is
// left to the caller. A window's place takes two steps: loadWindowPlacement reads it and mends the
// size, then placeOnScreens checks it against the work areas.
std::string numbered(std::string_view name, int n) { return std::string(name) + std::to_string(n); }

std::string joined(std::string_view a, std::string_view b) {
  std::string key;
  key.reserve(a.size() + b.size());
  return key.append(a).append(b);
}

}  // namespace

void InputHistory::load(SettingsSession& session, std::string_view section, std::string_view name) {
  items_.clear();
  for (int n = 1; n <= maximum_; ++n) {
    std::string value;
    // The default is empty, so a missing key ends the list just as an empty value does.
    session.getText(section, numbered(name, n), "", 0, value);
    if (value.empty()) break;
    items_.push_back(std::move(value));
  }
}

void InputHistory::save(SettingsSession& session, std::string_view section,
                        std::string_view name) const {
  const int count = static_cast<int>(items_.size());
  // A full list needs no end mark, as load stops at the maximum. Otherwise the mark is written
  // only over an old value: after a, b, c shrinks to two items, key 3 is emptied, and a value left
  // in key 4 is cleared by the save that first has three items.
  if (count < maximum_) {
    std::string after;
    session.getText(section, numbered(name, count + 1), "", 0, after);
    if (!after.empty()) session.writeText(section, numbered(name, count + 1), "");
  }
  // The test lowers i before the body runs, so i goes from count - 1 down to 0 and an empty list
  // writes nothing.
  for (int i = count; i-- > 0;)
    session.writeText(section, numbered(name, i + 1), items_[static_cast<size_t>(i)]);
}

void InputHistory::add(std::string_view text) {
  if (text.empty()) return;
  // Copied before the erase, because text may point into one of the items about to go.
  std::string entry(text);
  // The newest spelling wins: adding "foo" to "Foo", "bar" gives "foo", "bar".
  std::erase_if(items_, [&](const std::string& item) { return equalsNoCase(item, entry); });
  items_.insert(items_.begin(), std::move(entry));
  if (items_.size() > static_cast<size_t>(maximum_)) items_.resize(static_cast<size_t>(maximum_));
}

ColumnState loadColumn(SettingsSession& session, std::string_view section,
                       const ColumnDef& column) {
  ColumnState state;
  state.shown = session.getNumber(section, joined(column.name, "_show_yes"), 1) != 0;
  state.width = session.getNumber(section, joined(column.name, "_width"), column.defaultWidth);
  // Applies to hidden columns too, so a column has a usable width when it is shown again.
  if (state.width < 1) state.width = column.defaultWidth;
  return state;
}

void saveColumn(SettingsSession& session, std::string_view section, std::string_view name,
                const ColumnState& state) {
  session.writeNumber(section, joined(name, "_show_yes"), state.shown ? 1 : 0);
  session.writeNumber(section, joined(name, "_width"), state.width);
}

std::vector<ColumnState> loadColumns(SettingsSession& session, std::string_view section,
                                     std::span<const ColumnDef> columns) {
  std::vector<ColumnState> states;
  states.reserve(columns.size());
  // Keeps the order of the definitions, since saveColumns pairs states and columns by position.
  for (const ColumnDef& column : columns) states.push_back(loadColumn(session, section, column));
  return states;
}

void saveColumns(SettingsSession& session, std::string_view section,
                 std::span<const ColumnDef> columns, std::span<const ColumnState> states) {
  // Stops at the shorter of the two spans; columns without a state keep their stored values.
  for (size_t i = 0; i < columns.size() && i < states.size(); ++i)
    saveColumn(session, section, columns[i].name, states[i]);
}

// The default height comes before the default width, the reverse of PaneSize; both have the same
// type, so a swap would compile.
PaneSize loadPane(SettingsSession& session, std::string_view section, std::string_view prefix,
                  int32_t defaultHeight, int32_t defaultWidth) {
  PaneSize size;
  size.width = session.getNumber(section, joined(prefix, "width"), defaultWidth);
  if (size.width <= 0) size.width = defaultWidth;
  size.height = session.getNumber(section, joined(prefix, "height"), defaultHeight);
  if (size.height <= 0) size.height = defaultHeight;
  return size;
}

void savePane(SettingsSession& session, std::string_view section, std::string_view prefix,
              const PaneSize& size) {
  session.writeNumber(section, joined(prefix, "width"), size.width);
  session.writeNumber(section, joined(prefix, "height"), size.height);
}

WindowPlacement loadWindowPlacement(SettingsSession& session, std::string_view section,
                                    std::string_view prefix, const WindowRect& present,
                                    int32_t defaultX, int32_t defaultY, int32_t defaultWidth,
                                    int32_t defaultHeight) {
  WindowPlacement placement;
  // Only a stored 1 means maximized, unlike a column's shown flag, where anything but 0 counts.
  placement.maximized =
      session.getNumber(section, joined(prefix, "window_position_maximized_yes"), 0) == 1;
  WindowRect& r = placement.rect;
  r.width = present.width;
  r.height = present.height;
  // With a negative default the stored value is not even read, and the present width stays.
  if (defaultWidth >= 0)
    r.width = session.getNumber(section, joined(prefix, "window_position_x_size"), defaultWidth);
  if (defaultHeight >= 0)
    r.height = session.getNumber(section, joined(prefix, "window_position_y_size"), defaultHeight);
  // Too small to grab: fall back to the present size, and never below 16.
  if (r.width < 16) r.width = present.width < 16 ? 16 : present.width;
  // A stored height of 5 becomes 300 when the present one is 300, and 16 when the present one is
  // 10.
  if (r.height < 16) r.height = present.height < 16 ? 16 : present.height;
  r.x = session.getNumber(section, joined(prefix, "window_position_x"), defaultX);
  r.y = session.getNumber(section, joined(prefix, "window_position_y"), defaultY);
  return placement;
}

void saveWindowPlacement(SettingsSession& session, std::string_view section,
                         std::string_view prefix, const WindowPlacement& placement) {
  session.writeNumber(section, joined(prefix, "window_position_maximized_yes"),
                      placement.maximized ? 1 : 0);
  session.writeNumber(section, joined(prefix, "window_position_x"), placement.rect.x);
  session.writeNumber(section, joined(prefix, "window_position_y"), placement.rect.y);
  session.writeNumber(section, joined(prefix, "window_position_x_size"), placement.rect.width);
  session.writeNumber(section, joined(prefix, "window_position_y_size"), placement.rect.height);
}

bool isOnWorkArea(const WindowRect& r, const WindowRect& area, int32_t captionHeight) {
  // 64-bit sums: stored coordinates come from a file and may be anything.
  const int64_t left = area.x, top = area.y;
  const int64_t right = left + area.width, bottom = top + area.height;
  // On an area from 0 to 1920, x = 1929 passes and 1930 fails; a window 800 wide passes at x =
  // -790 and fails at -791.
  return r.x < right + 10 && r.y < bottom + 10 && int64_t{r.x} + r.width >= left + 10 &&
         int64_t{r.y} + r.height >= top + 10 && int64_t{r.y} + captionHeight >= top;
}

WindowRect placeOnScreens(const WindowRect& wanted, const WindowRect& present,
                          std::span<const WindowRect> workAreas, int32_t captionHeight) {
  if (workAreas.empty()) return wanted;
  for (const WindowRect& area : workAreas)
    if (isOnWorkArea(wanted, area, captionHeight)) return wanted;
  // From here on only the position changes; the wanted size is kept.
  WindowRect moved = wanted;
  moved.x = present.x;
  moved.y = present.y;
  for (const WindowRect& area : workAreas)
    if (isOnWorkArea(moved, area, captionHeight)) return moved;
  // Not tested again: a size from loadWindowPlacement is at least 16, which meets the 10-pixel
  // margins at this corner.
  moved.x = workAreas.front().x;
  moved.y = workAreas.front().y;
  return moved;
}

}  // namespace velmor
