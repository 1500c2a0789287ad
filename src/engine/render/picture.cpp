/*
 * Builds pictures through two factories, one keeping pixels in memory and one keeping only a file
 * path and a size; both take the next number from a shared atomic counter as the id. The two
 * built-in pictures are function-local statics, made on the first call and shared afterwards.
 * Loading by path falls back to the white one, so callers need no branch for a path with nothing
 * registered.
 */
#include "engine/render/picture.h"

#include <atomic>
#include <cmath>

#include "engine/core/resources.h"

namespace kubrelo {

namespace {
uint64_t NextPictureId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}
}  // namespace

PicturePtr Picture::FromPixels(std::string name, int width, int height, std::vector<uint8_t> rgba) {
  auto p = std::shared_ptr<Picture>(new Picture());
  p->id_ = NextPictureId();
  p->name_ = std::move(name);
  p->width_ = width;
  p->height_ = height;
  // Pads short input with 255 and cuts long input, so the buffer holds exactly four bytes per
  // pixel whatever the caller passed.
  rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
  p->pixels_ = std::move(rgba);
  return p;
}

PicturePtr Picture::FromFile(std::string name, std::string file, int width, int height) {
  auto p = std::shared_ptr<Picture>(new Picture());
  p->id_ = NextPictureId();
  p->name_ = std::move(name);
  p->file_ = std::move(file);
  p->width_ = width;
  p->height_ = height;
  return p;
}

const PicturePtr& Picture::White() {
  // 4 x 4 rather than 1 x 1 so that linear filtering at the edges stays white.
  static const PicturePtr white = [] {
    PicturePtr p = FromPixels("White", 4, 4, std::vector<uint8_t>(4 * 4 * 4, 255));
    p->pixelsPerUnit = 4;  // a one-unit square at its natural size
    return p;
  }();
  return white;
}

const PicturePtr& Picture::SoftDot() {
  static const PicturePtr dot = [] {
    constexpr int kSize = 32;
    std::vector<uint8_t> px(kSize * kSize * 4, 255);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
        float d = std::sqrt(dx * dx + dy * dy);
        // Fully opaque up to d = 0.6, half at 0.8, and clamped to 0 from 1.0 outwards, which
        // clears the corners.
        float a = std::clamp((1.0f - d) * 2.5f, 0.0f, 1.0f);  // solid core, soft rim
        px[static_cast<size_t>(y * kSize + x) * 4 + 3] = static_cast<uint8_t>(a * 255 + 0.5f);
      }
    }
    PicturePtr p = FromPixels("SoftDot", kSize, kSize, std::move(px));
    p->pixelsPerUnit = kSize;
    return p;
  }();
  return dot;
}

PicturePtr LoadPicture(const Resources& resources, std::string_view path) {
  if (PicturePtr p = resources.Load<Picture>(path)) return p;
  return Picture::White();
}

}  // namespace kubrelo
