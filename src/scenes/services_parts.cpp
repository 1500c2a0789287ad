/*
 * Adds the advertising and login components to a scene, each on an object of its own, and connects
 * the video buttons to them. AddMenuAds and AddGameAds follow the same steps: create the banner
 * object, create the video controller, make an orange button with AdButton and bind its click to
 * the controller's OnBtnViewAdClicked. The menu's controller is also given its MenuManager.
 */
#include "scenes/services_parts.h"

#include <string>

#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/ui/bind.h"
#include "engine/ui/selectable.h"
#include "engine/ui/widget_factory.h"
#include "scenes/palette.h"
#include "services/ad_banner.h"
#include "services/game_rewarded_video.h"
#include "services/login_manager.h"
#include "services/menu_rewarded_video.h"

namespace kubrelo {

namespace {

Button& AdButton(Object& canvas, const std::string& name, const std::string& label, Vec2 position,
                 Vec2 size, float fontSize) {
  // Its face is sliced even where the picture is missing (a test's empty resources).
  ButtonStyle face = palette::kOrangeButton;
  // face is a copy, so slicing it leaves the shared orange style unchanged for other buttons.
  face.type = ImageType::Sliced;
  return CreateButton(canvas, {.name = name,
                               .place = {anchor::kCenter, position, size},
                               .style = face,
                               .label = label,
                               .fontSize = fontSize,
                               .labelPlace = Stretched(),
                               .labelWrap = true});
}

}  // namespace

Test& AddMenuAds(Scene& scene, Object& canvas, MenuManager& menu, Vec2 buttonPosition) {
  scene.CreateObject("AdBanner").AddComponent<AdBanner>();
  Test& test = scene.CreateObject("RewardedVideo").AddComponent<Test>();
  test.sMenuManager = &menu;
  // "Watch a video: +30" fits the button in bold.
  Bind(AdButton(canvas, "ViewAdButton", "Watch a video: +30", buttonPosition, {520, 140}, 44)
           .onClick,
       Ref<Test>(&test), &Test::OnBtnViewAdClicked);
  return test;
}

GameAds AddGameAds(Scene& scene, Object& canvas, Vec2 buttonPosition) {
  scene.CreateObject("AdBanner").AddComponent<AdBanner>();
  // currency1Text is left unset here. Until the caller sets it through the returned video, Test2
  // still pays rewards but updates no counter on screen.
  Test2& test2 = scene.CreateObject("RewardedVideo").AddComponent<Test2>();
  // A compact button: the game's top band has no room for more.
  Button& button = AdButton(canvas, "GameViewAdButton", "Video", buttonPosition, {220, 96}, 36);
  Bind(button.onClick, Ref<Test2>(&test2), &Test2::OnBtnViewAdClicked);
  // Holds references, not copies, so the result must not be used after the scene's objects are
  // gone.
  return {test2, button};
}

LoginManager& AddLoginManager(Scene& scene) {
  return scene.CreateObject("LoginManager").AddComponent<LoginManager>();
}

}  // namespace kubrelo
