// Order of the lifecycle callbacks, for objects made by a scene builder and during a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/runtime.h"

namespace kubrelo {
namespace {

// Loads small scenes of components that record their callbacks, runs frames of a fixed 1/60 s by
// hand and compares the record with the expected order. All probes append to one shared list,
// which the fixture empties before each test and several tests empty again to look at a single
// stage. A scene has to be registered before it is loaded, and loaded before a test can find its
// objects. A hook called from Update lets a test create, destroy or load in the middle of a frame.
constexpr float kFrame = 1.0f / 60.0f;

// Lives at namespace scope, so it outlives every fixture's Runtime and probes can still write to
// it while they are torn down.
std::vector<std::string> calls;

class Probe : public Component {
 public:
  explicit Probe(std::string tag) : tag_(std::move(tag)) {}
  void Awake() override { calls.push_back(tag_ + ".Awake"); }
  void OnEnable() override { calls.push_back(tag_ + ".OnEnable"); }
  void OnDisable() override { calls.push_back(tag_ + ".OnDisable"); }
  void Start() override { calls.push_back(tag_ + ".Start"); }
  void Update() override {
    // Recorded before the hook runs, so whatever the hook causes is listed after this Update.
    calls.push_back(tag_ + ".Update");
    // Calling a copy keeps the captures alive: a hook that sets onUpdate to nullptr would
    // otherwise destroy itself while still running.
    auto fn = onUpdate;  // the hook may clear itself
    if (fn) fn(*this);
  }
  void FixedUpdate() override { calls.push_back(tag_ + ".Fixed"); }
  void OnDestroy() override { calls.push_back(tag_ + ".OnDestroy"); }
  std::function<void(Probe&)> onUpdate;

 private:
  std::string tag_;
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    rt.log().SetEchoToStderr(false);
  }
  Runtime rt;
};

TEST_F(LifecycleTest, BuilderObjectsWakeAfterTheWholeSceneIsBuilt) {
  rt.RegisterScene("S", [](Scene& s) {
    Object& a = s.CreateObject("a");
    a.AddComponent<Probe>("a");
    // Comes after a's probe is added yet is expected before a.Awake, which shows that waking waits
    // for the builder to return.
    calls.push_back("built a");
    Object& b = s.CreateObject("b", &a);
    b.AddComponent<Probe>("b");
    Object& hidden = s.CreateObject("hidden");
    hidden.SetActive(false);
    hidden.AddComponent<Probe>("h");
  });
  rt.LoadScene("S");
  // Awake and OnEnable run as a pair for each component, not all Awakes first. The inactive h is
  // absent.
  EXPECT_EQ(calls, (std::vector<std::string>{"built a", "a.Awake", "a.OnEnable", "b.Awake",
                                             "b.OnEnable"}));
  calls.clear();
  rt.RunFrame(kFrame, kFrame);  // t = 1/60: no physics step is due yet
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update"}));

  // An inactive object wakes and starts only once it is activated.
  calls.clear();
  // Both callbacks arrive within SetActive itself, as no frame runs before the check.
  rt.activeScene()->Find("hidden")->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"h.Awake", "h.OnEnable"}));
}

TEST_F(LifecycleTest, ObjectMadeDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
  rt.RegisterScene("S", [](Scene& s) { s.CreateObject("spawner").AddComponent<Probe>("p"); });
  rt.LoadScene("S");
  Scene& scene = *rt.activeScene();
  Probe* spawner = scene.Find("spawner")->GetComponent<Probe>();
  spawner->onUpdate = [&](Probe& p) {
    // Without this the second frame would make another child and add its Awake and OnEnable to the
    // list.
    p.onUpdate = nullptr;
    p.scene().CreateObject("child").AddComponent<Probe>("c");
  };
  rt.RunFrame(kFrame, kFrame);
  EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update",
                                             "c.Awake", "c.OnEnable"}));
  calls.clear();
  rt.RunFrame(kFrame, kFrame);  // t = 2/60: the first physics step is due
  // The child's Start comes ahead of the physics step, so it precedes its first FixedUpdate as
  // well as its first Update.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"c.Start", "p.Fixed", "c.Fixed", "p.Update", "c.Update"}));
}

TEST_F(LifecycleTest, PhysicsStepsRunFiveEverySixFrames) {
  rt.RegisterScene("S", [](Scene& s) { s.CreateObject("o").AddComponent<Probe>("p"); });
  rt.LoadScene("S");
  std::vector<uint64_t> stepsAfterFrame;
  for (int i = 0; i < 12; ++i) {
    rt.RunFrame(kFrame, kFrame);
    stepsAfterFrame.push_back(rt.time().physicsStepCount);
  }
  // The totals fit one step per 0.02 s: frame 1 ends at 0.0167 s with none, frame 6 at 0.1 s with
  // 5, frame 7 at 0.117 s still with 5, and frame 12 at 0.2 s with 10.
  EXPECT_EQ(stepsAfterFrame, (std::vector<uint64_t>{0, 1, 2, 3, 4, 5, 5, 6, 7, 8, 9, 10}));
}

// Destroy marks the object and everything below it at once, but the hierarchy stays as it was
// until the frame ends.
TEST_F(LifecycleTest, RemovalTakesEffectAtTheEndOfTheFrame) {
  rt.RegisterScene("S", [](Scene& s) {
    Object& group = s.CreateObject("group");
    for (int i = 0; i < 3; ++i)
      s.CreateObject("ball" + std::to_string(i), &group)
          .AddComponent<Probe>("b" + std::to_string(i));
    s.CreateObject("grandchild", group.GetChild(1)).AddComponent<Probe>("g");
    s.CreateObject("driver").AddComponent<Probe>("d");
  });
  rt.LoadScene("S");
  Scene& scene = *rt.activeScene();
  Object* group = scene.Find("group");
  // Held as Refs because both objects go away during the test and must then read as null; a raw
  // pointer would dangle.
  Ref<Object> ball1 = group->GetChild(1);
  Ref<Object> grandchild = scene.Find("grandchild");
  int childCountSeenInFrame = -1;
  scene.Find("driver")->GetComponent<Probe>()->onUpdate = [&](Probe& p) {
    p.onUpdate = nullptr;
    p.scene().Destroy(ball1.get());
    p.scene().Destroy(ball1.get());  // twice: nothing more happens
    childCountSeenInFrame = group->childCount();
    EXPECT_TRUE(ball1->removalPending());
    EXPECT_TRUE(grandchild->removalPending());
  };
  rt.RunFrame(kFrame, kFrame);
  EXPECT_EQ(childCountSeenInFrame, 3);  // still a child until the frame ends
  EXPECT_EQ(group->childCount(), 2);
  // The children close the gap: ball2 moves from index 2 to index 1.
  EXPECT_EQ(group->GetChild(1)->name(), "ball2");
  EXPECT_EQ(ball1, nullptr);
  EXPECT_EQ(grandchild, nullptr);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "b1.OnDestroy"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "g.OnDestroy"), 1);

  // Removing a parent takes its children along; the scene keeps running.
  calls.clear();
  // Called between frames, so the removal is completed by the RunFrame that follows.
  scene.Destroy(group);
  rt.RunFrame(kFrame, kFrame);
  EXPECT_EQ(scene.Find("group"), nullptr);
  EXPECT_EQ(scene.Find("ball0"), nullptr);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "b0.OnDestroy"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "d.Update"), 1);
}

TEST_F(LifecycleTest, SceneLoadAskedMidFrameTakesEffectAfterThatFrame) {
  rt.RegisterScene("A", [](Scene& s) { s.CreateObject("a").AddComponent<Probe>("a"); });
  rt.RegisterScene("B", [](Scene& s) { s.CreateObject("b").AddComponent<Probe>("b"); });
  rt.LoadScene("A");
  Ref<Object> a = rt.activeScene()->Find("a");
  // The hook need not clear itself, since scene A is gone after this one frame.
  a->GetComponent<Probe>()->onUpdate = [&](Probe& p) {
    p.runtime().LoadScene("B");
    EXPECT_EQ(p.runtime().activeScene()->name(), "A");
  };
  calls.clear();
  rt.RunFrame(kFrame, kFrame);
  EXPECT_EQ(rt.activeScene()->name(), "B");
  EXPECT_EQ(a, nullptr);
  // Scene A is disabled and destroyed completely before anything in B wakes.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "a.Update", "a.OnDisable", "a.OnDestroy",
                                             "b.Awake", "b.OnEnable"}));
  // An unknown name is reported by the return value and leaves the current scene active.
  EXPECT_FALSE(rt.LoadScene("Nowhere"));
  EXPECT_EQ(rt.activeScene()->name(), "B");
}

TEST_F(LifecycleTest, DisablingAComponentStopsItsUpdates) {
  rt.RegisterScene("S", [](Scene& s) { s.CreateObject("o").AddComponent<Probe>("p"); });
  rt.LoadScene("S");
  rt.RunFrame(kFrame, kFrame);
  Probe* p = rt.activeScene()->Find("o")->GetComponent<Probe>();
  calls.clear();
  p->SetEnabled(false);
  rt.RunFrame(kFrame, kFrame);
  p->object().SetActive(false);  // already inactive through the component: no second OnDisable
  p->SetEnabled(true);
  // OnEnable needs both switches on: enabling the component under an inactive object does nothing
  // yet, so only this call brings the single OnEnable counted below.
  p->object().SetActive(true);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "p.Update"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "p.OnDisable"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "p.OnEnable"), 1);
}

// Components without an Update or FixedUpdate of their own sit between those with them; the
// frame passes them over once they are known, and slots shifted by removals keep that knowledge
// with their own component, not with the slot.
class Quiet : public Component {};

TEST_F(LifecycleTest, ComponentsWithoutCallbacksOfTheirOwnNeverHideThoseWithThem) {
  rt.RegisterScene("S", [](Scene& s) {
    for (const char* name : {"q0", "a", "q1", "b"}) {
      Object& o = s.CreateObject(name);
      if (name[0] == 'q') {
        o.AddComponent<Quiet>();
      } else {
        // The quiet component goes first, so the probe is not the first component of its object.
        o.AddComponent<Quiet>();
        o.AddComponent<Probe>(name);
      }
    }
  });
  rt.LoadScene("S");
  Scene& scene = *rt.activeScene();
  // The Update and FixedUpdate calls of the next frame that has a physics step.
  auto steppedFrame = [&] {
    uint64_t steps;
    // A frame without a physics step has no Fixed calls to check, so frames run until the step
    // count changes. One frame in six has no step, so two rounds are enough; clearing each time
    // keeps only the last frame's calls.
    do {
      calls.clear();
      steps = rt.time().physicsStepCount;
      rt.RunFrame(kFrame, kFrame);
    } while (rt.time().physicsStepCount == steps);
    std::vector<std::string> seen;
    for (const std::string& c : calls)
      if (c.ends_with(".Update") || c.ends_with(".Fixed")) seen.push_back(c);
    return seen;
  };
  const std::vector<std::string> ab{"a.Fixed", "b.Fixed", "a.Update", "b.Update"};
  const std::vector<std::string> abc{"a.Fixed",  "b.Fixed",  "c.Fixed",
                                     "a.Update", "b.Update", "c.Update"};
  EXPECT_EQ(steppedFrame(), ab);
  // The second pass runs with what the first one learned about each component.
  EXPECT_EQ(steppedFrame(), ab);

  // The first quiet object goes: every slot after it moves down by one.
  scene.Destroy(scene.Find("q0"));
  // Completes the removal, so c is added only after the slots have shifted.
  rt.RunFrame(kFrame, kFrame);
  Object& late = scene.CreateObject("c");
  late.AddComponent<Probe>("c");
  late.AddComponent<Quiet>();
  EXPECT_EQ(steppedFrame(), abc);
  EXPECT_EQ(steppedFrame(), abc);

  // A disabled probe is passed over and comes back when enabled again.
  scene.Find("a")->GetComponent<Probe>()->SetEnabled(false);
  EXPECT_EQ(steppedFrame(),
            (std::vector<std::string>{"b.Fixed", "c.Fixed", "b.Update", "c.Update"}));
  scene.Find("a")->GetComponent<Probe>()->SetEnabled(true);
  EXPECT_EQ(steppedFrame(), abc);
}

}  // namespace
}  // namespace kubrelo
