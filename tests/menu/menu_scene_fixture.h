// The real "App_Scene" on a headless runtime: a temporary data directory, a scripted UTC clock,
// the recording browser, the game's settings file, the notification queue on game time, and one
// picture per skin icon so that tests can tell the icons apart. Controls are pressed by name,
// as the headless input script presses them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/state_dump.h"
#include "engine/input/input.h"
#include "engine/platform/browser.h"
#include "engine/platform/clock.h"
#include "engine/platform/desktop_notifications.h"
#include "engine/platform/settings.h"
#include "engine/platform/storage.h"
#include "engine/platform/temp_directory.h"
#include "engine/render/camera.h"
#include "engine/render/picture.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/widget_scripting.h"
#include "menu/menu_manager.h"
#include "menu/save_codec.h"
#include "profile_access.h"
#include "scenes/app_scene.h"

namespace kubrelo {

// Runs the menu scene without a window and gives tests short helpers to drive and inspect it.
// SetUp installs the services before any scene is registered, and the runtime owns them while the
// fixture keeps plain pointers for later checks. A test normally calls StartMenu first, then Click
// or SetValue, which each run one frame so that the effects can settle, and then reads widgets,
// the saved record or the notifications. The Profile is static state shared by the whole process,
// so it is cleared before and after each test.
class MenuSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProfileAccess::Clear();
    rt.log().SetEchoToStderr(false);
    Input& input = rt.Install(std::make_unique<Input>());
    rt.AddRuntimeSystem(&input);
    rt.Install(std::make_unique<Screen>());
    dump = &rt.Install(std::make_unique<StateDump>());
    storage = &rt.Install(std::make_unique<Storage>(dir.path()));
    auto utc = std::make_unique<ScriptedUtcClock>(*UtcTime::Parse("2026-12-23T08:00:00Z"),
                                                  [this] { return rt.time().time; });
    // The pointer is taken before the move because ownership then passes to the runtime; the
    // clock's lambda reads game time, so running frames also moves UTC on.
    clock = utc.get();
    rt.Install<UtcClock>(std::move(utc));
    auto recording = std::make_unique<RecordingBrowser>();
    browser = recording.get();
    rt.Install<Browser>(std::move(recording));
    Result<Settings> settings =
        Settings::Load(std::string(KUBRELO_SOURCE_ROOT) + "/data/settings.json");
    // A fatal failure here leaves SetUp early, and gtest then skips the test body.
    ASSERT_TRUE(settings) << settings.error();
    rt.Install(std::make_unique<Settings>(*settings));
    notifications = &InstallNotifications(rt, /*headless=*/true);
    // Every icon has the same white pixel, so tests compare picture pointers, as with Preview()
    // and Icon().
    for (int n = 1; n <= MenuManager::kSkinCount; ++n) {
      std::string path = SkinIconPath(n);
      rt.resources().Add<Picture>(path, Picture::FromPixels(path, 1, 1, {255, 255, 255, 255}));
    }
    RegisterAppScene(rt);
    // Stands in for the game scene, so a menu action that loads "MainScene" finds a small scene to
    // enter.
    rt.RegisterScene("MainScene", [](Scene& scene) { scene.CreateObject("GameStandIn"); });
  }

  void TearDown() override { ProfileAccess::Clear(); }

  // A fixed step of 1/60 keeps timing independent of the machine.
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) rt.RunFrame(1.0f / 60, 1.0f / 60);
  }

  /// Sets the UTC clock and loads the menu; two frames let a first run's reload happen.
  void StartMenu(const std::string& utc) {
    // The clock must be set before the load, since start-up code may already read the day.
    clock->Set(*UtcTime::Parse(utc));
    rt.LoadScene("App_Scene");
    Frames(2);
  }

  // FAIL returns from this helper alone: after a failed press no frame runs, but the calling test
  // goes on.
  void Click(const std::string& name) {
    if (Result<void> pressed = PressWidget(*rt.activeScene(), name); !pressed)
      FAIL() << pressed.error();
    Frames();
  }
  void SetValue(const std::string& name, const std::string& value) {
    if (Result<void> set = SetWidget(*rt.activeScene(), name, value); !set) FAIL() << set.error();
    Frames();
  }

  // Throws after recording the failure because a reference cannot be null.
  Object& Obj(const std::string& name) {
    Object* o = rt.activeScene()->Find(name);
    EXPECT_NE(o, nullptr) << name;
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
  bool Shown(const std::string& name) { return Obj(name).activeInHierarchy(); }
  // The reference points into the live component, so copy the text before a frame that may reload
  // the scene.
  const std::string& TextOf(const std::string& name) {
    return Obj(name).GetComponent<Text>()->text;
  }
  bool Interactable(const std::string& name) {
    return Obj(name).GetComponent<Selectable>()->interactable;
  }
  bool IsOn(const std::string& name) { return Obj(name).GetComponent<Toggle>()->isOn(); }

  // Looked up on each call, because a reload builds a new MenuManager.
  MenuManager& Menu() { return *Obj("MenuManager").GetComponent<MenuManager>(); }
  /// The picture the skin preview shows.
  const Picture* Preview() { return Obj("SkinPreview").GetComponent<Image>()->sprite.get(); }
  const Picture* Icon(int skin) { return rt.resources().Load<Picture>(SkinIconPath(skin)).get(); }

  /// The record in the save file now.
  Save SavedRecord() {
    // Failures here are not fatal, so a missing or refused file still returns a record, with the
    // test marked as failed.
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(storage->Read(Profile::kSaveFileName, kMaxSaveFileBytes, &bytes).ok());
    Save record;
    std::string error;
    EXPECT_TRUE(DecodeSave(bytes, &record, &error)) << error;
    return record;
  }

  std::vector<ScheduledNotifications::State> NotificationStates() const {
    std::vector<ScheduledNotifications::State> states;
    for (const auto& e : notifications->entries()) states.push_back(e.state);
    return states;
  }

  // Declared before the runtime so that it is destroyed after it; the directory outlives the
  // Storage that uses it.
  TempDirectory dir{"kubrelo-menu"};
  Runtime rt;
  StateDump* dump = nullptr;
  Storage* storage = nullptr;
  ScriptedUtcClock* clock = nullptr;
  RecordingBrowser* browser = nullptr;
  ScheduledNotifications* notifications = nullptr;
};

}  // namespace kubrelo
