// The menu scene, "App_Scene": the camera, the menu's controller, the canvas with its panels
// (scenes/menu/, one file each, built in the order of their layers), the ads, the music and the
// state dump's view of the menu.
#include "scenes/app_scene.h"

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/state_dump.h"
#include "engine/platform/browser.h"
#include "engine/platform/desktop_notifications.h"
#include "engine/render/camera.h"
#include "engine/render/picture.h"
#include "engine/ui/widget_factory.h"
#include "feedback/toast.h"
#include "menu/equipped_skin_look.h"
#include "menu/menu_manager.h"
#include "menu/shop_tab_look.h"
#include "menu/shown_with.h"
#include "scenes/menu/menu_panels.h"
#include "scenes/save_problem_banner.h"
#include "scenes/services_parts.h"
#include "services/ad_banner.h"

namespace kubrelo {

namespace {

void BuildAppScene(Scene& scene) {
  Resources& resources = scene.runtime().resources();
  Object& camera = scene.CreateObject("Main Camera");
  camera.AddComponent<Camera>();
  camera.SetPosition({0, 0, -10});

  Object& managerObject = scene.CreateObject("MenuManager");
  MenuManager& mm = managerObject.AddComponent<MenuManager>();
  mm.tempSprite = LoadPicture(resources, "UI/Black_Layer");
  mm.tempSprite2 = LoadPicture(resources, "UI/Icon_lock");

  Object& canvas = CreateCanvas(scene, {.name = "Canvas"});
  // The looks that follow the menu's state, in this order each frame.
  MenuLooks looks{canvas.AddComponent<ShownWith>(), canvas.AddComponent<ShownWith>(),
                  canvas.AddComponent<ShopTabLook>(), canvas.AddComponent<ShopTabLook>(),
                  canvas.AddComponent<EquippedSkinLook>()};

  BuildMenuScreen(canvas, mm, looks);
  // The banner and the rewarded video ("ViewAdButton"), under the panels that open over the menu.
  AddMenuAds(scene, canvas, mm);
  BuildShopPanel(canvas, mm, looks);
  BuildTopBar(canvas, mm);
  BuildSettingsPanel(canvas, mm);
  BuildTermsPanel(canvas, mm, looks);
  BuildRewardPopups(canvas, mm);
  BuildResetPopup(canvas, mm);
  AddToast(scene, canvas, 300);
  BuildIntroFade(canvas, mm);
  // The banner waits for the start splash to fade: nothing draws over the logo.
  if (Object* banner = scene.Find("AdBanner"))
    if (AdBanner* ad = banner->GetComponent<AdBanner>()) {
      Ref<Image> splash = mm.blackLayer;
      ad->holdWhile = [splash] { return static_cast<bool>(splash); };
    }

  // The menu music: a quiet loop, its volume set by the start-up from the Profile.
  Object& track = scene.CreateObject("BgmTrack");
  AudioSource& music = track.AddComponent<AudioSource>();
  music.clip = resources.Load<AudioClip>("Sounds/BGM/Menu");
  music.loop = true;
  music.playOnAwake = true;
  mm.bgmTrackObj = &music;

  AddMenuPresentation(scene, mm);
  BuildSaveProblemBanner(scene);
}

MenuManager* FindMenuManager(Runtime& rt) {
  Scene* scene = rt.activeScene();
  if (!scene) return nullptr;
  MenuManager* found = nullptr;
  scene->ForEachObject([&found](Object& o) {
    if (!found) found = o.GetComponent<MenuManager>();
  });
  return found;
}

}  // namespace

void RegisterAppScene(Runtime& runtime) {
  runtime.RegisterScene("App_Scene", BuildAppScene);
  StateDump* dump = runtime.Find<StateDump>();
  if (!dump) return;
  dump->Add("MenuManager", [](Runtime& rt) -> nlohmann::json {
    nlohmann::json out = MenuManager::DumpProfile();
    if (MenuManager* mm = FindMenuManager(rt)) {
      out["shopItemList"] = mm->shopItemList.size();
      out["shopSkinList"] = mm->shopSkinList.size();
      out["skinToggleList"] = mm->skinToggleList.size();
    }
    return out;
  });
  dump->Add("notifications", [](Runtime& rt) -> nlohmann::json {
    auto* service = dynamic_cast<ScheduledNotifications*>(rt.Find<NotificationService>());
    if (!service) return nullptr;
    return nlohmann::json::parse(
        service->ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  });
  dump->Add("opened", [](Runtime& rt) -> nlohmann::json {
    auto* browser = dynamic_cast<RecordingBrowser*>(rt.Find<Browser>());
    if (!browser) return nullptr;
    return browser->opened();
  });
}

}  // namespace kubrelo
