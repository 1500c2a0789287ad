/*
 * Builds UI objects directly from engine components. Images, texts and buttons start in Element,
 * which creates the child object and places its rectangle, and then add and set up their own
 * component. MakeButton also uses Fill to stretch its label over the face. The returned references
 * point to objects created in the scene, so a caller can adjust them further but does not own
 * them.
 */
#include "scenes/ui_helpers.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/render/picture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "scenes/save_problem_banner.h"

namespace kubrelo::ui {

Color ButtonLabelColor(const std::string& picture) {
  return picture == "UI/Button_Green" || picture == "UI/Button_Orange" ? kButtonInk : kWhite;
}

Object& MakeCanvas(Scene& scene, const std::string& name, int sortingOrder) {
  Object& canvas = scene.CreateObject(name);
  canvas.AddComponent<Canvas>().sortingOrder = sortingOrder;
  UiRect(canvas);
  return canvas;
}

// The offset places the pivot. With the anchor at kTop, offset {0, -50}, size {200, 100} and the
// default pivot, the element reaches from the parent's top edge to 100 below it.
Object& Element(Scene& scene, Object& parent, const std::string& name, const Place& place) {
  Object& o = scene.CreateObject(name, &parent);
  RectTransform& r = UiRect(o);
  r.SetAnchor(place.anchor);
  r.pivot = place.pivot;
  r.sizeDelta = place.size;
  r.SetAnchoredPosition(place.offset);
  return o;
}

Object& Fill(Scene& scene, Object& parent, const std::string& name, float inset) {
  Object& o = scene.CreateObject(name, &parent);
  // The same margin on the four sides: inset 8 in a 300 x 100 parent leaves 284 x 84.
  UiRect(o).Stretch(inset, inset, inset, inset);
  return o;
}

Image& MakeImage(Scene& scene, Object& parent, const std::string& name, const Place& place,
                 const std::string& picture, Color color, bool sliced) {
  Object& o = Element(scene, parent, name, place);
  Image& image = o.AddComponent<Image>();
  image.sprite = LoadPicture(scene.runtime().resources(), picture);
  image.color = color;
  if (sliced) image.type = ImageType::Sliced;
  // Keeps a decorative image from taking presses meant for a control beneath it. MakeButton
  // creates its own Image and leaves this flag alone.
  image.raycastTarget = false;
  return image;
}

Text& MakeText(Scene& scene, Object& parent, const std::string& name, const Place& place,
               const std::string& text, float fontSize, Color color, TextAnchor alignment, bool bold) {
  Object& o = Element(scene, parent, name, place);
  Text& t = o.AddComponent<Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.color = color;
  t.alignment = alignment;
  t.wrap = false;
  if (bold) t.fontStyle = FontStyle::Bold;
  return t;
}

Button& MakeButton(Scene& scene, Object& parent, const std::string& name, const Place& place,
                   const std::string& picture, const std::string& text, float fontSize,
                   std::function<void()> onClick) {
  Object& o = Element(scene, parent, name, place);
  Image& image = o.AddComponent<Image>();
  image.sprite = LoadPicture(scene.runtime().resources(), picture);
  image.type = ImageType::Sliced;
  Button& button = o.AddComponent<Button>();
  // An empty std::function throws when called, so it is not added as a listener.
  if (onClick) button.onClick.AddListener(std::move(onClick));
  if (!text.empty()) {
    Object& label = Fill(scene, o, name + "Label", 8);
    Text& t = label.AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.alignment = TextAnchor::MiddleCenter;
    t.fontStyle = FontStyle::Bold;
    t.wrap = false;
    t.color = ButtonLabelColor(picture);
  }
  return button;
}

void MakeSaveProblemNotice(Scene& scene) {
  BuildSaveProblemBanner(scene);
}

}  // namespace kubrelo::ui
