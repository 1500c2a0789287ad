/*
 * Drives the rig reader from JSON text to skeleton data, and the folder loader from files to named
 * resources. One sample rig serves both the field-by-field check and the loading test, while short
 * broken rigs show that a refusal carries a usable reason. The loading test writes its own folder
 * under the system's temporary directory, so it needs no game assets but does need a writable
 * disk.
 */
#include "engine/anim/skeleton_json.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace kubrelo {
namespace {

// Laid out as the asset generator writes rigs: every key holds a whole pose.
constexpr const char* kBall = R"({
  "format": "kubrelo-rig", "version": 1, "name": "Ball_1", "pixelsPerUnit": 400,
  "defaultAnimation": "Idle",
  "parts": [
    {"name": "root", "parent": "", "image": "", "pivot": [0.5, 0.5], "size": [0, 0],
     "blend": "normal", "pos": [0, 0], "rot": 0, "scale": [1, 1], "tint": [1, 1, 1, 1]},
    {"name": "body", "parent": "root", "image": "Balls/Ball_1/body", "pivot": [0.5, 0.4],
     "size": [0.3, 0.3], "blend": "normal", "pos": [0, 0.1], "rot": 15, "scale": [2, 2],
     "tint": [1, 0.5, 0.25, 1]},
    {"name": "glow", "parent": "body", "image": "Balls/Ball_1/glow", "blend": "add"}
  ],
  "animations": {
    "Idle": {"duration": 1.2, "tracks": {
      "glow": [{"t": 0, "pos": [0, 1], "rot": 0, "scale": [1, 1], "tint": [1, 0, 0, 0.5],
                "ease": "smooth"},
               {"t": 0.6, "pos": [0, 1], "rot": 720, "scale": [1.5, 1.5], "tint": [1, 1, 1, 1],
                "ease": "linear"},
               {"t": 1.2, "scale": [1, 1], "ease": "stepped"}]}},
    "Ball_on": {"duration": 0.3, "tracks": {}}
  },
  "generator": "ignored"
})";

// Names in the JSON become indices in the data: "body" names "root" and gets parent 0, and "glow"
// names "body" and gets parent 1. The size checks are ASSERTs because the lines after them index
// into those vectors.
TEST(SkeletonJson, ReadsARigAsTheGeneratorWritesIt) {
  Result<std::shared_ptr<SkeletonData>> parsed = ParseSkeletonJson(kBall);
  ASSERT_TRUE(parsed) << parsed.error();
  std::shared_ptr<SkeletonData> data = *parsed;
  EXPECT_EQ(data->name, "Ball_1");
  EXPECT_EQ(data->defaultAnimation, "Idle");
  EXPECT_FLOAT_EQ(data->pixelsPerUnit, 400);
  ASSERT_EQ(data->parts.size(), 3u);
  EXPECT_EQ(data->parts[0].parent, -1) << "an empty parent is the skeleton itself";
  EXPECT_EQ(data->parts[0].picture, "") << "a bare bone";
  const SkeletonPart& body = data->parts[1];
  EXPECT_EQ(body.parent, 0);
  EXPECT_EQ(body.picture, "Balls/Ball_1/body");
  EXPECT_EQ(body.pivot, (Vec2{0.5f, 0.4f}));
  EXPECT_EQ(body.size, (Vec2{0.3f, 0.3f}));
  EXPECT_EQ(body.position, (Vec2{0, 0.1f}));
  EXPECT_FLOAT_EQ(body.rotation, 15);
  EXPECT_EQ(body.scale, (Vec2{2, 2}));
  EXPECT_EQ(body.tint, (Color{1, 0.5f, 0.25f, 1}));
  EXPECT_FALSE(body.additive);
  // This part gives just a name, parent, image and blend, so its remaining values show what the
  // reader fills in for absent fields.
  const SkeletonPart& glow = data->parts[2];
  EXPECT_EQ(glow.parent, 1);
  EXPECT_TRUE(glow.additive);
  EXPECT_EQ(glow.pivot, (Vec2{0.5f, 0.5f})) << "defaults";
  EXPECT_EQ(glow.size, (Vec2{1, 1}));
  EXPECT_EQ(glow.tint, Color{});

  const Animation* idle = data->FindAnimation("Idle");
  ASSERT_NE(idle, nullptr);
  EXPECT_FLOAT_EQ(idle->duration, 1.2f);
  ASSERT_EQ(idle->timelines.size(), 1u);
  const PartTimeline& t = idle->timelines[0];
  // The track is keyed by the part name "glow" in the file and by its index, 2, in the data.
  EXPECT_EQ(t.part, 2);
  // A key adds to a channel only if it holds that field, so the channels of one part can differ in
  // length. The key at 1.2 s has a scale but no rotation, which leaves three scale keys and two
  // rotation keys.
  ASSERT_EQ(t.scale.size(), 3u) << "every key that holds a scale";
  ASSERT_EQ(t.rotation.size(), 2u) << "the last key holds none";
  EXPECT_EQ(t.scale[0].curve, Curve::Smooth);
  EXPECT_EQ(t.scale[1].curve, Curve::Linear);
  EXPECT_EQ(t.scale[2].curve, Curve::Stepped);
  // Two full turns stay 720 and are not wrapped to 0, otherwise the part would stand still between
  // the keys instead of spinning.
  EXPECT_FLOAT_EQ(t.rotation[1].value, 720);
  EXPECT_EQ(t.tint[0].value, (Color{1, 0, 0, 0.5f}));
  ASSERT_NE(data->FindAnimation("Ball_on"), nullptr);
  // An animation without tracks is still kept, so it can be found by name and has a duration.
  EXPECT_TRUE(data->FindAnimation("Ball_on")->timelines.empty());
}

TEST(SkeletonJson, RefusesMalformedRigsWithAReason) {
  struct Case {
    const char* json;
    const char* reason;
  };
// Opens a valid header and leaves the object unclosed. The compiler joins it with the literal that
// follows, so each case supplies the rest of the fields and the closing brace, and fails for its
// own fault rather than for its header.
#define RIG R"({"format": "kubrelo-rig", "version": 1, )"
  Case cases[] = {
      {"{", "not valid JSON"},
      {"[]", "not a rig"},
      {R"({"format": "palette"})", "not a rig"},
      {R"({"format": "kubrelo-rig", "version": 2})", "version"},
      {RIG R"("parts": [{"image": "x"}]})", "needs a name"},
      {RIG R"("parts": [{"name": "a"}, {"name": "a"}]})", "appears twice"},
      {RIG R"("parts": [{"name": "a", "parent": "b"}, {"name": "b"}]})", "listed before"},
      {RIG R"("parts": [{"name": "a", "size": [1]}]})", "[x, y]"},
      {RIG R"("parts": [{"name": "a", "blend": "multiply"}]})", "unknown blend"},
      {RIG R"("parts": [{"name": "a", "tint": [1, 1]}]})", "[r, g, b]"},
      {RIG R"("parts": [{"name": "a", "rot": "90"}]})", "number"},
      {RIG R"("animations": {"Idle": {}}})", "needs a duration"},
      {RIG R"("animations": {"Idle": {"duration": -1}}})", "bad duration"},
      {RIG R"("animations": {"Idle": {"duration": 1, "tracks": {"x": []}}}})", "no such part"},
      {RIG R"("parts": [{"name": "a"}], "animations": {"Idle": {"duration": 1, "tracks": {"a":
          [{"t": 0.5, "rot": 1}, {"t": 0.2, "rot": 2}]}}}})",
       "out of order"},
      {RIG R"("parts": [{"name": "a"}], "animations": {"Idle": {"duration": 1, "tracks": {"a":
          [{"t": 0, "rot": 1, "ease": "bouncy"}]}}}})",
       "unknown ease"},
      {RIG R"("parts": [{"name": "a"}], "animations": {"Idle": {"duration": 1, "tracks": {"a":
          [{"rot": 1}]}}}})",
       "needs a time"},
      {RIG R"("defaultAnimation": "Idle"})", "default animation"},
  };
#undef RIG
  for (const Case& c : cases) {
    // The reason is matched as a part of the message, so the reader may add details such as the
    // part's name without breaking these cases.
    Result<std::shared_ptr<SkeletonData>> parsed = ParseSkeletonJson(c.json);
    EXPECT_FALSE(parsed) << c.json;
    EXPECT_NE(parsed.error().find(c.reason), std::string::npos)
        << c.json << "\n -> " << parsed.error();
  }
}

TEST(SkeletonJson, LoadsEveryRigUnderAFolderByPath) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / "kubrelo_rigs";
  // A failed ASSERT leaves the test before the cleanup at its end, so a folder from an earlier run
  // may still be here and would change the counts.
  fs::remove_all(root);
  fs::create_directories(root / "Balls");
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the loader reads it.
  std::ofstream(root / "Balls/Ball_1.json") << kBall;
  std::ofstream(root / "Balls/Broken.json")
      << R"({"format": "kubrelo-rig", "version": 1, "parts": 3})";
  std::ofstream(root / "Balls/Garbled.json") << "{";
  std::ofstream(root / "manifest.json") << R"({"files": []})";  // other data: passed over
  std::ofstream(root / "Balls/notes.txt") << "ignored";
  Resources resources;
  Log log;
  log.SetEchoToStderr(false);
  // Of five files one loads. Broken.json has a rig's header but bad parts, and Garbled.json cannot
  // be parsed, so each costs one log line. The manifest and the text file add neither a rig nor a
  // line.
  EXPECT_EQ(LoadSkeletons(resources, root, log), 1);
  // The resource path is relative to the root, with forward slashes and no extension.
  auto data = resources.Load<SkeletonData>("Balls/Ball_1");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->name, "Ball_1");
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_NE(log.lines()[0].find("Balls/Broken"), std::string::npos);
  EXPECT_NE(log.lines()[1].find("Balls/Garbled"), std::string::npos);
  fs::remove_all(root);
}

}  // namespace
}  // namespace kubrelo
