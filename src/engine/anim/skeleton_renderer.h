// SkeletonRenderer: draws the posed parts of the SkeletonAnimation on its object, in the rig's
// part order, each picture on the four world corners of its part, tinted by the part's tint
// times the renderer's colour.
#pragma once

#include <vector>

#include "engine/render/picture.h"
#include "engine/render/renderer.h"

namespace kubrelo {

class SkeletonRenderer : public Renderer {
 public:
  Color color;
  void Draw(DrawList& list, const DrawContext& context) const override;

 private:
  // The parts' pictures, looked up once per rig rather than every frame.
  mutable const void* cachedRig_ = nullptr;
  mutable std::vector<PicturePtr> pictures_;
};

}  // namespace kubrelo
