// The screenshot of a headless run: the active scene drawn by the software renderer into an
// offscreen surface and written as a PNG file.
#pragma once

#include <string>

#include "engine/core/result.h"

namespace kubrelo {

class Runtime;

/// Draws the active scene at w x h pixels and writes it to path as PNG.
Result<void> SaveScreenshot(Runtime& runtime, const std::string& path, int w, int h);

}  // namespace kubrelo
