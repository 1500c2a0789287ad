// The screenshot of a headless run: the active scene drawn by the software renderer into an
// offscreen surface and written as a PNG file.
#pragma once

#include <string>

namespace kubrelo {

class Runtime;

/// Draws the active scene at w x h pixels and writes it to path as PNG. On failure returns false
/// and, when error is given, says why.
bool SaveScreenshot(Runtime& runtime, const std::string& path, int w, int h, std::string* error = nullptr);

}  // namespace kubrelo
