/*
 * Builds a plain screen for trying the game services by hand. A single MainManager does the work:
 * it is given a score field and a text for its log, and each button calls one of its methods. The
 * manager is created before the widgets because its fields and the click bindings need it to
 * exist. RegisterServicesTestScene hands Build to the runtime under the scene's name.
 */
#include "scenes/services_test_scene.h"

#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/ui/bind.h"
#include "engine/ui/selectable.h"
#include "engine/ui/widget_factory.h"
#include "services/main_manager.h"

namespace kubrelo {

namespace {

/// Centred on its parent at that offset.
Place Centred(Vec2 offset, Vec2 size) {
  return {.offset = offset, .size = size};
}

void Build(Scene& scene) {
  scene.CreateObject("Main Camera").AddComponent<Camera>();
  Object& canvas = CreateCanvas(scene, {.name = "Canvas"});

  Object& managerObject = scene.CreateObject("MainManager");
  MainManager& manager = managerObject.AddComponent<MainManager>();
  Ref<MainManager> ref(&manager);

  CreateText(canvas, {.name = "Title",
                      .place = Centred({0, 840}, {1000, 120}),
                      .text = "Game services test",
                      .fontSize = 72,
                      .alignment = TextAnchor::MiddleCenter});

  manager.inputScore = &CreateInputField(
      canvas,
      {.name = "ScoreInputField",
       .place = Centred({0, 640}, {700, 120}),
       .color = {1, 1, 1, 1},
       .text = {.name = "ScoreInputText",
                .place = Centred({0, 0}, {660, 110}),
                .fontSize = 56,
                .color = {0.1f, 0.1f, 0.1f, 1},
                .alignment = TextAnchor::MiddleLeft},
       .contentType = InputContentType::Standard});  // the manager itself refuses non-numbers

  // handler is a pointer to a member function without arguments; Bind joins it with ref, which
  // gives the object to call it on.
  struct Entry {
    const char* name;
    const char* label;
    void (MainManager::*handler)();
  };
  const Entry buttons[] = {
      {"LoginButton", "Login", &MainManager::OnBtnLoginClicked},
      {"LogoutButton", "Logout", &MainManager::OnBtnLogoutClicked},
      {"ReportScoreButton", "Report score", &MainManager::OnBtnReportScoreClicked},
      {"ShowLeaderboardButton", "Show leaderboard", &MainManager::OnBtnShowLeaderboardClicked},
      {"QuitButton", "Quit", &MainManager::OnBtnQuitClicked},
  };
  // Centre of the first button. The five centres fall at 460, 300, 140, -20 and -180; with a
  // height of 130 and a step of 160, 30 stays free between neighbours.
  float y = 460;
  for (const Entry& e : buttons) {
    Button& button = CreateButton(canvas, {.name = e.name,
                                           .place = Centred({0, y}, {700, 130}),
                                           .style = {.color = {0.29f, 0.55f, 0.95f, 1}},
                                           .label = e.label,
                                           .fontSize = 54,
                                           .labelPlace = Centred({0, 0}, {680, 120}),
                                           .labelBold = false});
    Bind(button.onClick, ref, e.handler);
    y -= 160;
  }

  // Covers -840 to -280, just below the last button, whose lower edge is at -245. A sixth button
  // would be centred at -340 and overlap it.
  manager.txtLog = &CreateText(canvas, {.name = "LogText",
                                        .place = Centred({0, -560}, {1000, 560}),
                                        .fontSize = 44,
                                        .alignment = TextAnchor::UpperLeft});
}

}  // namespace

void RegisterServicesTestScene(Runtime& runtime) {
  runtime.RegisterScene("ServicesTest", Build);
}

}  // namespace kubrelo
