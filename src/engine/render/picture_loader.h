// Registers the game's pictures by resource path: every PNG under a folder becomes a Picture in
// Resources under its path relative to the folder, without the extension and with "/" between
// folders ("<dir>/Icon/C_icon_3.png" is "Icon/C_icon_3"). Only the PNG header is read here; the
// pixels are decoded when the picture is first drawn.
//
// A picture may carry settings in a file beside it named like the picture plus ".json"
// ("C_icon_3.png.json"): {"pixelsPerUnit": 100, "pivot": [0.5, 0.5], "border": [l, b, r, t]},
// every key optional (border in pixels, for nine-slice UI images).
#pragma once

#include <string>

namespace kubrelo {

class Resources;

/// The width and height of a PNG file from its header; false when it is not a readable PNG.
bool ReadPngSize(const std::string& file, int* width, int* height);

/// Registers every PNG under dir; returns how many. Files that are not valid PNGs, or whose
/// settings file cannot be read, are skipped and described in *problems (one line each).
int RegisterPictures(Resources& resources, const std::string& dir, std::string* problems = nullptr);

}  // namespace kubrelo
