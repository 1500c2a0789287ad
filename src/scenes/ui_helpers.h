// Small builders for the scenes' UI, so that a layout reads as a list of elements: an element
// hangs from an anchor of its parent at an offset, with a size, all in reference pixels of the
// 1080 x 1920 canvas.
#pragma once

#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/render/draw_list.h"
#include "scenes/palette.h"

namespace kubrelo {

class Button;
class Image;
class Text;
class Canvas;

namespace ui {

/// Where an element hangs: the anchor point of the parent (0..1 from the bottom left) and the
/// element's own pivot, which the offset places.
struct Place {
  Vec2 anchor{0.5f, 0.5f};
  Vec2 offset;
  Vec2 size{100, 100};
  Vec2 pivot{0.5f, 0.5f};
};

// Common anchors.
inline constexpr Vec2 kTopLeft{0, 1}, kTop{0.5f, 1}, kTopRight{1, 1};
inline constexpr Vec2 kLeft{0, 0.5f}, kCenter{0.5f, 0.5f}, kRight{1, 0.5f};
inline constexpr Vec2 kBottomLeft{0, 0}, kBottom{0.5f, 0}, kBottomRight{1, 0};

/// The game scene's names for the palette's colours (scenes/palette.h).
inline constexpr Color kWhite = palette::kWhite;
inline constexpr Color kInk = palette::kInk;
inline constexpr Color kGold = palette::kGold;
inline constexpr Color kDim = palette::kCaption;
inline constexpr Color kPanelTitle = palette::kPanelTitle;
inline constexpr Color kButtonInk = palette::kButtonInk;
/// The ink of words on a button picture: dark on the bright green and orange faces, white on
/// the deep blue and grey ones.
Color ButtonLabelColor(const std::string& picture);

/// A screen-space canvas at the root of the scene.
Object& MakeCanvas(Scene& scene, const std::string& name, int sortingOrder = 0);
/// An empty element.
Object& Element(Scene& scene, Object& parent, const std::string& name, const Place& place);
/// An element stretched over its parent, inset by margins.
Object& Fill(Scene& scene, Object& parent, const std::string& name, float inset = 0);
Image& MakeImage(Scene& scene, Object& parent, const std::string& name, const Place& place,
                 const std::string& picture, Color color = kWhite, bool sliced = false);
Text& MakeText(Scene& scene, Object& parent, const std::string& name, const Place& place,
               const std::string& text, float fontSize, Color color = kWhite,
               TextAnchor alignment = TextAnchor::MiddleCenter, bool bold = false);
/// A button with a picture; the label is a child named name + "Label" when text is given.
Button& MakeButton(Scene& scene, Object& parent, const std::string& name, const Place& place,
                   const std::string& picture, const std::string& text, float fontSize,
                   std::function<void()> onClick);

/// The banner that says why progress is not being saved (SaveProblemNotice), on a canvas of
/// its own above everything else; hidden while saves work.
void MakeSaveProblemNotice(Scene& scene);

}  // namespace ui
}  // namespace kubrelo
