/*
 * Saves the active scene as a PNG through a software renderer built for each call, stopping before
 * drawing if that renderer is not ok.
 */
#include "app/screenshot.h"

#include "engine/core/runtime.h"
#include "engine/render/software_renderer.h"

namespace kubrelo {

bool SaveScreenshot(Runtime& runtime, const std::string& path, int w, int h, std::string* error) {
  SoftwareRenderer renderer(w, h);
  if (!renderer.ok()) {
    if (error) *error = renderer.error();
    return false;
  }
  renderer.Render(runtime.activeScene());
  return renderer.SavePng(path, error);
}

}  // namespace kubrelo
