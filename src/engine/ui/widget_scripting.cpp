/*
 * Turns widget names from a script into queued UI actions, and reads widgets back as JSON.
 * PressWidget and SetWidget resolve the name with FindUnique, choose the control by the components
 * on the object, and queue the action on the scene's UiSystem, which applies it at its input
 * phase. Bad names, wrong kinds and unreadable numbers return a failure before anything is queued.
 * DumpWidgets reads the current state directly, so a queued action does not show there until it
 * has been applied.
 */
#include "engine/ui/widget_scripting.h"

#include <charconv>
#include <cmath>
#include <unordered_map>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"

namespace kubrelo {

namespace {

// Counts first, so that a missing name and a shared name get different messages and Find runs only
// when there is exactly one match.
Result<Object*> FindUnique(Scene& scene, const std::string& name) {
  int count = scene.CountNamed(name);
  if (count == 1) return scene.Find(name);
  return Fail(count == 0 ? "no object is named '" + name + "' in scene " + scene.name()
                         : std::to_string(count) + " objects are named '" + name + "' in scene " +
                               scene.name() + ": the name must be unique");
}

// Null when the object has no such component; callers use that as the test for the kind of widget.
template <class T>
T* Control(const Object& o) {
  return o.GetComponent<T>();
}

// A float written in full ("0.5", "-1", "1e-3"); nothing after it but spaces.
bool ParseNumber(const std::string& text, float* value) {
  size_t begin = text.find_first_not_of(' '), end = text.find_last_not_of(' ');
  if (begin == std::string::npos) return false;
  const char* first = text.data() + begin;
  const char* last = text.data() + end + 1;
  // std::from_chars does not accept a leading plus sign, so it is skipped here.
  if (*first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, last, *value);
  // "0.5x" fails because parsing stops before the end, and "inf" or "nan" fail the finite check.
  // The output may already be written in those cases, so callers must look at the result first.
  return ec == std::errc() && ptr == last && std::isfinite(*value);
}

// Six significant digits are what a slider shows; the dump keeps it readable.
double Rounded(float v) {
  char buf[32];
  // Without a precision, to_chars writes the shortest digits that read back as the same float.
  // 0.1f becomes "0.1" and then the double 0.1, where a plain cast would give 0.10000000149. It
  // adds no terminator, hence the string built for strtod.
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::strtod(std::string(buf, ptr).c_str(), nullptr)
                           : static_cast<double>(v);
}

}  // namespace

Result<void> PressWidget(Scene& scene, const std::string& name) {
  Result<Object*> found = FindUnique(scene, name);
  if (!found) return found.failure();
  Object* o = *found;
  Selectable* control = Control<Button>(*o);
  if (!control) control = Control<Toggle>(*o);
  if (!control) {
    if (Control<Slider>(*o) || Control<InputField>(*o))
      return Fail("'" + name + "' is a " +
                  std::string(Control<Slider>(*o) ? "slider" : "input field") +
                  ", not a button or toggle: use set");
    return Fail("'" + name + "' has no button or toggle");
  }
  // Ok means that the press was queued, not that a handler has run.
  scene.GetSystem<UiSystem>().QueuePress(*control);
  return Ok();
}

Result<void> SetWidget(Scene& scene, const std::string& name, const std::string& value) {
  Result<Object*> found = FindUnique(scene, name);
  if (!found) return found.failure();
  Object* o = *found;
  if (auto* slider = Control<Slider>(*o)) {
    float v = 0;
    if (!ParseNumber(value, &v))
      return Fail("'" + name + "' is a slider and '" + value + "' is not a number");
    scene.GetSystem<UiSystem>().QueueSetValue(*slider, v);
    return Ok();
  }
  if (auto* field = Control<InputField>(*o)) {
    // The text is taken as it is, so an empty value or one of spaces is passed on unchanged.
    scene.GetSystem<UiSystem>().QueueSetText(*field, value);
    return Ok();
  }
  return Fail("'" + name + "' has no slider or input field" +
              std::string(Control<Button>(*o) || Control<Toggle>(*o) ? ": use click" : ""));
}

nlohmann::json DumpWidgets(const Scene& scene) {
  std::unordered_map<std::string, int> names;
  // Counts objects of every kind, so a widget that shares its name with a plain object is left out
  // of the dump too.
  scene.ForEachObject([&](Object& o) { ++names[o.name()]; });
  nlohmann::json out = nlohmann::json::object();
  scene.ForEachObject([&](Object& o) {
    if (names[o.name()] != 1) return;
    nlohmann::json w;
    auto common = [&](const Selectable& s) {
      w["type"] = std::string(s.TypeName());
      w["active"] = o.activeInHierarchy();
      w["interactable"] = s.interactable;
    };
    // Controls are tested before Text, so a text that is itself a button is reported as a Button.
    if (auto* field = Control<InputField>(o)) {
      common(*field);
      w["text"] = field->text();
    } else if (auto* slider = Control<Slider>(o)) {
      common(*slider);
      w["value"] = Rounded(slider->value());
    } else if (auto* toggle = Control<Toggle>(o)) {
      common(*toggle);
      w["isOn"] = toggle->isOn();
    } else if (auto* button = Control<Button>(o)) {
      common(*button);
      if (auto* label = o.GetComponentInChildren<Text>(true)) w["text"] = label->text;
    } else if (auto* text = Control<Text>(o)) {
      w["type"] = "Text";
      w["active"] = o.activeInHierarchy();
      w["text"] = text->text;
    } else {
      // Leaves before the entry is stored, so objects without a widget do not appear.
      return;
    }
    out[o.name()] = std::move(w);
  });
  return out;
}

}  // namespace kubrelo
