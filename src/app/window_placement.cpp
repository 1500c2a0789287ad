/*
 * Keeps the window's size, place and full-screen flag in a small JSON file between runs. One
 * function works out the path from the environment values it is given, and load and save both take
 * that path, where an empty one means there is nowhere to keep the file. Loading is all or
 * nothing: one missing, mistyped or out-of-range field refuses the whole file.
 */
#include "app/window_placement.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/platform/atomic_file.h"

namespace kubrelo {

namespace {

// Far more than any window settings file holds; anything larger is not ours.
constexpr size_t kMaxFileBytes = 4096;
constexpr int kMinSide = 16, kMaxSide = 16384, kMaxCoordinate = 65536;

}  // namespace

std::string WindowPlacementFile(const char* xdgConfigHome, const char* home) {
  if (xdgConfigHome && xdgConfigHome[0] == '/')
    return std::string(xdgConfigHome) + "/kubrelo/window.json";
  if (home && home[0] == '/') return std::string(home) + "/.config/kubrelo/window.json";
  return {};
}

std::optional<WindowPlacement> LoadWindowPlacement(const std::string& file) {
  std::vector<uint8_t> bytes;
  if (file.empty() || !ReadWholeFile(file, kMaxFileBytes, &bytes)) return std::nullopt;
  // With exceptions turned off by the last argument, malformed text parses to a discarded value,
  // which the object test then refuses.
  nlohmann::json j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (!j.is_object()) return std::nullopt;
  auto whole = [&](const char* key, int low, int high, int* out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    // Read wide so the range is tested before narrowing: 5000000000 is refused here instead of
    // being cut down to some other int.
    long long v = it->get<long long>();
    if (v < low || v > high) return false;
    *out = static_cast<int>(v);
    return true;
  };
  WindowPlacement p;
  if (!whole("x", -kMaxCoordinate, kMaxCoordinate, &p.x) ||
      !whole("y", -kMaxCoordinate, kMaxCoordinate, &p.y) ||
      !whole("width", kMinSide, kMaxSide, &p.width) ||
      !whole("height", kMinSide, kMaxSide, &p.height))
    return std::nullopt;
  auto full = j.find("fullScreen");
  if (full == j.end() || !full->is_boolean()) return std::nullopt;
  p.fullScreen = full->get<bool>();
  return p;
}

bool SaveWindowPlacement(const std::string& file, const WindowPlacement& p, std::string* error) {
  if (file.empty()) {
    *error = "no configuration folder (neither XDG_CONFIG_HOME nor HOME is set)";
    return false;
  }
  // The folder has to exist before the file can be written in it, so a failure here ends the save
  // early.
  if (FileResult made = MakeDirectories(std::filesystem::path(file).parent_path().string());
      !made) {
    *error = made.error();
    return false;
  }
  // The ordered type writes the keys as listed here; plain json would sort them by name.
  nlohmann::ordered_json j = {{"x", p.x},
                              {"y", p.y},
                              {"width", p.width},
                              {"height", p.height},
                              {"fullScreen", p.fullScreen}};
  std::string text = j.dump(2) + "\n";
  FileResult written =
      WriteFileAtomically(file, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  if (!written) *error = written.error();
  return written.ok();
}

}  // namespace kubrelo
