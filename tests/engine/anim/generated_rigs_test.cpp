// The generated ball rigs, read as the game reads them: all 25 load, carry the four animations the
// game plays, name pictures that were generated, and play the landing-then-idle and the
// charge-then-flight sequences through to the animations the game expects.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/anim/animation_state.h"
#include "engine/anim/pose.h"
#include "engine/anim/skeleton_json.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace kubrelo {
namespace {

#ifndef KUBRELO_ASSET_DIR
#define KUBRELO_ASSET_DIR ""
#endif

TEST(GeneratedRigs, EveryBallRigLoadsAndPlaysTheGamesAnimations) {
#ifndef KUBRELO_ASSETS_BUILT
  GTEST_SKIP() << "this build does not generate the game's assets";
#endif
  namespace fs = std::filesystem;
  Resources resources;
  Log log;
  log.SetEchoToStderr(false);
  LoadSkeletons(resources, KUBRELO_ASSET_DIR, log);
  for (const std::string& line : log.lines()) ADD_FAILURE() << line;

  for (int skin = 1; skin <= 25; ++skin) {
    std::string path = "Balls/Ball_" + std::to_string(skin);
    auto data = resources.Load<SkeletonData>(path);
    ASSERT_NE(data, nullptr) << path;
    for (const char* name : {"Ball_off", "Idle", "Ball_on", "loop"})
      EXPECT_NE(data->FindAnimation(name), nullptr) << path << " " << name;
    for (const SkeletonPart& part : data->parts) {
      if (part.picture.empty()) continue;
      EXPECT_TRUE(fs::exists(fs::path(KUBRELO_ASSET_DIR) / (part.picture + ".png")))
          << path << ": " << part.picture;
    }

    AnimationState state(data);
    state.SetAnimation(0, "Ball_off", false);
    state.AddAnimation(0, "Idle", true, 0);
    for (int frame = 0; frame < 120; ++frame) state.Update(1.0f / 60);
    EXPECT_EQ(state.CurrentName(0), "Idle") << path;
    state.SetAnimation(0, "Ball_on", false);
    state.AddAnimation(0, "loop", false, 0);
    for (int frame = 0; frame < 60 * 20; ++frame) state.Update(1.0f / 60);
    EXPECT_EQ(state.CurrentName(0), "loop") << path;
    EXPECT_TRUE(state.GetCurrent(0)->complete()) << path;
    std::vector<PartPose> pose;
    state.Apply(pose);
    ASSERT_EQ(pose.size(), data->parts.size());
  }
}

}  // namespace
}  // namespace kubrelo
