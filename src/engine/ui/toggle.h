// Toggle: an on/off control with change handlers, shown by its checkmark graphic. Toggles that
// share a ToggleGroup have exactly one on (unless the group allows none): switching one on
// switches the others off, a click on the one that is on leaves it on, and the one that is on
// cannot be switched off directly.
#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace kubrelo {

class ToggleGroup;

class Toggle : public Selectable {
 public:
  UiEvent<bool> onValueChanged;
  /// The checkmark: drawn while the toggle is on.
  Ref<Graphic> graphic;

  bool isOn() const { return isOn_; }
  /// Changes the state; handlers run when it changes (after those of toggles the group switched
  /// off). Switching off the group's only toggle that is on is refused.
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  ToggleGroup* group() const { return group_.get(); }
  /// Joins a group (null: leaves it). A toggle that is on turns the group's others off, quietly.
  void SetGroup(ToggleGroup* group);

  std::string_view TypeName() const override { return "Toggle"; }
  /// In a group that needs one on: switches on. Otherwise flips.
  void OnPointerClick() override;
  void Awake() override;
  void Start() override { ShowState(); }
  void OnDestroy() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowState() const;
  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

class ToggleGroup : public Component {
 public:
  /// Lets every toggle of the group be off.
  bool allowSwitchOff = false;

  const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }
  bool AnyTogglesOn() const;
  /// The first toggle that is on, in the order they joined, or null.
  Toggle* FirstActiveToggle() const;

  /// Makes the state valid before the first frame: one toggle on (the first that joined when
  /// none is) unless switching off is allowed, and never more than one. Handlers do not run.
  void Start() override;
  void OnDestroy() override;

 private:
  friend class Toggle;
  void Join(Toggle& t);
  void Leave(Toggle& t);
  /// t has come on: every other one goes off.
  void NotifyToggleOn(Toggle& t, bool notify);
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace kubrelo
