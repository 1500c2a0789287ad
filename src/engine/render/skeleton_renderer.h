// Drawing skeletal animations (a ball's body, glow and pattern): every part with a picture is a
// picture on the four corners the pose gives it, tinted by its draw tint, blended over what is
// behind or, for an additive part (a glow), added to it, in the skeleton's part order.
//
// Every active SkeletonAnimation is drawn. A SkeletonRenderer on the same object gives it a
// sorting layer and order and a tint; without one it draws in "Default" at order 0.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/picture.h"
#include "engine/render/renderer.h"

namespace kubrelo {

class SkeletonAnimation;
struct SkeletonData;

class SkeletonRenderer : public Renderer {
 public:
  /// Multiplies every part's tint.
  Color color;

  void Draw(DrawList& list, const DrawContext& context) const override;
  /// Once the pictures of the skeleton shown are looked up (its first drawing), Draw reads only.
  bool DrawsSideBySide() const override;
  /// Draw and DrawsSideBySide for the object's first animation (null: none) found already: the
  /// draw list meets it as it goes through the object's components.
  void DrawAnimation(const SkeletonAnimation* animation, DrawList& list,
                     const DrawContext& context) const;
  bool DrawsSideBySideWith(const SkeletonAnimation* animation) const;

 private:
  /// The parts' pictures of the skeleton data, looked up when it changes.
  const std::vector<PicturePtr>& PicturesOf(const SkeletonData* data) const;

  // The parts' pictures, looked up once for each skeleton the animation shows.
  mutable const SkeletonData* picturesOf_ = nullptr;
  mutable std::vector<PicturePtr> pictures_;
};

/// Adds the items of an animation's posed parts with that key and tint; pictures, when given,
/// are the parts' pictures in order (looked up by resource path otherwise).
void DrawSkeleton(const SkeletonAnimation& animation, DrawList& list, const DrawContext& context,
                  DrawKey key, Color tint, const std::vector<PicturePtr>* pictures = nullptr);

}  // namespace kubrelo
