// LineRenderer: a band through a list of points (the aim guide, the drag line), with a width
// that runs from start to end, a colour gradient and a material whose texture repeats along the
// band and can scroll: adding to material.mainTextureOffset.x moves the pattern along the line.
#pragma once

#include <vector>

#include "engine/render/picture.h"
#include "engine/render/renderer.h"

namespace kubrelo {

/// How the texture's u runs along a line.
enum class LineTextureMode : uint8_t {
  Stretch,  // once over the whole line (times the texture scale)
  Tile,     // once per world unit of length (times the texture scale)
};

/// What a line (or a trail) is drawn with: a texture, its offset and scale, and a tint.
struct Material {
  PicturePtr mainTexture;  // null: plain colour
  Vec2 mainTextureOffset;
  Vec2 mainTextureScale{1, 1};
  Color color;
};

class LineRenderer : public Renderer {
 public:
  Material material;
  float startWidth = 0.1f, endWidth = 0.1f;  // world units
  Color startColor, endColor;
  /// Points in world space; otherwise in the object's local space.
  bool useWorldSpace = true;
  LineTextureMode textureMode = LineTextureMode::Stretch;

  int positionCount() const { return static_cast<int>(positions_.size()); }
  /// Changes the number of points: new ones are at the origin, the others keep their places.
  void SetPositionCount(int count);
  /// Sets point i; out-of-range indices are ignored.
  void SetPosition(int index, Vec3 position);
  /// Point i, or the origin when out of range.
  Vec3 GetPosition(int index) const;
  void SetPositions(std::vector<Vec3> positions) { positions_ = std::move(positions); }
  const std::vector<Vec3>& positions() const { return positions_; }

  /// The texture's u at each point (the offset and scale applied), as drawing uses it.
  std::vector<float> TextureCoordinates() const;
  void Draw(DrawList& list, const DrawContext& context) const override;
  bool DrawsSideBySide() const override { return true; }

 private:
  std::vector<Vec3> WorldPoints() const;
  std::vector<Vec3> positions_;
};

}  // namespace kubrelo
