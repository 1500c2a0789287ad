// The menu itself: the background with drifting skins, the title, the big ball in the equipped
// skin, and the play, continue and shop buttons.
#include <optional>
#include <string>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/ui/bind.h"
#include "engine/ui/number_format.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "menu/equipped_skin_look.h"
#include "menu/menu_manager.h"
#include "replay/recorder.h"
#include "scenes/menu/menu_panels.h"
#include "scenes/palette.h"

namespace kubrelo {

using namespace anchor;

// Siblings draw in the order they are created, so the background has to come first and the buttons
// after the pictures. Offsets are in reference pixels from the named anchor to the middle of the
// element, with y pointing up.
void BuildMenuScreen(Object& canvas, MenuManager& mm, MenuLooks& looks) {
  Ref<MenuManager> menu = &mm;
  CreateImage(canvas, {.name = "Background",
                       .place = Stretched(),
                       .color = palette::kMenuBackground,
                       .raycastTarget = false});
  // A few skins drifting in the background give the menu depth.
  struct Decor {
    // Counted from 1, like the skin templates, and used for both the icon's path and the object's
    // name; a number listed twice would give two siblings the same name.
    int skin;
    // Measured from the middle of the canvas. Skin 14 at x 400 with size 240 reaches x 520, still
    // 20 inside the right edge at 540.
    Vec2 at;
    float size;
  };
  for (const Decor& d :
       {Decor{6, {-390, 520}, 190}, Decor{14, {400, 330}, 240}, Decor{22, {-330, -420}, 210},
        Decor{18, {380, -620}, 170}, Decor{10, {-40, -700}, 130}}) {
    CreateImage(canvas, {.name = "Decor" + std::to_string(d.skin),
                         .place = {kCenter, d.at, {d.size, d.size}},
                         .picture = SkinIconPath(d.skin),
                         .color = palette::kMenuDecor,
                         .type = ImageType::Simple,
                         .preserveAspect = true,
                         .raycastTarget = false});
  }

  // The title's box runs from 335 to 525 below the top edge, and the tagline's from 525 to 595, so
  // the two meet without overlapping. Moving or enlarging one means adjusting the other.
  CreateText(canvas, {.name = "TitleText",
                      .place = {kTop, {0, -430}, {1000, 190}},
                      .text = "KUBRELO",
                      .fontSize = 170,
                      .color = palette::kTitleGold,
                      .alignment = TextAnchor::MiddleCenter,
                      .bold = true,
                      .wrap = false});
  CreateText(canvas, {.name = "TaglineText",
                      .place = {kTop, {0, -560}, {1000, 70}},
                      .text = "Aim. Fire. Break every block.",
                      .fontSize = 46,
                      .color = palette::kSoftText,
                      .alignment = TextAnchor::MiddleCenter});

  // Skin 1 is only the starting picture. The reference is kept because the ball is linked to the
  // equipped skin's look next and may be moved further down.
  Image& ball = CreateImage(canvas, {.name = "MenuBall",
                                     .place = {kCenter, {0, 110}, {420, 420}},
                                     .picture = SkinIconPath(1),
                                     .type = ImageType::Simple,
                                     .preserveAspect = true,
                                     .raycastTarget = false});
  // This link lets the look component find the ball; without it the menu would stay on the picture
  // of skin 1.
  looks.equippedSkin.menuBall = &ball;

  // The size is written twice, for the face and for its label, and the two must agree or the label
  // no longer covers the face. The same holds for the other two buttons.
  Button& start = CreateButton(canvas, {.name = "StartButton",
                                        .place = {kBottom, {0, 640}, {660, 210}},
                                        .style = palette::kGreenButton,
                                        .label = "PLAY",
                                        .fontSize = 96,
                                        .labelName = "StartLabel",
                                        .labelPlace = RaisedLabel({660, 210})});
  Bind(start.onClick, menu, &MenuManager::NewGame);
  // A game the program lost (killed, closed, crashed) is offered above the start button.
  Runtime& rt = canvas.scene().runtime();
  // Two conditions guard the extra button: the runtime must have a recorder, and that recorder
  // must report a stage to resume. If either fails, the menu keeps its plain layout.
  if (GameRecorder* recorder = GameRecorder::Find(rt)) {
    if (std::optional<int> stage = recorder->ResumableStage(rt)) {
      // The button's middle is 840 above the bottom and it is 150 high, so it starts at 765, 20
      // above the top of the play button at 745.
      Button& resume = CreateButton(canvas, {.name = "ResumeButton",
                                             .place = {kBottom, {0, 840}, {660, 150}},
                                             .style = palette::kOrangeButton,
                                             .label = "CONTINUE STAGE " + FormatN0(*stage),
                                             .fontSize = 60,
                                             .labelName = "ResumeLabel",
                                             .labelPlace = RaisedLabel({660, 150})});
      // The recorder is the runtime's and outlives every scene.
      resume.onClick.AddListener([rtp = &rt, recorder] { recorder->Resume(*rtp); });
      // Makes room for the extra button, whose top is at 840 + 75 = 915. On a canvas 1920 high,
      // the ball's lower edge was at 960 + 110 - 210 = 860 and would overlap it by 55; at 165 it
      // is exactly 915.
      UiRect(ball.object()).SetAnchoredPosition({0, 165});
    }
  }
  // Spans 325 to 475 above the bottom, which leaves 60 free below the play button's lower edge at
  // 535.
  Button& shop = CreateButton(canvas, {.name = "ShopButton",
                                       .place = {kBottom, {0, 400}, {500, 150}},
                                       .style = palette::kOrangeButton,
                                       .label = "SHOP",
                                       .fontSize = 66,
                                       .labelName = "ShopLabel",
                                       .labelPlace = RaisedLabel({500, 150})});
  Bind(shop.onClick, menu, &MenuManager::ShopOpen);
  // Above the banner's strip.
  CreateText(canvas, {.name = "VersionText",
                      .place = {kBottom, {0, 172}, {1000, 36}},
                      .text = "Kubrelo 0.1",
                      .fontSize = 26,
                      .color = palette::kVersionText,
                      .alignment = TextAnchor::MiddleCenter});
}

}  // namespace kubrelo
