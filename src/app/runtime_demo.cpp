/*
 * Registers a scene of a camera and three randomly walking objects, and adds their positions to
 * the state dump when the runtime has one. The callback given to RegisterScene makes the objects;
 * the dump entry finds them by their group's name each time it runs.
 */
#include "app/runtime_demo.h"

#include <cmath>
#include <string>

#include "engine/core/state_dump.h"
#include "engine/render/camera.h"

namespace kubrelo {

namespace {

class Wanderer : public Component {
 public:
  void Start() override { StartSequence("Report", Report()); }
  void Update() override {
    Vec3 p = object().position();
    // Clamping stops the walk at the edge: from 2.48, a step of 0.04 ends at 2.5.
    p.x = std::clamp(p.x + random().Range(-0.05f, 0.05f), -2.5f, 2.5f);
    p.y = std::clamp(p.y + random().Range(-0.05f, 0.05f), -4.5f, 4.5f);
    object().SetPosition(p);
    // Scaled by the frame's time, unlike the steps above, which are per frame.
    object().SetLocalRotation(object().localRotation() + 90 * time().deltaTime);
  }

 private:
  Seq Report() {
    // Never ends by itself; each pass waits before it logs.
    for (int second = 1;; ++second) {
      co_await WaitSeconds{1.0f};
      Vec3 p = object().position();
      log().Write(object().name() + " at second " + std::to_string(second) + ": (" +
                  std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
    }
  }
};

}  // namespace

void RegisterRuntimeDemo(Runtime& runtime) {
  runtime.RegisterScene("RuntimeDemo", [](Scene& scene) {
    scene.CreateObject("Main Camera").AddComponent<Camera>();
    Object& group = scene.CreateObject("Wanderers");
    for (int i = 0; i < 3; ++i) {
      Object& w = scene.CreateObject("Wanderer" + std::to_string(i + 1), &group);
      // Gives x = -1.5, 0 and 1.5.
      w.SetPosition({-1.5f + 1.5f * static_cast<float>(i), 0, 0});
      w.AddComponent<Wanderer>();
    }
  });
  if (StateDump* dump = runtime.Find<StateDump>()) {
    dump->Add("wanderers", [](Runtime& rt) -> nlohmann::json {
      Scene* scene = rt.activeScene();
      Object* group = scene ? scene->Find("Wanderers") : nullptr;
      // Without the group the entry is JSON null, not an empty list.
      if (!group) return nullptr;
      nlohmann::json list = nlohmann::json::array();
      for (const auto& w : group->children()) {
        Vec3 p = w->position();
        list.push_back({{"name", w->name()}, {"position", {p.x, p.y, p.z}}});
      }
      return list;
    });
  }
}

}  // namespace kubrelo
