// Making UI widgets. Every widget kind has a plain definition struct (its name, its place in its
// parent and what it shows) and one factory call that makes it under a parent object, so that a
// scene's layout reads as a table:
//
//   CreateButton(panel, {.name = "ShopButton", .place = {anchor::kBottom, {0, 400}, {500, 150}},
//                        .style = palette::kOrangeButton, .label = "SHOP", .fontSize = 66});
//
// A field left out keeps the widget's own default (an Image catches presses, a Text wraps and
// aligns to the upper left), so a definition says only what differs. The factories add exactly
// the objects and components that the widgets expect, in a fixed order that the state dump and
// the scenes' child indices rely on; the comment on each says which. Handlers are bound after,
// with Bind (engine/ui/bind.h).
//
// Every field has an initializer, even an empty `{}`, so that a definition may leave out any of
// them without GCC's missing-initializer warning.
#pragma once

#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/picture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace kubrelo {

class Button;
class Object;
class Scene;
class Slider;
class Toggle;
class ToggleGroup;

/// The common anchor points of a parent's rectangle (0..1 from the bottom left).
namespace anchor {
inline constexpr Vec2 kTopLeft{0, 1}, kTop{0.5f, 1}, kTopRight{1, 1};
inline constexpr Vec2 kLeft{0, 0.5f}, kCenter{0.5f, 0.5f}, kRight{1, 0.5f};
inline constexpr Vec2 kBottomLeft{0, 0}, kBottom{0.5f, 0}, kBottomRight{1, 0};
}  // namespace anchor

/// Margins inside a parent's rectangle, in the parent's units.
struct Margins {
  float left = 0, bottom = 0, right = 0, top = 0;
};

/// Where an element hangs in its parent: its pivot placed at an offset from an anchor point of
/// the parent, at a size; or, with stretch set, stretched over the parent inset by the margins
/// (anchor, offset and size are then not used).
struct Place {
  Vec2 anchor{0.5f, 0.5f};
  Vec2 offset{};
  Vec2 size{100, 100};
  Vec2 pivot{0.5f, 0.5f};
  std::optional<Margins> stretch{};
};

/// Stretched over the parent, inset by the same margin on every side.
inline Place Stretched(float inset = 0) {
  return {.stretch = Margins{inset, inset, inset, inset}};
}
inline Place Stretched(Margins margins) {
  return {.stretch = margins};
}

/// Pinned with its pivot on its anchor point: an offset of (0, 0) puts the element in that corner
/// (or edge, or the middle) of its parent.
inline Place PinnedAt(Vec2 anchor, Vec2 offset, Vec2 size) {
  return {.anchor = anchor, .offset = offset, .size = size, .pivot = anchor};
}

/// A screen canvas at the root of a scene.
struct CanvasDef {
  std::string name = "Canvas";
  int sortingOrder = 0;
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
  Vec2 referenceResolution{1080, 1920};
};

/// An empty element that lays out its children.
struct ElementDef {
  std::string name{};
  Place place{};
};

/// An image: a picture (by resource path, or one already made) tinted by a colour; with
/// neither, a plain colour.
struct ImageDef {
  std::string name{};
  Place place{};
  std::string picture{};  // a resource path, loaded when sprite is null
  PicturePtr sprite{};
  Color color{};
  /// Unset: sliced when the picture has a border (a panel, a button face), simple otherwise.
  std::optional<ImageType> type{};
  bool preserveAspect = false;
  bool raycastTarget = true;
};

/// A label.
struct TextDef {
  std::string name{};
  Place place{};
  std::string text{};
  float fontSize = 40;
  Color color{};
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;
  bool wrap = true;
  bool raycastTarget = false;
};

/// A button's face and the ink of its label.
struct ButtonStyle {
  std::string picture{};  // a resource path, loaded when sprite is null
  PicturePtr sprite{};
  Color color{};  // the face's tint (its colour where there is no picture)
  Color labelColor{};
  /// Unset: sliced when the picture has a border.
  std::optional<ImageType> type{};
};

/// A button: its face (an Image) and, when label is not empty, a label child.
struct ButtonDef {
  std::string name{};
  Place place{};
  ButtonStyle style{};
  std::string label{};
  float fontSize = 40;
  std::string labelName{};  // empty: name + "Label"
  Place labelPlace = Stretched(8);
  bool labelBold = true;
  bool labelWrap = false;
  bool interactable = true;
};

/// A toggle: its box (an Image) on the toggle's object and its checkmark, child 0, which shows
/// while it is on.
struct ToggleDef {
  std::string name{};
  Place place{};
  std::string picture{};  // the box: a resource path, loaded when sprite is null
  PicturePtr sprite{};
  Color color{};
  /// Unset: sliced when the picture has a border.
  std::optional<ImageType> type{};
  ImageDef check{};
  bool isOn = false;
  /// The group it joins (after taking isOn), or none.
  ToggleGroup* group = nullptr;
  bool interactable = true;
};

/// A slider: its track (an Image) on the slider's object, then child 0, the fill area with the
/// fill, and child 1, the handle area with the handle.
struct SliderDef {
  std::string name{};
  Place place{};
  std::string picture{};  // the track: a resource path, loaded when sprite is null
  PicturePtr sprite{};
  Color color{};
  /// Unset: sliced when the picture has a border.
  std::optional<ImageType> type{};
  /// The fill; its place is not used: it stretches over the fill area up to the value.
  ImageDef fill{};
  /// The handle; its anchor's x follows the value.
  ImageDef handle{};
  std::string fillAreaName{};    // empty: name + "FillArea"
  std::string handleAreaName{};  // empty: name + "HandleArea"
  float minValue = 0, maxValue = 1;
  float value = 0;
  bool wholeNumbers = false;
  bool interactable = true;
};

/// An input field: its background (an Image) on the field's object, child 0 the text and,
/// when given, child 1 the placeholder.
struct InputFieldDef {
  std::string name{};
  Place place{};
  std::string picture{};  // the background: a resource path, loaded when sprite is null
  PicturePtr sprite{};
  Color color{};
  /// Unset: sliced when the picture has a border.
  std::optional<ImageType> type{};
  TextDef text{};
  std::optional<TextDef> placeholder{};
  int characterLimit = 0;
  InputContentType contentType = InputContentType::Standard;
  bool interactable = true;
};

/// A panel or pop-up: a full-screen root (hidden unless active), its dim, which keeps presses
/// from what lies under it, and its window in the middle.
struct PanelDef {
  std::string name{};
  /// Empty: the dim is the root's own Image. Otherwise the dim is the root's child 0 of that
  /// name, stretched over it.
  std::string dimName{};
  Color dim{0, 0, 0, 0.6f};
  /// The window, a child of the root after the dim.
  ImageDef window{};
  bool active = false;
};

/// What CreatePanel made.
struct PanelParts {
  Object& root;
  Image& dim;
  Image& window;
};

/// A root object with a Canvas and its RectTransform.
Object& CreateCanvas(Scene& scene, const CanvasDef& def);
/// An object with a RectTransform at its place.
Object& CreateElement(Object& parent, const ElementDef& def);
Image& CreateImage(Object& parent, const ImageDef& def);
Text& CreateText(Object& parent, const TextDef& def);
/// An image with a Button on it; the label is child 0.
Button& CreateButton(Object& parent, const ButtonDef& def);
/// A text that is itself a button (a link): it catches presses whatever raycastTarget says.
Button& CreateTextButton(Object& parent, const TextDef& def);
Toggle& CreateToggle(Object& parent, const ToggleDef& def);
Slider& CreateSlider(Object& parent, const SliderDef& def);
InputField& CreateInputField(Object& parent, const InputFieldDef& def);
PanelParts CreatePanel(Object& parent, const PanelDef& def);

/// Gives an object's RectTransform (added when it has none) the place.
void ApplyPlace(Object& object, const Place& place);

}  // namespace kubrelo
