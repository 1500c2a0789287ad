// The terms panel that greets a new player: the terms must be accepted before the first game,
// the hot-time reminder is a choice; each has a link to read its terms.
#include "engine/core/object.h"
#include "engine/ui/bind.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle.h"
#include "menu/menu_manager.h"
#include "menu/shown_with.h"
#include "scenes/menu/menu_panels.h"
#include "scenes/palette.h"

namespace kubrelo {

using namespace anchor;

// Builds the welcome panel: an intro, two rows with a check box, text and link, and a START button
// that cannot be pressed at first. Clicks and changes go to MenuManager, which finds some of the
// controls by child index, so the order of creation is part of the contract and differs from the
// order on screen. Panel and dim start hidden; mm gets the panel, and looks ties the dim to it.
void BuildTermsPanel(Object& canvas, MenuManager& mm, MenuLooks& looks) {
  Ref<MenuManager> menu = &mm;
  // The dim is a sibling that shows with the panel: the panel's own children are in the order
  // that MenuManager reads (confirm 0, terms toggle 2, push toggle 4).
  Image& dim =
      CreateImage(canvas, {.name = "TermsDim", .place = Stretched(), .color = palette::kPanelDim});
  // Created after the dim on the same canvas, so it draws over it.
  Image& panel = CreateImage(
      canvas,
      {.name = "TermsPanel", .place = {kCenter, {0, 0}, {960, 1320}}, .picture = "UI/Panel"});
  Object& p = panel.object();

  // First in creation although it sits near the bottom of the panel, because it must be child 0.
  // It starts disabled, since the terms have not been accepted yet; nothing in this function
  // enables it.
  Button& confirm = CreateButton(p, {.name = "TermsConfirmButton",
                                     .place = {kCenter, {0, -500}, {560, 150}},
                                     .style = palette::kGreenButton,
                                     .label = "START",
                                     .fontSize = 64,
                                     .labelName = "TermsConfirmLabel",
                                     .labelPlace = RaisedLabel({560, 150}),
                                     .interactable = false});  // 0
  Bind(confirm.onClick, menu, &MenuManager::ConfirmTerms);
  CreateText(p, {.name = "TermsAgreeText",
                 .place = {kCenter, {70, 120}, {640, 80}},
                 .text = "I accept the Terms of Service",
                 .fontSize = 40,
                 .alignment = TextAnchor::MiddleLeft,
                 .bold = true});                                          // 1
  Toggle& terms = CreateToggle(p, CheckBox("TermsToggle", {-340, 120}));  // 2
  // The handler gets no state, so it has to read the toggle itself, which it can find as child 2
  // of the panel.
  Bind(terms.onValueChanged, menu, &MenuManager::ToggleAllowTerms);
  // Takes index 3 and thereby keeps the push toggle at 4. Moving this link further down the code
  // would shift that toggle to 3.
  Button& termsLink = CreateTextButton(p, {.name = "TermsLink",
                                           .place = {kCenter, {70, 55}, {640, 56}},
                                           .text = "Read the Terms of Service",
                                           .fontSize = 38,
                                           .color = palette::kLink,
                                           .alignment = TextAnchor::MiddleLeft});  // 3
  Bind(termsLink.onClick, menu, &MenuManager::OpenTermsOfService);
  // The reminder row repeats the terms row 250 lower: check box and text at -130 instead of 120,
  // link at -195 instead of 55. Nothing here makes START depend on it.
  Toggle& push = CreateToggle(p, CheckBox("TermsPushToggle", {-340, -130}));  // 4
  Bind(push.onValueChanged, menu, &MenuManager::TogglePush);
  // From here on the children come after index 4, so they can be reordered or added to without
  // moving the controls that are found by index.
  CreateText(p, {.name = "TermsPushText",
                 .place = {kCenter, {70, -130}, {640, 80}},
                 .text = "Remind me of the hot time",
                 .fontSize = 40,
                 .alignment = TextAnchor::MiddleLeft,
                 .bold = true});
  Button& pushLink = CreateTextButton(p, {.name = "PushTermsLink",
                                          .place = {kCenter, {70, -195}, {640, 56}},
                                          .text = "Read the notification terms",
                                          .fontSize = 38,
                                          .color = palette::kLink,
                                          .alignment = TextAnchor::MiddleLeft});
  Bind(pushLink.onClick, menu, &MenuManager::OpenToermsOfPush);
  // Stands at the top of the panel but is created late, as child 7; placed first in the code it
  // would push the confirm button and both toggles up by one.
  CreateText(p, {.name = "TermsTitle",
                 .place = {kCenter, {0, 540}, {800, 110}},
                 .text = "WELCOME!",
                 .fontSize = 84,
                 .color = palette::kTitleGold,
                 .alignment = TextAnchor::MiddleCenter,
                 .bold = true});
  CreateText(p, {.name = "TermsIntro",
                 .place = {kCenter, {0, 360}, {800, 200}},
                 .text = "Before you play, please read and accept our Terms of Service. The "
                         "reminder is optional.",
                 .fontSize = 40,
                 .color = palette::kSoftText,
                 .alignment = TextAnchor::MiddleCenter});
  CreateText(p, {.name = "TermsHint",
                 .place = {kCenter, {0, -360}, {800, 60}},
                 .text = "Accept the terms to start playing",
                 .fontSize = 32,
                 .color = palette::kSoftText,
                 .alignment = TextAnchor::MiddleCenter});

  dim.object().SetActive(false);
  // Both are switched off while building, so neither shows until the panel is activated.
  p.SetActive(false);
  mm.termsOfServicePrefab = &p;
  looks.termsDim.target = &dim.object();
  // The dim follows the panel's object: activating or hiding the panel is enough, and mm needs no
  // reference to the dim.
  looks.termsDim.leader = &p;
}

}  // namespace kubrelo
