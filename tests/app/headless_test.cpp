// The headless runner end to end on a small scene: scripted input reaches the game as screen
// positions through the camera, and the same seed gives the same dump.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/headless.h"
#include "app/runtime_demo.h"
#include "engine/core/state_dump.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace kubrelo {
namespace {

// Logs the pointer in world coordinates, so a test can compare the log directly with the positions
// in its script.
class PointerProbe : public Component {
 public:
  void Update() override {
    Input& in = *runtime().Find<Input>();
    Screen s = *runtime().Find<Screen>();
    // Undoes the conversion from world to screen, so a wrong camera or screen size on either side
    // would show in the log.
    Vec3 w = Camera::Main(scene())->ScreenToWorld(in.mousePosition(), s.width, s.height);
    if (in.mouseButtonDown()) log().Write("down at " + Format(w));
    if (in.mouseButtonUp()) log().Write("up at " + Format(w));
    for (const Touch& t : in.touches())
      log().Write("touch " + std::to_string(t.fingerId) + " phase " +
                  std::to_string(static_cast<int>(t.phase)));
  }
  static std::string Format(Vec3 v) {
    char buf[64];
    // Two decimals hide the rounding of the trip through screen coordinates.
    std::snprintf(buf, sizeof buf, "%.2f %.2f", v.x, v.y);
    return buf;
  }
};

// A fresh runtime for each run, so no state passes from one to the next. Input is installed so
// that Find can reach it, and also added as a runtime system.
struct Session {
  explicit Session(uint64_t seed) : rt(seed) {
    rt.log().SetEchoToStderr(false);
    Input& input = rt.Install(std::make_unique<Input>());
    rt.AddRuntimeSystem(&input);
    rt.Install(std::make_unique<Screen>(Screen{1080, 1920}));
    rt.Install(std::make_unique<StateDump>());
    RegisterRuntimeDemo(rt);
    rt.RegisterScene("Probe", [](Scene& s) {
      s.CreateObject("Main Camera").AddComponent<Camera>();
      s.CreateObject("probe").AddComponent<PointerProbe>();
    });
  }
  Runtime rt;
};

std::string WriteTemp(const std::string& name, const std::string& text) {
  auto path = std::filesystem::temp_directory_path() / name;
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before the path is returned.
  std::ofstream(path) << text;
  return path.string();
}

TEST(HeadlessTest, ScriptedPointerAndTouchesArriveAtTheirFrames) {
  Session s(1);
  s.rt.LoadScene("Probe");
  Options o;
  // One frame more than the last scripted event, which leaves room for the resting touch to be
  // logged.
  o.frames = 5;
  o.inputFile = WriteTemp("kubrelo_probe_input.txt",
                          "2 down 1.5 -2.25\n2 up 1.5 -2.25\n4 touch 7 began 0 0\n");
  EXPECT_EQ(RunHeadless(s.rt, o, {}), 0);
  // The tap's press and release land in consecutive frames; the finger then rests.
  EXPECT_EQ(s.rt.log().lines(), (std::vector<std::string>{"down at 1.50 -2.25", "up at 1.50 -2.25",
                                                          "touch 7 phase 0", "touch 7 phase 2"}));
}

TEST(HeadlessTest, ClickingANameThatNoObjectHasStopsTheRun) {
  Session s(1);
  s.rt.LoadScene("Probe");
  Options o;
  o.frames = 5;
  o.inputFile = WriteTemp("kubrelo_probe_click.txt", "3 click Nowhere\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunHeadless(s.rt, o, {}), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no object is named 'Nowhere'"),
            std::string::npos);
  // The click is due in frame 3 and the run stops before that frame is counted.
  EXPECT_EQ(s.rt.time().frameCount, 2u);
}

TEST(HeadlessTest, SameSeedSameDumpAndAnotherSeedAnotherRun) {
  auto run = [](uint64_t seed) {
    Session s(seed);
    s.rt.LoadScene("RuntimeDemo");
    Options o;
    // Ends just before a fourth report would fall due at frame 241, so three wanderers with three
    // reports each leave 9 log lines.
    o.frames = 240;
    EXPECT_EQ(RunHeadless(s.rt, o, {}), 0);
    return BuildDump(s.rt).dump();
  };
  std::string first = run(5);
  EXPECT_EQ(first, run(5));
  // Guards against a dump that matches only because the seed has no effect.
  EXPECT_NE(first, run(6));
  auto dump = nlohmann::json::parse(first);
  EXPECT_EQ(dump["frame"], 240);
  EXPECT_EQ(dump["scene"], "RuntimeDemo");
  // Three wanderers report once a second from their start in frame 1: at frames 61, 121, 181.
  EXPECT_EQ(dump["log"].size(), 9u);
}

}  // namespace
}  // namespace kubrelo
