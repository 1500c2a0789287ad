/*
 * Draws the active scene with a temporary software renderer and saves it, passing on any setup or
 * saving error.
 */
#include "app/screenshot.h"

#include "engine/core/runtime.h"
#include "engine/render/software_renderer.h"

namespace kubrelo {

Result<void> SaveScreenshot(Runtime& runtime, const std::string& path, int w, int h) {
  SoftwareRenderer renderer(w, h);
  if (!renderer.ok()) return Fail(renderer.error());
  renderer.Render(runtime.activeScene());
  return renderer.SavePng(path);
}

}  // namespace kubrelo
