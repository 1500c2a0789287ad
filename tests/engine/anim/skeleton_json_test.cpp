#include "engine/anim/skeleton_json.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace kubrelo {
namespace {

constexpr const char* kBall = R"({
  "parts": [
    {"name": "body", "picture": "Balls/1/body", "pivot": [0.5, 0.4], "size": [0.3, 0.3],
     "position": [0, 0.1], "rotation": 15, "scale": [2, 2], "tint": [1, 0.5, 0.25]},
    {"name": "glow", "parent": "body", "picture": "Balls/1/glow"}
  ],
  "animations": {
    "Idle": {"duration": 1.2, "parts": {
      "glow": {"scale": [{"time": 0, "value": [1, 1], "curve": "smooth"},
                         {"time": 0.6, "value": [1.5, 1.5]}],
               "tint": [{"time": 0, "value": "#ff000080", "curve": "stepped"}],
               "rotation": [{"time": 0.5, "value": 720}],
               "position": [{"time": 0, "value": [0, 1]}]}}},
    "Ball_on": {"duration": 0.3}
  },
  "generator": "ignored"
})";

TEST(SkeletonJson, ReadsPartsAnimationsAndKeys) {
  std::string error;
  auto data = ParseSkeletonJson(kBall, "Ball_1", &error);
  ASSERT_NE(data, nullptr) << error;
  EXPECT_EQ(data->name, "Ball_1");
  ASSERT_EQ(data->parts.size(), 2u);
  const SkeletonPart& body = data->parts[0];
  EXPECT_EQ(body.picture, "Balls/1/body");
  EXPECT_EQ(body.pivot, (Vec2{0.5f, 0.4f}));
  EXPECT_EQ(body.size, (Vec2{0.3f, 0.3f}));
  EXPECT_EQ(body.position, (Vec2{0, 0.1f}));
  EXPECT_FLOAT_EQ(body.rotation, 15);
  EXPECT_EQ(body.scale, (Vec2{2, 2}));
  EXPECT_EQ(body.tint, (Color{1, 0.5f, 0.25f, 1}));
  const SkeletonPart& glow = data->parts[1];
  EXPECT_EQ(glow.parent, 0);
  EXPECT_EQ(glow.pivot, (Vec2{0.5f, 0.5f})) << "defaults";
  EXPECT_EQ(glow.size, (Vec2{1, 1}));
  EXPECT_EQ(glow.tint, Color{});

  const Animation* idle = data->FindAnimation("Idle");
  ASSERT_NE(idle, nullptr);
  EXPECT_FLOAT_EQ(idle->duration, 1.2f);
  ASSERT_EQ(idle->timelines.size(), 1u);
  const PartTimeline& t = idle->timelines[0];
  EXPECT_EQ(t.part, 1);
  ASSERT_EQ(t.scale.size(), 2u);
  EXPECT_EQ(t.scale[0].curve, Curve::Smooth);
  EXPECT_EQ(t.scale[1].curve, Curve::Linear);
  ASSERT_EQ(t.tint.size(), 1u);
  EXPECT_EQ(t.tint[0].curve, Curve::Stepped);
  EXPECT_FLOAT_EQ(t.tint[0].value.r, 1.0f);
  EXPECT_FLOAT_EQ(t.tint[0].value.g, 0.0f);
  EXPECT_NEAR(t.tint[0].value.a, 128.0f / 255, 1e-6);
  EXPECT_FLOAT_EQ(t.rotation[0].value, 720);
  ASSERT_NE(data->FindAnimation("Ball_on"), nullptr);
  EXPECT_TRUE(data->FindAnimation("Ball_on")->timelines.empty());
}

TEST(SkeletonJson, RefusesMalformedFilesWithAReason) {
  struct Case {
    const char* json;
    const char* reason;
  };
  Case cases[] = {
      {"{", "not valid JSON"},
      {"[]", "one object"},
      {R"({"parts": [{"picture": "x"}]})", "needs a name"},
      {R"({"parts": [{"name": "a"}, {"name": "a"}]})", "appears twice"},
      {R"({"parts": [{"name": "a", "parent": "b"}, {"name": "b"}]})", "listed before"},
      {R"({"parts": [{"name": "a", "size": [1]}]})", "[x, y]"},
      {R"({"parts": [{"name": "a", "tint": "#12345"}]})", "#rrggbb"},
      {R"({"parts": [{"name": "a", "tint": "#12345g"}]})", "hex digit"},
      {R"({"parts": [{"name": "a", "rotation": "90"}]})", "number"},
      {R"({"animations": {"Idle": {}}})", "needs a duration"},
      {R"({"animations": {"Idle": {"duration": -1}}})", "bad duration"},
      {R"({"animations": {"Idle": {"duration": 1, "parts": {"x": {}}}}})", "no such part"},
      {R"({"parts": [{"name": "a"}], "animations": {"Idle": {"duration": 1, "parts": {"a":
          {"scale": [{"time": 0.5, "value": [1, 1]}, {"time": 0.2, "value": [1, 1]}]}}}}})",
       "out of order"},
      {R"({"parts": [{"name": "a"}], "animations": {"Idle": {"duration": 1, "parts": {"a":
          {"scale": [{"time": 0, "value": [1, 1], "curve": "bouncy"}]}}}}})",
       "unknown curve"},
      {R"({"parts": [{"name": "a"}], "animations": {"Idle": {"duration": 1, "parts": {"a":
          {"rotation": [{"value": 1}]}}}}})",
       "time and a value"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(ParseSkeletonJson(c.json, "x", &error), nullptr) << c.json;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << "\n -> " << error;
  }
}

TEST(SkeletonJson, LoadsEverySkeletonUnderAFolderByPath) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / "kubrelo_skeletons";
  fs::remove_all(root);
  fs::create_directories(root / "Skeletons");
  std::ofstream(root / "Skeletons/Ball_1.json") << kBall;
  std::ofstream(root / "Skeletons/Broken.json") << "{";
  std::ofstream(root / "Skeletons/notes.txt") << "ignored";
  Resources resources;
  Log log;
  log.SetEchoToStderr(false);
  EXPECT_EQ(LoadSkeletons(resources, root, log), 1);
  auto data = resources.Load<SkeletonData>("Skeletons/Ball_1");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->name, "Ball_1");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("Skeletons/Broken"), std::string::npos);
  fs::remove_all(root);
}

}  // namespace
}  // namespace kubrelo
