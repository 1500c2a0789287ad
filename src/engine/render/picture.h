// Pictures: the images that sprites, UI images, lines and particles show. A picture is either
// made from pixels in memory (generated art, the fallbacks) or backed by a PNG file that is only
// decoded when something first draws it, so a headless run that never draws never decodes one.
//
// Pictures are shared assets: Resources holds them by path ("Icon/C_icon_3") and components keep
// shared_ptrs. A missing picture never stops anything: LoadPicture gives the plain white square.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace kubrelo {

class Resources;

/// Edges of a nine-slice picture in pixels: the part of each side that keeps its size when the
/// picture is stretched.
struct PictureBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool empty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
};

class Picture {
 public:
  /// A picture from RGBA pixels, 4 bytes each, rows from the top.
  static std::shared_ptr<Picture> FromPixels(std::string name, int width, int height,
                                             std::vector<uint8_t> rgba);
  /// A picture backed by an image file of a known size, decoded when first drawn.
  static std::shared_ptr<Picture> FromFile(std::string name, std::string file, int width,
                                           int height);
  /// The plain white square shown wherever a picture is missing (shared, never changes).
  static const std::shared_ptr<Picture>& White();
  /// A soft round dot, white with a smooth edge: the default look of particles.
  static const std::shared_ptr<Picture>& SoftDot();

  /// Unique for the process: renderers cache their textures by it.
  uint64_t id() const { return id_; }
  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  /// The backing file, or "" for a picture made from pixels.
  const std::string& file() const { return file_; }
  /// The pixels of a picture made from pixels (empty for a file picture).
  const std::vector<uint8_t>& pixels() const { return pixels_; }

  /// How many pixels make one world unit when a sprite shows the picture at its natural size.
  float pixelsPerUnit = 100;
  /// The point of the picture that sits on the sprite's position (0..1, from the bottom left).
  Vec2 pivot{0.5f, 0.5f};
  PictureBorder border;

  /// The natural size of a sprite showing this picture, in world units.
  Vec2 WorldSize() const { return {width_ / pixelsPerUnit, height_ / pixelsPerUnit}; }

 private:
  Picture() = default;
  uint64_t id_ = 0;
  std::string name_, file_;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
};

using PicturePtr = std::shared_ptr<Picture>;

/// The picture registered at that resource path, or the white fallback when there is none.
PicturePtr LoadPicture(const Resources& resources, std::string_view path);

}  // namespace kubrelo
