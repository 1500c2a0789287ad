// The library work of one game frame and nothing else: Box2D stepping the same bodies (the
// walls and blocks as fixed boxes, the balls as bullet circles), and SDL's software renderer
// drawing the same items with textures made beforehand at their drawn size, tint and turn, so
// that each item costs one plain blit (or one geometry call for a mesh). This is the floor the
// game's own frame is measured against. BareRasterPainter does the same with the game's own raster
// routines on one thread, the floor of the one-thread game frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"

struct SDL_Surface;
struct SDL_Renderer;
class b2World;
class b2Body;

namespace kubrelo::bench {

/// A ball as both frames start it: position and velocity in world units.
struct BallStart {
  Vec2 position, velocity;
};

/// A fixed box: centre, full size and turn (degrees).
struct BoxShape {
  Vec2 center, size;
  float rotation = 0;
};

class BareWorld {
 public:
  BareWorld(const std::vector<BoxShape>& boxes, float ballRadius, float bounciness, float friction);
  ~BareWorld();
  void Place(const std::vector<BallStart>& balls);
  /// Advances one 1/60 s frame: the 0.02 s steps that fall due in it, like the game's schedule.
  void Frame();
  int bodyCount() const;

 private:
  std::unique_ptr<b2World> world_;
  std::vector<b2Body*> balls_;
  float radius_, bounciness_, friction_;
  double time_ = 0;
  long steps_ = 0;
};

class BarePainter {
 public:
  /// Prepares every item of the lists (outside the measured frame).
  BarePainter(const std::vector<DrawList>& lists, int width, int height);
  ~BarePainter();
  /// Clears the surface and draws the items of list i back to front.
  void Paint(size_t i);

 private:
  struct Blit;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::vector<std::vector<Blit>> frames_;
  std::vector<Color> backgrounds_;
  struct Textures;
  std::unique_ptr<Textures> textures_;
};

/// The same items drawn with the game's raster routines on one thread, each prepared beforehand
/// at its drawn size, tint and turn: one blend of ready pixels an item (or its mesh's shapes).
class BareRasterPainter {
 public:
  BareRasterPainter(const std::vector<DrawList>& lists, int width, int height);
  ~BareRasterPainter();
  /// Clears the pixels and draws the items of list i back to front.
  void Paint(size_t i);

 private:
  struct Frame;
  struct Store;
  int width_, height_;
  std::vector<uint32_t> pixels_;
  std::vector<Frame> frames_;
  std::unique_ptr<Store> store_;
};

}  // namespace kubrelo::bench
