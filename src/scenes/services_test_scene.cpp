/*
 * Lays out a plain test screen around one MainManager and registers it as a scene. The manager is
 * created before the widgets, because the input field and the log label are then stored in it and
 * every button needs a Ref to it. A press goes through that Ref to one of the manager's handlers,
 * which have the typed score and the log label at hand.
 */
#include "scenes/services_test_scene.h"

#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "scenes/ui_helpers.h"
#include "services/main_manager.h"

namespace kubrelo {

namespace {

/// An element centred on its parent at that offset.
Object& Place(Object& parent, const std::string& name, Vec2 offset, Vec2 size) {
  // The braces build a ui::Place and leave its pivot at the default centre, so an offset positions
  // the middle of the element.
  return ui::Element(parent.scene(), parent, name, {ui::kCenter, offset, size});
}

Text& AddLabel(Object& o, const std::string& text, float size, TextAnchor alignment, Color color = {}) {
  Text& t = o.AddComponent<Text>();
  t.text = text;
  t.fontSize = size;
  t.alignment = alignment;
  t.color = color;
  return t;
}

void Build(Scene& scene) {
  scene.CreateObject("Main Camera").AddComponent<Camera>();
  Object& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  UiRect(canvas);

  Object& managerObject = scene.CreateObject("MainManager");
  MainManager& manager = managerObject.AddComponent<MainManager>();
  Ref<MainManager> ref(&manager);

  AddLabel(Place(canvas, "Title", {0, 840}, {1000, 120}), "Game services test", 72,
           TextAnchor::MiddleCenter);

  Object& field = Place(canvas, "ScoreInputField", {0, 640}, {700, 120});
  field.AddComponent<Image>().color = {1, 1, 1, 1};
  InputField& input = field.AddComponent<InputField>();
  input.contentType = InputContentType::Standard;  // the manager itself refuses non-numbers
  // The typed text is drawn by a child label, in near-black to stand out on the white field.
  input.textComponent = &AddLabel(Place(field, "ScoreInputText", {0, 0}, {660, 110}), "", 56,
                                  TextAnchor::MiddleLeft, {0.1f, 0.1f, 0.1f, 1});
  manager.inputScore = &input;

  struct Entry {
    const char* name;
    const char* label;
    void (MainManager::*handler)();
  };
  // Each row becomes one button, listed top to bottom, with the member function that its press
  // calls.
  const Entry buttons[] = {
      {"LoginButton", "Login", &MainManager::OnBtnLoginClicked},
      {"LogoutButton", "Logout", &MainManager::OnBtnLogoutClicked},
      {"ReportScoreButton", "Report score", &MainManager::OnBtnReportScoreClicked},
      {"ShowLeaderboardButton", "Show leaderboard", &MainManager::OnBtnShowLeaderboardClicked},
      {"QuitButton", "Quit", &MainManager::OnBtnQuitClicked},
  };
  // Centres run 460, 300, 140, -20, -180. At 130 high, the last button ends at -245, just above
  // the log's top edge at -280, so a sixth row would overlap the log.
  float y = 460;
  for (const Entry& e : buttons) {
    Object& b = Place(canvas, e.name, {0, y}, {700, 130});
    b.AddComponent<Image>().color = {0.29f, 0.55f, 0.95f, 1};
    // Copied because the listener runs after Build has returned, when the table no longer exists.
    auto handler = e.handler;
    b.AddComponent<Button>().onClick.AddListener([ref, handler] {
      if (MainManager* m = ref.get()) (m->*handler)();
    });
    AddLabel(Place(b, std::string(e.name) + "Label", {0, 0}, {680, 120}), e.label, 54,
             TextAnchor::MiddleCenter);
    y -= 160;
  }

  Object& log = Place(canvas, "LogText", {0, -560}, {1000, 560});
  manager.txtLog = &AddLabel(log, "", 44, TextAnchor::UpperLeft);
}

}  // namespace

void RegisterServicesTestScene(Runtime& runtime) { runtime.RegisterScene("ServicesTest", Build); }

}  // namespace kubrelo
