// The sound manager through the game scene: blocks raise music layers during a volley, the
// player's next aim fades them out, the ramps run their ten steps, the music restarts with the
// base layer, and every ball-block contact plays the hit.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "field/block_default.h"
#include "field/block_manager.h"
#include "game/game_harness.h"
#include "game/touch_contol.h"
#include "menu/menu_manager.h"
#include "sound/sound_manager.h"

namespace kubrelo {
namespace {

using testing::GameHarness;

constexpr float kBgm = 0.8f;
constexpr float kFx = 0.6f;
// What a ten-step ramp leaves of its starting difference: 0.9 x 0.8 x ... x 0.1.
constexpr double kRampLeft = 0.9 * 0.8 * 0.7 * 0.6 * 0.5 * 0.4 * 0.3 * 0.2 * 0.1;

std::shared_ptr<AudioClip> Silence(const std::string& name, double seconds, int rate = 1000) {
  return AudioClip::Create(name, 1, rate,
                           std::vector<float>(static_cast<size_t>(seconds * rate), 0.0f));
}

class SoundGame {
 public:
  /// Clips put in place of the generated ones before the scene starts, by resource path.
  explicit SoundGame(std::map<std::string, std::shared_ptr<AudioClip>> clips = {}) {
    MenuManager::bgmVol = kBgm;
    MenuManager::fxVol = kFx;
    for (auto& [path, clip] : clips) game.rt().resources().Add<AudioClip>(path, clip);
    game.Load("MainScene");
    sound = game.Find<SoundManager>();
    controller = game.Find<TouchContol>();
    field = game.Find<BlockManager>();
  }
  void OpenPlay() {
    ASSERT_TRUE(game.FramesUntil([&] { return controller->isGameStart; }, 120));
    game.Frames(20);
  }
  void Seconds(double s) { game.Frames(static_cast<int>(std::lround(s * 60))); }
  float Layer(int i) { return sound->bgmSourceList.at(static_cast<size_t>(i))->volume; }
  std::vector<float> Layers() {
    std::vector<float> v;
    for (int i = 0; i < 7; ++i) v.push_back(Layer(i));
    return v;
  }
  int Ups() { return sound->RunningSequences("ChangeSoundVolUp"); }
  int Downs() { return sound->RunningSequences("ChangeSoundVolDown"); }
  /// The player begins an aim and takes it back above the cut-off line: nothing is fired.
  void AimAndCancel() {
    game.MouseDown({0, -3});
    game.Frames(1);
    game.MouseMove({0, 4.6f});
    game.Frames(1);
    game.MouseUp({0, 4.6f});
    game.Frames(1);
  }
  bool VolleyRunning() { return controller->RunningSequences("ShootBall") > 0; }
  int Voices() {
    int n = 0;
    game.scene().ForEachObject([&](Object& o) {
      if (AudioSource* s = o.GetComponent<AudioSource>()) n += s->voiceCount();
    });
    return n;
  }

  GameHarness game;
  SoundManager* sound = nullptr;
  TouchContol* controller = nullptr;
  BlockManager* field = nullptr;
};

TEST(SoundManagerTest, StartUpSetsTheLayersAndTheEffectChannels) {
  SoundGame g;
  g.game.Frames(1);
  ASSERT_EQ(g.sound->bgmSourceList.size(), 7u);
  ASSERT_EQ(g.sound->fxSourceList.size(), 2u);
  EXPECT_EQ(g.Layers(), (std::vector<float>{kBgm, 0, 0, 0, 0, 0, 0}));
  for (int i = 0; i < 7; ++i) {
    AudioSource& s = *g.sound->bgmSourceList[static_cast<size_t>(i)];
    ASSERT_NE(s.clip, nullptr) << "layer " << i;
    EXPECT_EQ(s.clip.get(),
              g.game.rt().resources().Load<AudioClip>("Sounds/BGM/" + std::to_string(i + 1)).get());
    EXPECT_TRUE(s.isPlaying());
  }
  for (auto& fx : g.sound->fxSourceList) EXPECT_EQ(fx->volume, kFx);
}

// A real volley: the first block contact after the aim raises layer 1 (not layer 0), each
// further distinct block one more layer, and every contact, counted or not, plays the hit.
TEST(SoundManagerTest, AVolleyRaisesALayerPerDistinctBlockAndEveryContactPlaysTheHit) {
  // A hit clip that outlasts the test: every hit played stays a voice on the hit channel.
  SoundGame g({{"Sounds/FX/Hit2", Silence("Hit2", 600)}});
  g.OpenPlay();
  std::map<BlockDefault*, int> start;
  for (int i = 0; i < g.field->object().childCount(); ++i)
    if (auto* b = g.field->object().GetChild(i)->GetComponent<BlockDefault>())
      start[b] = b->leftCount = 1000;
  ASSERT_FALSE(start.empty());
  g.controller->ballCount = 20;  // many strikes on the same blocks

  // Aim straight at a block.
  Vec3 ball = g.controller->firstBallObj->position();
  Vec3 b = start.begin()->first->object().position();
  Vec2 dir{b.x - ball.x, b.y - ball.y};
  dir = dir * (2.5f / std::sqrt(dir.x * dir.x + dir.y * dir.y));
  g.game.Drag({0, -3}, Vec2{0, -3} + dir);
  ASSERT_TRUE(g.VolleyRunning());
  EXPECT_EQ(g.sound->hitBallCount, 0);
  ASSERT_TRUE(g.game.FramesUntil([&] { return g.sound->hitBallCount > 0; }, 300));
  EXPECT_EQ(g.sound->hitBallCount, 1);
  EXPECT_EQ(g.Ups(), 1);
  g.Seconds(0.25);
  EXPECT_EQ(g.Layer(0), kBgm);
  EXPECT_GT(g.Layer(1), 0.0f);

  std::set<BlockDefault*> touched;
  g.game.FramesUntil(
      [&] {
        for (auto& [b, n] : start)
          if (b->isBallCollision) touched.insert(b);
        return !g.VolleyRunning();
      },
      60 * 40);
  ASSERT_FALSE(g.VolleyRunning());
  int contacts = 0;
  for (auto& [b, n] : start) contacts += n - b->leftCount;
  EXPECT_GT(contacts, static_cast<int>(touched.size()));  // contacts that raised nothing too
  EXPECT_EQ(g.sound->fxSourceList[1]->voiceCount(), contacts);
  EXPECT_EQ(g.sound->hitBallCount, std::min<int>(6, static_cast<int>(touched.size())));
  for (int i = 1; i <= 6; ++i)
    EXPECT_EQ(g.Layer(i) > 0, i <= static_cast<int>(touched.size())) << "layer " << i;
}

// The ramps: ten steps, each a tenth more of the way from where the volume is; the last change
// comes after nine waits and leaves 0.9 x 0.8 x ... x 0.1 of the difference.
TEST(SoundManagerTest, RampsNeverLandOnTheirTarget) {
  SoundGame g;
  g.OpenPlay();
  g.sound->SoundQueueUp();
  EXPECT_EQ(g.Layer(1), 0.0f);  // step 0 changes nothing
  g.Seconds(0.95);
  const float up = g.Layer(1);
  EXPECT_NE(up, kBgm);
  EXPECT_NEAR((kBgm - up) / kBgm, kRampLeft, kRampLeft * 1e-2);
  g.Seconds(0.5);
  EXPECT_EQ(g.Layer(1), up);  // ended without setting the target
  EXPECT_EQ(g.Ups(), 0);

  g.AimAndCancel();  // SoundReset
  EXPECT_EQ(g.Downs(), 6);
  g.Seconds(2.0);
  EXPECT_GT(g.Layer(1), 0.0f);  // still fading after 2 s
  g.Seconds(1.2);
  const float down = g.Layer(1);
  EXPECT_NE(down, 0.0f);
  EXPECT_NEAR(down / up, kRampLeft, kRampLeft * 1e-2);
  EXPECT_EQ(g.Downs(), 0);
  EXPECT_EQ(g.Layer(0), kBgm);  // the base layer is never faded
}

// Seven distinct blocks: the count stops at 6, the seventh ramps layer 6 again beside the first
// ramp there, and any fade-out still running stops.
TEST(SoundManagerTest, TheSeventhBlockRampsLayerSixAgainAndStopsTheFadeOuts) {
  SoundGame g;
  g.OpenPlay();
  for (int i = 1; i <= 6; ++i) g.sound->SoundQueueUp();
  EXPECT_EQ(g.sound->hitBallCount, 6);
  EXPECT_EQ(g.Ups(), 6);
  g.Seconds(0.3);
  // A fade-out running on layer 3 (as a reset would leave it) stops the ramps up...
  g.sound->StartSequenceByName("ChangeSoundVolDown",
                               VolumeRamp{g.sound->bgmSourceList[3], 0.0f, 0.3f});
  EXPECT_EQ(g.Ups(), 0);
  EXPECT_EQ(g.Downs(), 1);
  g.Seconds(0.2);
  const std::vector<float> before = g.Layers();
  // ...and the seventh block stops it in turn.
  g.sound->SoundQueueUp();
  EXPECT_EQ(g.sound->hitBallCount, 6);
  EXPECT_EQ(g.Downs(), 0);
  EXPECT_EQ(g.Ups(), 1);
  g.sound->SoundQueueUp();  // an eighth: two ramps on layer 6 at once
  EXPECT_EQ(g.Ups(), 2);
  g.Seconds(1.5);
  std::vector<float> after = g.Layers();
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(after[static_cast<size_t>(i)], before[static_cast<size_t>(i)]) << i;
  EXPECT_GT(after[6], before[6]);
  EXPECT_LT(after[6], kBgm);
  EXPECT_NEAR(after[6], kBgm, 1e-3f);
}

// A block touched while the aim's fade-out runs: all six fade-outs stop where they are, the new
// layer 1 rises, the other layers keep their partial volumes.
TEST(SoundManagerTest, ANewBlockDuringTheFadeOutFreezesThePartialVolumes) {
  SoundGame g;
  g.OpenPlay();
  for (int i = 1; i <= 3; ++i) g.sound->SoundQueueUp();
  g.Seconds(1.2);
  g.AimAndCancel();
  EXPECT_EQ(g.sound->hitBallCount, 0);
  EXPECT_EQ(g.Downs(), 6);
  g.Seconds(1.0);
  const std::vector<float> partial = g.Layers();
  for (int i = 1; i <= 3; ++i) {
    EXPECT_GT(partial[static_cast<size_t>(i)], 0.0f);
    EXPECT_LT(partial[static_cast<size_t>(i)], kBgm * 0.9f);
  }
  g.sound->SoundQueueUp();  // a block's first contact
  EXPECT_EQ(g.Downs(), 0);
  EXPECT_EQ(g.sound->hitBallCount, 1);
  g.Seconds(3.0);
  std::vector<float> later = g.Layers();
  EXPECT_NEAR(later[1], kBgm, 1e-3f);
  for (int i = 2; i <= 6; ++i)
    EXPECT_EQ(later[static_cast<size_t>(i)], partial[static_cast<size_t>(i)]) << i;
}

// An aim with nothing raised still starts six fade-outs; they leave the silent layers at 0 and
// stop a ramp up that was still running.
TEST(SoundManagerTest, AResetWithNothingRaisedStillStartsSixFadeOuts) {
  SoundGame g;
  g.OpenPlay();
  g.AimAndCancel();
  EXPECT_EQ(g.Downs(), 6);
  EXPECT_EQ(g.Ups(), 0);
  g.Seconds(0.5);
  g.sound->SoundQueueUp();
  g.Seconds(0.25);
  const float rising = g.Layer(1);
  EXPECT_GT(rising, 0.0f);
  EXPECT_EQ(g.Downs(), 0);
  g.AimAndCancel();
  EXPECT_EQ(g.Ups(), 0);
  EXPECT_EQ(g.Downs(), 6);
  g.Seconds(3.2);
  EXPECT_EQ(g.Downs(), 0);
  EXPECT_LT(g.Layer(1), rising * 0.01f);
  for (int i = 2; i <= 6; ++i) EXPECT_EQ(g.Layer(i), 0.0f);
}

// The music restarts on the first frame after the base layer's length has run out, all layers
// together: a longer layer is cut off, a shorter one has ended by then and starts again.
TEST(SoundManagerTest, TheMusicRestartsWithTheBaseLayerOnly) {
  SoundGame g({{"Sounds/BGM/1", Silence("base", 0.5)},
               {"Sounds/BGM/2", Silence("long", 2.0)},
               {"Sounds/BGM/3", Silence("short", 0.2)}});
  g.game.Frames(1);
  const double dt = static_cast<double>(g.game.rt().time().deltaTime);
  EXPECT_EQ(g.sound->loopTime, 0.5 - dt);
  AudioSource& longer = *g.sound->bgmSourceList[1];
  AudioSource& shorter = *g.sound->bgmSourceList[2];
  int restarts = 0;
  for (int frame = 2; frame <= 100; ++frame) {
    const double before = g.sound->loopTime;
    const double longBefore = longer.time();
    const bool shortBefore = shorter.isPlaying();
    g.game.Frames(1);
    const bool due = before - dt < 0;
    if (due) {
      ++restarts;
      EXPECT_EQ(g.sound->loopTime, 0.5) << "frame " << frame;
      EXPECT_GT(longBefore, 0.45);
      EXPECT_LT(longer.time(), 0.02);  // cut off and started again
      EXPECT_FALSE(shortBefore);       // ended long before
      EXPECT_TRUE(shorter.isPlaying());
    } else {
      EXPECT_EQ(g.sound->loopTime, before - dt) << "frame " << frame;
    }
  }
  EXPECT_EQ(restarts, 3);  // 100 frames of 1/60 s: restarts near 0.5, 1.0 and 1.5 s
}

// Without the music group or without the effect group nothing is set up and nothing sounds, even
// through a whole volley of block contacts and aims.
TEST(SoundManagerTest, AMissingGroupCreatesNothingAndPlaysNothing) {
  for (const char* missing : {"music", "effects"}) {
    SCOPED_TRACE(missing);
    SoundGame g;
    (std::string(missing) == "music" ? g.sound->bgmPrefab : g.sound->fxPrefab) = nullptr;
    g.OpenPlay();
    EXPECT_TRUE(g.sound->bgmSourceList.empty());
    EXPECT_TRUE(g.sound->fxSourceList.empty());
    EXPECT_EQ(g.Voices(), 0);
    g.game.Drag({0, -3}, {0.35f, 0});
    g.game.Frames(2);
    ASSERT_TRUE(g.game.FramesUntil([&] { return !g.VolleyRunning(); }, 60 * 40));
    g.AimAndCancel();
    g.sound->PlayShoot();
    g.sound->PlayHit();
    g.sound->PlayMusicLoop();
    g.game.Frames(5);
    EXPECT_EQ(g.Voices(), 0);
    EXPECT_EQ(g.sound->RunningSequences(), 0);
  }
}

}  // namespace
}  // namespace kubrelo
