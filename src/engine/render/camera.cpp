/*
 * Tracks each scene's cameras and converts between screen pixels and world units. Awake and
 * OnDestroy keep the list that Main reads, while both conversions share the centre and scale of
 * the letterboxed viewport, so they undo each other while that scale is positive.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/object.h"

namespace kubrelo {

namespace {
// Which camera is the main one: the first made in the scene that still exists.
struct CameraList final : SceneSystem {
  explicit CameraList(Scene&) {}
  std::vector<Camera*> cameras;
};
}  // namespace

Camera* Camera::Main(const Scene& scene) {
  auto* list = scene.FindSystem<CameraList>();
  return list && !list->cameras.empty() ? list->cameras.front() : nullptr;
}

void Camera::Awake() {
  scene().GetSystem<CameraList>().cameras.push_back(this);
}

void Camera::OnDestroy() {
  // Erasing keeps the order of the rest, so when the main camera goes, the next oldest takes over.
  std::erase(scene().GetSystem<CameraList>().cameras, this);
}

// At 9:16, a 1920x1080 screen gives a view 607.5 wide starting at x 656.25; 1080x2400 gives one
// 1920 high starting at y 240.
PixelRect Camera::Viewport(float aspect, int screenWidth, int screenHeight) {
  float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
  if (w <= 0 || h <= 0 || aspect <= 0) return {};
  if (w / h > aspect) {
    float vw = h * aspect;  // screen wider than the view: bars left and right
    return {(w - vw) * 0.5f, 0, vw, h};
  }
  float vh = w / aspect;  // taller: bars above and below
  return {0, (h - vh) * 0.5f, w, vh};
}

float Camera::PixelsPerUnit(int screenWidth, int screenHeight) const {
  return Viewport(screenWidth, screenHeight).height / (2 * orthographicSize);
}

Vec3 Camera::ScreenToWorld(Vec2 screen, int screenWidth, int screenHeight) const {
  return ScreenToWorld(screen, object().position(), orthographicSize, aspect, screenWidth,
                       screenHeight);
}

Vec2 Camera::WorldToScreen(Vec3 world, int screenWidth, int screenHeight) const {
  return WorldToScreen(world, object().position(), orthographicSize, aspect, screenWidth,
                       screenHeight);
}

// On 1080x1920 with a half height of 16/3, the scale is 180 pixels a unit, so x 720 lies one unit
// right of the camera. Points on the bars aren't clamped.
Vec3 Camera::ScreenToWorld(Vec2 screen, Vec3 c, float orthographicSize, float aspect,
                           int screenWidth, int screenHeight) {
  PixelRect vp = Viewport(aspect, screenWidth, screenHeight);
  float ppu = vp.height / (2 * orthographicSize);
  // An empty viewport has scale 0; this avoids dividing by it and returns the world origin.
  if (ppu <= 0) return {};
  return {c.x + (screen.x - (vp.x + vp.width * 0.5f)) / ppu,
          c.y + (screen.y - (vp.y + vp.height * 0.5f)) / ppu, 0};
}

// Multiplies by the scale, so an empty viewport needs no guard here. The world z is ignored.
Vec2 Camera::WorldToScreen(Vec3 world, Vec3 c, float orthographicSize, float aspect,
                           int screenWidth, int screenHeight) {
  PixelRect vp = Viewport(aspect, screenWidth, screenHeight);
  float ppu = vp.height / (2 * orthographicSize);
  return {vp.x + vp.width * 0.5f + (world.x - c.x) * ppu,
          vp.y + vp.height * 0.5f + (world.y - c.y) * ppu};
}

}  // namespace kubrelo
