// The main camera: orthographic, portrait. The game is laid out for a 9:16 view whose height
// is 2 * orthographicSize world units; on a screen of any other shape the view is letterboxed
// (centred, bars on the long side), so world units keep their shape at every window size.
//
// Screen positions are pixels with the origin at the bottom left and y up (see input.h).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"

namespace kubrelo {

/// The size of the surface the game is drawn into, in pixels (the window's drawable, or the
/// headless surface). Installed on the runtime by the front end.
struct Screen {
  int width = 1080;
  int height = 1920;
};

/// A rectangle in screen pixels (origin bottom left).
struct PixelRect {
  float x = 0, y = 0, width = 0, height = 0;
};

class Camera : public Component {
 public:
  /// Half the view's height in world units.
  float orthographicSize = 16.0f / 3.0f;
  /// Width over height of the view (9:16 portrait).
  float aspect = 9.0f / 16.0f;
  Color backgroundColor{0.06f, 0.07f, 0.12f, 1};

  /// The main camera of the scene, or null.
  static Camera* Main(const Scene& scene);

  /// The letterboxed viewport inside a screen of that size.
  PixelRect Viewport(int screenWidth, int screenHeight) const {
    return Viewport(aspect, screenWidth, screenHeight);
  }
  static PixelRect Viewport(float aspect, int screenWidth, int screenHeight);
  Vec3 ScreenToWorld(Vec2 screen, int screenWidth, int screenHeight) const;
  Vec2 WorldToScreen(Vec3 world, int screenWidth, int screenHeight) const;
  /// Pixels per world unit on that screen.
  float PixelsPerUnit(int screenWidth, int screenHeight) const;

  /// The same mappings for a camera given by its parameters (used where no camera object exists).
  static Vec3 ScreenToWorld(Vec2 screen, Vec3 cameraPosition, float orthographicSize, float aspect,
                            int screenWidth, int screenHeight);
  static Vec2 WorldToScreen(Vec3 world, Vec3 cameraPosition, float orthographicSize, float aspect,
                            int screenWidth, int screenHeight);

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace kubrelo
