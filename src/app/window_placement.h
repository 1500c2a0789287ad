// Where the window was when the player last closed it: its size and place on the desktop and
// whether it was full screen. Kept in the player's configuration folder
// ($XDG_CONFIG_HOME/kubrelo/window.json, else ~/.config/kubrelo/window.json), apart from the
// save file: it belongs to this desktop, not to the player's progress.
#pragma once

#include <optional>
#include <string>

namespace kubrelo {

struct WindowPlacement {
  /// The windowed size and place in screen coordinates (kept while full screen, for going back).
  int x = 0, y = 0, width = 540, height = 960;
  bool fullScreen = false;

  bool operator==(const WindowPlacement&) const = default;
};

/// The file the placement lives in, from $XDG_CONFIG_HOME and $HOME as given (absolute paths
/// only, as the XDG rules ask); "" when neither names a folder.
std::string WindowPlacementFile(const char* xdgConfigHome, const char* home);

/// The placement read from the file; nullopt when there is none, or it is damaged or holds a size
/// no window can have (the window then opens at its default size and place).
std::optional<WindowPlacement> LoadWindowPlacement(const std::string& file);

/// Writes the placement (replacing the file whole, creating its folder); false with *error set
/// when that fails.
bool SaveWindowPlacement(const std::string& file, const WindowPlacement& placement,
                         std::string* error);

}  // namespace kubrelo
