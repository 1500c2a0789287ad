/*
 * Builds widget objects from the definition structs. Apart from the canvas, which is a scene root,
 * a widget starts as a child of the given parent that gets its place through ApplyPlace, then its
 * components, then its inner parts. Composite widgets reuse CreateImage, CreateText and AddFace,
 * so pictures, tints and labels are set up in one way. The order of creation decides the child
 * indices, so moving a call changes the layout that other code counts on. No state is kept between
 * calls.
 */
#include "engine/ui/widget_factory.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace kubrelo {

namespace {

// The place is applied before any component is added, so the object has its RectTransform by the
// time a factory puts an Image, Text or control on it.
Object& CreateChild(Object& parent, const std::string& name, const Place& place) {
  Object& o = parent.scene().CreateObject(name, &parent);
  ApplyPlace(o, place);
  return o;
}

// What every image-like face shares: the picture (by path or given), its tint and its type.
Image& AddFace(Object& o, const std::string& picture, const PicturePtr& sprite, Color color,
               const std::optional<ImageType>& type) {
  Image& image = o.AddComponent<Image>();
  // A given sprite wins, and a path beside it is then not loaded. With neither, the image is left
  // without a picture.
  if (sprite) {
    image.sprite = sprite;
  } else if (!picture.empty()) {
    image.sprite = LoadPicture(o.scene().runtime().resources(), picture);
  }
  image.color = color;
  // A type in the definition wins even over a picture with a border. The null check covers a face
  // with no picture, which keeps the component's own default type.
  if (type) {
    image.type = *type;
  } else if (image.sprite && !image.sprite->border.empty()) {
    image.type = ImageType::Sliced;
  }
  return image;
}

// Returns a reference to one of its arguments. Callers pass a temporary such as def.name + "Label"
// as the fallback, so the result must be used or copied within the same full expression.
const std::string& OrDefault(const std::string& name, const std::string& fallback) {
  return name.empty() ? fallback : name;
}

}  // namespace

// Stretching returns early, so anchor, size and offset cannot overwrite it. Otherwise the pivot
// lands on the anchor point plus the offset: pivot and anchor both (1, 1) with offset (0, 0) put
// the element's top right corner on the parent's.
void ApplyPlace(Object& object, const Place& place) {
  RectTransform& r = UiRect(object);
  r.pivot = place.pivot;
  if (place.stretch) {
    const Margins& m = *place.stretch;
    r.Stretch(m.left, m.bottom, m.right, m.top);
    return;
  }
  r.SetAnchor(place.anchor);
  r.sizeDelta = place.size;
  r.SetAnchoredPosition(place.offset);
}

Object& CreateCanvas(Scene& scene, const CanvasDef& def) {
  Object& o = scene.CreateObject(def.name);
  Canvas& canvas = o.AddComponent<Canvas>();
  canvas.sortingOrder = def.sortingOrder;
  canvas.renderMode = def.renderMode;
  canvas.referenceResolution = def.referenceResolution;
  // Called for its effect: it adds the RectTransform that the canvas needs.
  UiRect(o);
  return o;
}

Object& CreateElement(Object& parent, const ElementDef& def) {
  return CreateChild(parent, def.name, def.place);
}

Image& CreateImage(Object& parent, const ImageDef& def) {
  Object& o = CreateChild(parent, def.name, def.place);
  Image& image = AddFace(o, def.picture, def.sprite, def.color, def.type);
  // AddFace leaves these two at the component's defaults for the faces of controls; only a plain
  // image takes them from its definition.
  image.preserveAspect = def.preserveAspect;
  image.raycastTarget = def.raycastTarget;
  return image;
}

Text& CreateText(Object& parent, const TextDef& def) {
  Object& o = CreateChild(parent, def.name, def.place);
  Text& t = o.AddComponent<Text>();
  t.text = def.text;
  t.fontSize = def.fontSize;
  t.color = def.color;
  t.alignment = def.alignment;
  t.fontStyle = def.bold ? FontStyle::Bold : FontStyle::Normal;
  t.wrap = def.wrap;
  t.raycastTarget = def.raycastTarget;
  return t;
}

Button& CreateButton(Object& parent, const ButtonDef& def) {
  Object& o = CreateChild(parent, def.name, def.place);
  const ButtonStyle& s = def.style;
  AddFace(o, s.picture, s.sprite, s.color, s.type);
  Button& button = o.AddComponent<Button>();
  button.interactable = def.interactable;
  // An empty label makes no child at all. A button named "Shop" with a label and no labelName gets
  // a child "ShopLabel", which does not catch the pointer, so a press reaches the face.
  if (!def.label.empty()) {
    CreateText(o, {.name = OrDefault(def.labelName, def.name + "Label"),
                   .place = def.labelPlace,
                   .text = def.label,
                   .fontSize = def.fontSize,
                   .color = s.labelColor,
                   .alignment = TextAnchor::MiddleCenter,
                   .bold = def.labelBold,
                   .wrap = def.labelWrap});
  }
  return button;
}

Button& CreateTextButton(Object& parent, const TextDef& def) {
  Text& label = CreateText(parent, def);
  // Overrides the definition, because this text is the only graphic the button has to catch a
  // press.
  label.raycastTarget = true;
  return label.object().AddComponent<Button>();
}

Toggle& CreateToggle(Object& parent, const ToggleDef& def) {
  Object& o = CreateChild(parent, def.name, def.place);
  AddFace(o, def.picture, def.sprite, def.color, def.type);
  Toggle& toggle = o.AddComponent<Toggle>();
  toggle.interactable = def.interactable;
  // The checkmark is linked before the state is set, and the group is joined last, so the group
  // meets a toggle that already has its starting state.
  toggle.graphic = &CreateImage(o, def.check);
  toggle.SetIsOnWithoutNotify(def.isOn);
  if (def.group) toggle.SetGroup(def.group);
  return toggle;
}

Slider& CreateSlider(Object& parent, const SliderDef& def) {
  Object& o = CreateChild(parent, def.name, def.place);
  AddFace(o, def.picture, def.sprite, def.color, def.type);
  Slider& slider = o.AddComponent<Slider>();
  slider.interactable = def.interactable;
  Object& fillArea =
      CreateChild(o, OrDefault(def.fillAreaName, def.name + "FillArea"), Stretched());
  // Copied because the definition is const and the fill's own place must be replaced by a
  // stretched one.
  ImageDef fillDef = def.fill;
  fillDef.place = Stretched();
  Image& fill = CreateImage(fillArea, fillDef);
  Object& handleArea =
      CreateChild(o, OrDefault(def.handleAreaName, def.name + "HandleArea"), Stretched());
  Image& handle = CreateImage(handleArea, def.handle);
  slider.fillRect = &UiRect(fill.object());
  slider.handleRect = &UiRect(handle.object());
  // The limits and wholeNumbers come before the value, so that a value of 5 in a range of 0 to 10
  // is set against that range and not the slider's initial one.
  slider.minValue = def.minValue;
  slider.maxValue = def.maxValue;
  slider.wholeNumbers = def.wholeNumbers;
  slider.SetValueWithoutNotify(def.value);
  return slider;
}

InputField& CreateInputField(Object& parent, const InputFieldDef& def) {
  Object& o = CreateChild(parent, def.name, def.place);
  AddFace(o, def.picture, def.sprite, def.color, def.type);
  InputField& field = o.AddComponent<InputField>();
  field.interactable = def.interactable;
  field.characterLimit = def.characterLimit;
  field.contentType = def.contentType;
  // The text must be created before the placeholder to be child 0.
  field.textComponent = &CreateText(o, def.text);
  if (def.placeholder) field.placeholder = &CreateText(o, *def.placeholder);
  return field;
}

PanelParts CreatePanel(Object& parent, const PanelDef& def) {
  Object& root = CreateChild(parent, def.name, Stretched());
  Image* dim = nullptr;
  // With no dimName the window becomes child 0 of the root; with one, the dim is child 0 and the
  // window child 1.
  if (def.dimName.empty()) {
    dim = &root.AddComponent<Image>();
    dim->color = def.dim;
  } else {
    dim = &CreateImage(root, {.name = def.dimName, .place = Stretched(), .color = def.dim});
  }
  Image& window = CreateImage(root, def.window);
  root.SetActive(def.active);
  return {root, *dim, window};
}

}  // namespace kubrelo
