// Timed sequences: what each wait counts, start and stop by name, and the end with the owner.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/runtime.h"

namespace kubrelo {
namespace {

// Drives coroutine sequences on a real Runtime, one hand-made frame at a time. The fixture loads a
// scene with a single Runner, whose coroutines append to events and count their live locals. A
// test starts some of them, runs frames and compares both records with what each wait should have
// let through. Starting runs a sequence up to its first wait, and the rest needs frames to pass.
constexpr float kFrame = 1.0f / 60.0f;

// A local of this type shows how long a coroutine's frame lives: the count rises when the body
// reaches the declaration and falls when the frame is destroyed, even while suspended in an
// endless loop. The int must outlive the coroutine.
struct Counter {
  int* alive;
  explicit Counter(int* a) : alive(a) { ++*alive; }
  ~Counter() { --*alive; }
};

class Runner : public Component {
 public:
  std::vector<std::string> events;
  int liveLocals = 0;

  Seq CountSteps(int steps) {
    for (int i = 0; i < steps; ++i) co_await WaitPhysicsStep{};
    events.push_back("steps done at step " + std::to_string(time().physicsStepCount));
  }
  Seq Sleep(float seconds) {
    events.push_back("sleep from frame " + std::to_string(time().frameCount));
    co_await WaitSeconds{seconds};
    events.push_back("woke at frame " + std::to_string(time().frameCount));
  }
  // The tag is taken by value because the coroutine keeps its parameters in its own frame. A
  // reference to the caller's temporary string would dangle after the first wait.
  Seq Forever(std::string tag) {
    Counter c(&liveLocals);
    for (;;) {
      events.push_back(tag);
      co_await WaitFrame{};
    }
  }
  // The lambda keeps only the pointer, so the flag must stay alive until the wait ends.
  Seq Until(bool* flag) {
    co_await WaitUntil{[flag] { return *flag; }};
    events.push_back("condition met at frame " + std::to_string(time().frameCount));
  }
  Seq Throws() {
    // This wait moves the throw out of StartSequence and into a later frame's pass, where the test
    // expects it.
    co_await WaitFrame{};
    throw std::runtime_error("a sequence's fault");
  }
  Seq StopsItself() {
    events.push_back("before stop");
    // The coroutine is still executing here, so its frame can't be destroyed inside this call. It
    // runs on to the next co_await and isn't resumed from there.
    StopSequence("self");
    co_await WaitFrame{};
    events.push_back("after stop");  // never reached
  }
  void Awake() override {
    DefineSequence("Forever", &Runner::Forever);
    DefineSequence("Sleep", &Runner::Sleep);
  }
};

class SequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt.log().SetEchoToStderr(false);
    rt.RegisterScene("S", [](Scene& s) { s.CreateObject("runner").AddComponent<Runner>(); });
    rt.LoadScene("S");
    runner = rt.activeScene()->Find("runner")->GetComponent<Runner>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.RunFrame(kFrame, kFrame);
  }
  Runtime rt;
  Runner* runner = nullptr;
};

TEST_F(SequenceTest, FiftyOnePhysicsStepWaitsTakeFiftyOneSteps) {
  runner->StartSequence("CountSteps", runner->CountSteps(51));
  uint64_t startStep = rt.time().physicsStepCount;
  // The frames must cover 51 physics steps: 70 frames are about 1.17 s, and 51 steps of 0.02 s
  // need 1.02 s.
  Frames(70);
  ASSERT_EQ(runner->events.size(), 1u);
  EXPECT_EQ(runner->events[0], "steps done at step " + std::to_string(startStep + 51));
}

TEST_F(SequenceTest, WaitSecondsResumesOnTheFirstFrameAtOrAfterTheTime) {
  Frames(3);  // t = 3/60
  runner->StartSequence("Sleep", runner->Sleep(0.4f));
  Frames(30);
  // Started at frame 3 (t = 0.05): 0.45 s is reached at frame 27 exactly.
  EXPECT_EQ(runner->events, (std::vector<std::string>{"sleep from frame 3", "woke at frame 27"}));

  runner->events.clear();
  runner->StartSequence("Sleep", runner->Sleep(0.09f));  // 5.4 frames: the sixth frame
  Frames(10);
  EXPECT_EQ(runner->events, (std::vector<std::string>{"sleep from frame 33", "woke at frame 39"}));
}

TEST_F(SequenceTest, StartingRunsAtOnceUpToTheFirstWait) {
  runner->StartSequenceByName("Forever", std::string("x"));
  EXPECT_EQ(runner->events, std::vector<std::string>{"x"});
  Frames(2);
  EXPECT_EQ(runner->events.size(), 3u);
}

TEST_F(SequenceTest, StopByNameStopsEveryOneOfThatNameAndNoOther) {
  runner->StartSequence("Forever", runner->Forever("a1"));
  runner->StartSequence("Forever", runner->Forever("a2"));
  // The same coroutine under another name: stopping goes by the name given here, not by the
  // function.
  runner->StartSequence("Other", runner->Forever("b"));
  EXPECT_EQ(runner->RunningSequences("Forever"), 2);
  EXPECT_EQ(runner->liveLocals, 3);
  runner->StopSequence("Forever");
  EXPECT_EQ(runner->RunningSequences("Forever"), 0);
  EXPECT_EQ(runner->RunningSequences(), 1);
  runner->events.clear();
  Frames(2);
  EXPECT_EQ(runner->events, (std::vector<std::string>{"b", "b"}));
  EXPECT_EQ(runner->liveLocals, 1);  // the stopped ones' locals were destroyed
  runner->StopAllSequences();
  Frames(1);
  EXPECT_EQ(runner->liveLocals, 0);
}

TEST_F(SequenceTest, ASequenceMayStopItself) {
  runner->StartSequence("self", runner->StopsItself());
  Frames(3);
  EXPECT_EQ(runner->events, std::vector<std::string>{"before stop"});
  EXPECT_EQ(runner->RunningSequences(), 0);
}

TEST_F(SequenceTest, AnExceptionFromASequenceLeavesStoppedSequencesToBeRemoved) {
  runner->StartSequence("Forever", runner->Forever("x"));
  runner->StartSequence("throws", runner->Throws());
  EXPECT_THROW(Frames(1), std::runtime_error);
  // The throw cut the previous pass short. If that left the pass marked as still running, this
  // stopped sequence would never be removed and its local would stay alive.
  runner->StopSequence("Forever");
  Frames(1);
  EXPECT_EQ(runner->liveLocals, 0) << "the stopped sequence was destroyed after the next pass";
  EXPECT_EQ(runner->RunningSequences(), 0);
}

TEST_F(SequenceTest, WaitUntilIsTestedOncePerFrameFromTheNextFrame) {
  bool flag = true;  // already true: still resumes only in the next frame's pass
  runner->StartSequence("until", runner->Until(&flag));
  EXPECT_TRUE(runner->events.empty());
  Frames(1);
  EXPECT_EQ(runner->events, std::vector<std::string>{"condition met at frame 1"});
}

TEST_F(SequenceTest, SequencesEndWhenTheirObjectIsRemovedOrTheSceneUnloads) {
  runner->StartSequence("Forever", runner->Forever("x"));
  rt.activeScene()->Destroy(&runner->object());
  // Points into the runner itself, so it may be read only until the next frame frees the object.
  int* liveLocals = &runner->liveLocals;
  EXPECT_EQ(*liveLocals, 1);
  Frames(1);  // the object and its sequences go at the end of this frame
  // runner is freed now: the count it held was decremented before that, by the local's destructor.
  Runner* again = nullptr;
  rt.RegisterScene("T", [&](Scene& s) { again = &s.CreateObject("r").AddComponent<Runner>(); });
  rt.LoadScene("T");
  int live = 0;
  // The counter is passed as an argument, not captured: a capture would live in the temporary
  // lambda, which is gone after this statement while the coroutine still runs.
  again->StartSequence("f", [](int* counter) -> Seq {
    Counter c(counter);
    for (;;) co_await WaitFrame{};
  }(&live));
  EXPECT_EQ(live, 1);
  rt.UnloadScene();
  EXPECT_EQ(live, 0);
}

}  // namespace
}  // namespace kubrelo
