/*
 * Checks by example how values are read between keyframes and how faults in skeleton data are
 * reported. The first test passes hand-made key lists straight to Sample, for floats and for
 * colours. The second starts from a skeleton that Validate accepts, breaks a fresh copy per case,
 * and looks for a phrase in the returned text.
 */
#include "engine/anim/skeleton_data.h"

#include <gtest/gtest.h>

#include "anim_test_util.h"

namespace kubrelo {
namespace {

TEST(SkeletonData, SamplesKeysByTheirCurves) {
  std::vector<Keyframe<float>> keys = {{1.0f, 10.0f, Curve::Linear},
                                       {2.0f, 20.0f, Curve::Stepped},
                                       {3.0f, 30.0f, Curve::Smooth},
                                       {4.0f, 40.0f},
                                       {4.0f, 400.0f},  // a jump at 4 s
                                       {5.0f, 760.0f}};
  struct Case {
    float t, value;
  };
  // A key's curve governs the stretch up to the next key, and times outside the keys hold the
  // nearest end value. Smooth at 3.25 s has u = 0.25, so 3*u*u - 2*u*u*u = 0.15625 and the value
  // is 30 + 10 * 0.15625 = 31.5625. At exactly 4 s the later of the two keys wins.
  for (Case c : {Case{0.0f, 10}, Case{1.0f, 10}, Case{1.5f, 15}, Case{2.0f, 20}, Case{2.9f, 20},
                 Case{3.0f, 30}, Case{3.25f, 31.5625f}, Case{3.5f, 35}, Case{4.0f, 400},
                 Case{4.5f, 580}, Case{9.0f, 760}})
    EXPECT_FLOAT_EQ(*Sample(keys, c.t), c.value) << "t = " << c.t;
  EXPECT_FALSE(Sample(std::vector<Keyframe<float>>{}, 1.0f).has_value());

  std::vector<Keyframe<Color>> tint = {{0, {1, 1, 1, 1}}, {1, {0, 0.5f, 1, 0}}};
  Color half = *Sample(tint, 0.5f);
  EXPECT_FLOAT_EQ(half.r, 0.5f);
  EXPECT_FLOAT_EQ(half.g, 0.75f);
  EXPECT_FLOAT_EQ(half.a, 0.5f);
}

TEST(SkeletonData, ValidateFindsInconsistentData) {
  auto good = *testing::BallSkeleton();
  EXPECT_EQ(good.Validate(), "");
  struct Case {
    const char* what;
    void (*spoil)(SkeletonData&);
  };
  // The phrases are tied to Validate's wording. Part 0 made its own parent counts as not coming
  // after it.
  Case cases[] = {
      {"twice", [](SkeletonData& d) { d.parts.push_back(d.parts[0]); }},
      {"after its parent", [](SkeletonData& d) { d.parts[0].parent = 0; }},
      {"does not exist", [](SkeletonData& d) { d.animations[0].timelines[0].part = 3; }},
      {"out of order",
       [](SkeletonData& d) { d.animations[0].timelines[0].position[0].time = 0.7f; }},
      {"negative", [](SkeletonData& d) { d.animations[0].timelines[0].position[0].time = -1; }},
      {"duration", [](SkeletonData& d) { d.animations[1].duration = -1; }},
      {"appears twice", [](SkeletonData& d) { d.animations[1].name = "Ball_off"; }},
  };
  for (const Case& c : cases) {
    SkeletonData d = good;
    c.spoil(d);
    std::string problem = d.Validate();
    EXPECT_NE(problem.find(c.what), std::string::npos) << c.what << ": " << problem;
  }
}

}  // namespace
}  // namespace kubrelo
