#include "scenes/services_parts.h"

#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/render/picture.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "scenes/ui_helpers.h"
#include "services/ad_banner.h"
#include "services/login_manager.h"
#include "services/menu_rewarded_video.h"
#include "services/game_rewarded_video.h"

namespace kubrelo {

namespace {

void AdButton(Object& canvas, const std::string& name, const std::string& label, Vec2 position,
              std::function<void()> onClick) {
  Object& button = canvas.scene().CreateObject(name, &canvas);
  RectTransform& r = UiRect(button);
  r.sizeDelta = {520, 140};
  r.SetAnchoredPosition(position);
  Image& face = button.AddComponent<Image>();
  face.sprite = LoadPicture(canvas.scene().runtime().resources(), "UI/Button_Orange");
  face.type = ImageType::Sliced;
  button.AddComponent<Button>().onClick.AddListener(std::move(onClick));
  Object& text = canvas.scene().CreateObject(name + "Label", &button);
  UiRect(text).Stretch();
  Text& t = text.AddComponent<Text>();
  t.text = label;
  t.fontSize = 44;  // "Watch a video: +30" fits the button in bold
  t.fontStyle = FontStyle::Bold;
  t.alignment = TextAnchor::MiddleCenter;
  t.color = ui::ButtonLabelColor("UI/Button_Orange");
}

}  // namespace

Test& AddMenuAds(Scene& scene, Object& canvas, MenuManager& menu, Vec2 buttonPosition) {
  scene.CreateObject("AdBanner").AddComponent<AdBanner>();
  Test& test = scene.CreateObject("RewardedVideo").AddComponent<Test>();
  test.sMenuManager = &menu;
  Ref<Test> ref(&test);
  AdButton(canvas, "ViewAdButton", "Watch a video: +30", buttonPosition, [ref] {
    if (Test* t = ref.get()) t->OnBtnViewAdClicked();
  });
  return test;
}

Test2& AddGameAds(Scene& scene, Object& canvas, Vec2 buttonPosition) {
  scene.CreateObject("AdBanner").AddComponent<AdBanner>();
  Test2& test2 = scene.CreateObject("RewardedVideo").AddComponent<Test2>();
  Ref<Test2> ref(&test2);
  AdButton(canvas, "GameViewAdButton", "Watch a video", buttonPosition, [ref] {
    if (Test2* t = ref.get()) t->OnBtnViewAdClicked();
  });
  return test2;
}

LoginManager& AddLoginManager(Scene& scene) {
  return scene.CreateObject("LoginManager").AddComponent<LoginManager>();
}

}  // namespace kubrelo
