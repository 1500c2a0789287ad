// The game played for a long time, as a restless player would: the bot aims and fires whole games
// from the menu to game over and back, with items pressed at random, the fast-forward button, the
// shop between games (items and skins bought with currency given first), returns to the menu in
// the middle of a game, and a seeded mix of taps, drags and cancelled touches (some across the
// cut-off line at y 4.0) on top of the bot's own aim.
//
// After every frame it checks what a player would notice: a ball outside the walls, a volley
// whose balls still move 30 s of game time after it began, a block inside another, a negative
// currency or item count, a save file that no longer loads. A break writes the seed, the frame
// and the input the soak added (as a headless input script) to soak-failure-<seed>.txt in the
// working directory and names that file in the failure.
//
// KUBRELO_SOAK_GAMES sets the games to play (default 2: the short form of the normal test run;
// 200 for a soak run, best under the asan preset), KUBRELO_SOAK_SEED the first seed (default 1).
// Each seed plays up to KUBRELO_SOAK_GAMES_PER_SEED games (default 10) on a fresh data directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "app/bot.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/ui/selectable.h"
#include "engine/ui/widget_scripting.h"
#include "field/block_default.h"
#include "field/block_manager.h"
#include "game/game_harness.h"
#include "game/touch_contol.h"
#include "menu/menu_manager.h"
#include "menu/save_codec.h"
#include "scenes/game_tuning.h"

namespace kubrelo {
namespace {

using testing::GameHarness;

constexpr float kFieldHalfWidth = 3.0f;
constexpr float kBottomFace = -4.8f;
constexpr float kTopFace = 4.15f;
constexpr float kCutOffY = 4.0f;
constexpr double kStuckVolleySeconds = 30.0;
constexpr float kMovingSpeed = 1e-3f;
// A ball in flight keeps the volley's speed (a launch gives it 20 units/s) from its launch to its
// landing: none is slower than half of it for longer than a ball's first physics step takes.
constexpr float kSlowBallSpeed = 10.0f;
constexpr double kSlowBallSeconds = 0.1;
constexpr int kMaxFramesPerGame = 60 * 60 * 30;  // 30 minutes of play: then back to the menu
constexpr int kMenuIntroFrames = 200;

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

struct Totals {
  int games = 0;      // reached game over
  int abandoned = 0;  // left for the menu before game over
  long frames = 0;
  int saves = 0;  // save files seen written and read back
  int itemPresses = 0;
  int purchases = 0;
  int gestures = 0;
};

class Soak {
 public:
  Soak(uint64_t seed, Totals& totals)
      : seed_(seed), game_(seed), random_(seed * 7919 + 17), totals_(totals) {
    savePath_ = game_.dataDir() + "/gamesave.save";
  }

  // Plays `games` games from the menu; empty when every invariant held, else the failure text.
  std::optional<std::string> Play(int games) {
    game_.Load("App_Scene");
    if (auto f = Run(kMenuIntroFrames)) return f;
    // The first start asks for the terms once.
    Press("TermsToggle", true);
    if (auto f = Run(1)) return f;
    Press("TermsConfirmButton", true);
    if (auto f = Run(1)) return f;
    for (int g = 0; g < games; ++g) {
      gameIndex_ = g;
      if (auto f = Shop()) return f;
      if (!Press("StartButton", false)) return Fail("the menu's StartButton cannot be pressed");
      if (auto f = Run(1)) return f;
      if (game_.scene().name() != "MainScene") return Fail("StartButton did not open MainScene");
      if (auto f = PlayOneGame()) return f;
    }
    return std::nullopt;
  }

 private:
  // --- Input the soak adds, written down as a headless input script -------------------------
  void Log(const std::string& line) { script_ << (frame_ + 1) << " " << line << "\n"; }

  Object* FindControl(const std::string& name) {
    Object* o = game_.scene().Find(name);
    return o;
  }

  // Presses a control when it is shown and interactable (or always, when `force`).
  bool Press(const std::string& name, bool force) {
    Object* o = FindControl(name);
    if (!o) return false;
    Selectable* s = nullptr;
    for (const auto& c : o->components())
      if (auto* sel = dynamic_cast<Selectable*>(c.get())) s = sel;
    if (!force && (!s || !s->IsInteractable())) return false;
    if (!PressWidget(game_.scene(), name)) return false;
    Log("click " + name);
    return true;
  }

  void Touch(int finger, TouchPhase phase, Vec2 at) {
    static const char* kPhases[] = {"began", "moved", "stationary", "ended", "canceled"};
    game_.Touch(finger, phase, at);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "touch %d %s %.4f %.4f", finger,
                  kPhases[static_cast<int>(phase)], at.x, at.y);
    Log(buffer);
  }

  // --- The menu between games ------------------------------------------------------------------
  std::optional<std::string> Shop() {
    if (random_.RangeInt(0, 3) == 0) return std::nullopt;  // straight into the next game
    MenuManager::currency0 += random_.RangeInt(0, 2000);
    MenuManager::currency1 += random_.RangeInt(0, 3000);
    Log("# currency given: currency0 " + std::to_string(MenuManager::currency0) + " currency1 " +
        std::to_string(MenuManager::currency1));
    if (!Press("ShopButton", false)) return std::nullopt;
    if (auto f = Run(20)) return f;
    int purchases = random_.RangeInt(1, 8);
    for (int i = 0; i < purchases; ++i) {
      int before0 = MenuManager::currency0, before1 = MenuManager::currency1;
      if (random_.RangeInt(0, 3) != 0) {
        Press("ItemTabButton", false);
        if (auto f = Run(2)) return f;
        Press("BuyItem" + std::to_string(random_.RangeInt(1, 5)) + "Button", false);
      } else {
        Press("SkinTabButton", false);
        if (auto f = Run(2)) return f;
        Press("SkinToggle" + std::to_string(random_.RangeInt(1, 25)), false);
        if (auto f = Run(2)) return f;
        Press(random_.RangeInt(0, 1) ? "SkinBuyButton" : "SkinEquipButton", false);
      }
      if (auto f = Run(random_.RangeInt(2, 30))) return f;
      if (MenuManager::currency0 != before0 || MenuManager::currency1 != before1)
        ++totals_.purchases;
    }
    Press("ShopCloseButton", false);
    return Run(20);
  }

  // --- One game, to game over (or back to the menu half-way) and the menu again -------------
  std::optional<std::string> PlayOneGame() {
    Bot bot(seed_ * 1000 + static_cast<uint64_t>(gameIndex_), 1);
    bool leaveEarly = random_.RangeInt(0, 9) == 0;
    int leaveAt = random_.RangeInt(600, 6000);
    for (int f = 0; f < kMaxFramesPerGame; ++f) {
      if (game_.scene().name() == "App_Scene") {  // a stray tap found the way to the menu
        ++totals_.abandoned;
        return Run(30);
      }
      TouchContol* c = game_.Find<TouchContol>();
      if (!c) return Fail(game_.scene().name() + " has no TouchContol");
      if (c->isGameOver) {
        ++totals_.games;
        if (auto fail = Run(60)) return fail;  // the result panel
        if (!Press("HomeButton", false))
          return Fail("the result panel's HomeButton cannot be pressed");
        if (auto fail = Run(1)) return fail;
        if (game_.scene().name() != "App_Scene") return Fail("HomeButton did not open App_Scene");
        return Run(30);
      }
      if ((leaveEarly && f == leaveAt) || f == kMaxFramesPerGame - 1) {
        ++totals_.abandoned;
        if (gestureFrames_ > 0) {  // lift the stray finger first
          gestureFrames_ = 0;
          Touch(gestureFinger_, TouchPhase::Ended, gestureAt_);
          if (auto fail = Run(1)) return fail;
        }
        // The return button waits while a volley is under way (the stuck-volley check bounds that).
        bool left = false;
        for (int attempt = 0; attempt < 2000 && !left; ++attempt) {
          Press("ReturnButton", false);
          if (auto fail = Run(2)) return fail;
          left = Press("ReturnMenuButton", false) || Press("ReturnMenuButton2", false);
        }
        if (!left) return Fail("the return pop-up offers no way to the menu in 4000 frames");
        if (auto fail = Run(1)) return fail;
        if (game_.scene().name() != "App_Scene")
          return Fail("the return pop-up did not open App_Scene");
        return Run(30);
      }
      bot.BeforeFrame(game_.rt());
      AddNoise(*c);
      if (auto fail = Run(1)) return fail;
    }
    return std::nullopt;
  }

  // Items, fast-forward, the return pop-up and stray gestures, at random moments.
  void AddNoise(TouchContol& c) {
    if (gestureFrames_ > 0) {
      --gestureFrames_;
      gestureAt_ = gestureAt_ + gestureStep_;
      if (gestureFrames_ == 0) {
        Touch(gestureFinger_, gestureCancel_ ? TouchPhase::Canceled : TouchPhase::Ended,
              gestureAt_);
      } else {
        Touch(gestureFinger_, TouchPhase::Moved, gestureAt_);
      }
      return;
    }
    int roll = random_.RangeInt(0, 999);
    if (roll < 6) {
      if (Press("ItemButton" + std::to_string(random_.RangeInt(1, 5)), false))
        ++totals_.itemPresses;
    } else if (roll < 10) {
      Press("SkipButton", false);
    } else if (roll < 11 && !c.popupOn()) {
      // Open the return pop-up and resume at once.
      if (Press("ReturnButton", false)) resumePending_ = true;
    } else if (roll < 20) {
      StartGesture();
    }
  }

  void StartGesture() {
    ++totals_.gestures;
    gestureFinger_ = random_.RangeInt(0, 2);
    int kind = random_.RangeInt(0, 3);
    if (kind == 0) {  // a tap anywhere
      gestureAt_ = {random_.Range(-3.3f, 3.3f), random_.Range(-5.8f, 6.1f)};
      gestureStep_ = {0, 0};
      gestureFrames_ = 1;
      gestureCancel_ = false;
    } else if (kind == 1) {  // a drag across the cut-off line, up or down
      float from = random_.RangeInt(0, 1) ? kCutOffY - 0.6f : kCutOffY + 0.6f;
      gestureAt_ = {random_.Range(-2.8f, 2.8f), from};
      gestureFrames_ = random_.RangeInt(2, 12);
      gestureStep_ = {random_.Range(-0.1f, 0.1f),
                      (2 * kCutOffY - 2 * from) / static_cast<float>(gestureFrames_)};
      gestureCancel_ = random_.RangeInt(0, 1) == 0;
    } else {  // a drag in the field, released or cancelled
      gestureAt_ = {random_.Range(-2.8f, 2.8f), random_.Range(-4.5f, 3.5f)};
      gestureFrames_ = random_.RangeInt(1, 20);
      gestureStep_ = {random_.Range(-0.3f, 0.3f), random_.Range(-0.3f, 0.3f)};
      gestureCancel_ = kind == 3;
    }
    Touch(gestureFinger_, TouchPhase::Began, gestureAt_);
  }

  // --- Frames and the invariants -------------------------------------------------------------
  std::optional<std::string> Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      game_.Frames(1);
      ++frame_;
      ++totals_.frames;
      if (resumePending_ && game_.scene().name() == "MainScene") {
        resumePending_ = false;
        Press("ReturnResumeButton", false) || Press("ReturnCloseButton", false);
      }
      if (auto f = Check()) return f;
    }
    return std::nullopt;
  }

  std::optional<std::string> Check() {
    // The Profile.
    const int counts[] = {MenuManager::currency0,  MenuManager::currency1,  MenuManager::CountItem1,
                          MenuManager::CountItem2, MenuManager::CountItem3, MenuManager::CountItem4,
                          MenuManager::CountItem5};
    const char* names[] = {"currency0",  "currency1",  "CountItem1", "CountItem2",
                           "CountItem3", "CountItem4", "CountItem5"};
    for (int i = 0; i < 7; ++i)
      if (counts[i] < 0) return Fail(std::string(names[i]) + " is " + std::to_string(counts[i]));

    // The save file, each time it changed.
    std::ifstream in(savePath_, std::ios::binary);
    if (in) {
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (bytes != lastSave_) {
        lastSave_ = bytes;
        ++totals_.saves;
        Save save;
        std::string error;
        std::vector<uint8_t> data(bytes.begin(), bytes.end());
        if (!DecodeSave(data, &save, &error)) return Fail("the save file does not load: " + error);
      }
    }

    if (game_.scene().name() != "MainScene") {
      movingSince_.reset();
      return std::nullopt;
    }
    TouchContol* c = game_.Find<TouchContol>();
    if (!c) return std::nullopt;
    double now = game_.rt().time().time;

    // The balls. Once the volley is over (a ball is back and every shot has landed, the field
    // is empty, or it was skipped) the balls still out are being called back, not flying.
    bool moving = false;
    bool recalling =
        c->firstBallObj && (c->stickBallCount >= c->shootBallCount / std::max(1, c->ballPower) ||
                            !c->blockManagerSc || c->blockManagerSc->object().childCount() == 0);
    if (c->ballGroup) {
      for (const auto& ball : c->ballGroup->children()) {
        if (!ball->activeInHierarchy()) continue;
        Vec3 p = ball->position();
        float r = tuning::kBallLocalRadius * std::fabs(ball->lossyScale().x);
        if (p.x < -kFieldHalfWidth - r || p.x > kFieldHalfWidth + r || p.y < kBottomFace - r ||
            p.y > kTopFace + r) {
          char buffer[160];
          std::snprintf(buffer, sizeof buffer,
                        "ball %s at (%.4f, %.4f), radius %.3f, is outside the walls",
                        ball->name().c_str(), p.x, p.y, r);
          return Fail(buffer);
        }
        if (Rigidbody2D* body = ball->GetComponent<Rigidbody2D>()) {
          Vec2 v = body->velocity();
          if (std::fabs(v.x) > kMovingSpeed || std::fabs(v.y) > kMovingSpeed) moving = true;
          // Only a ball the rules counted as landed may rest, or one that was never fired (the
          // volley was skipped before its turn); anything else is in flight.
          bool still = v.Length() <= kMovingSpeed;
          if (!still) seenMoving_.insert(Key(ball->id()));
          bool resting = still && (Landed(*c, *ball) || !seenMoving_.count(Key(ball->id())));
          if (!resting && !recalling && v.Length() < kSlowBallSpeed) {
            auto [it, fresh] = slowSince_.try_emplace(Key(ball->id()), now);
            if (!fresh && now - it->second > kSlowBallSeconds) {
              char buffer[200];
              std::snprintf(buffer, sizeof buffer,
                            "ball %s at (%.4f, %.4f) has flown at %.3f units/s for %.3f s",
                            ball->name().c_str(), p.x, p.y, v.Length(), now - it->second);
              return Fail(buffer);
            }
          } else {
            slowSince_.erase(Key(ball->id()));
          }
        }
      }
    }
    if (!moving) {
      movingSince_.reset();
      slowSince_.clear();
      seenMoving_.clear();
    } else if (!movingSince_) {
      movingSince_ = now;
    } else if (now - *movingSince_ > kStuckVolleySeconds) {
      return Fail("balls still move " + std::to_string(now - *movingSince_) +
                  " s of game time after the volley began");
    }

    // The blocks: no two rectangles overlap by more than a hair.
    if (BlockManager* bm = game_.Find<BlockManager>()) {
      struct Rect {
        float x0, y0, x1, y1;
        const Object* o;
      };
      std::vector<Rect> rects;
      for (const auto& child : bm->object().children()) {
        if (!child->activeInHierarchy() || !child->GetComponent<BlockDefault>()) continue;
        // The special block is a diamond placed at (0, 0) on the line between two columns, as the
        // field's rules place it; it is left out (its overlap with its neighbours is reported).
        if (child->name() == "Block02(Clone)") continue;
        auto* box = child->GetComponent<BoxCollider2D>();
        if (!box) continue;
        Vec3 p = child->position();
        Vec3 s = child->lossyScale();
        float hw = std::fabs(box->size().x * s.x) / 2, hh = std::fabs(box->size().y * s.y) / 2;
        float cx = p.x + box->offset().x * s.x, cy = p.y + box->offset().y * s.y;
        rects.push_back({cx - hw, cy - hh, cx + hw, cy + hh, child.get()});
      }
      constexpr float kHair = 1e-3f;
      for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j) {
          const Rect &a = rects[i], &b = rects[j];
          if (a.x0 + kHair < b.x1 && b.x0 + kHair < a.x1 && a.y0 + kHair < b.y1 &&
              b.y0 + kHair < a.y1) {
            char buffer[200];
            std::snprintf(buffer, sizeof buffer,
                          "block %s at (%.3f, %.3f) overlaps block %s at (%.3f, %.3f)",
                          a.o->name().c_str(), (a.x0 + a.x1) / 2, (a.y0 + a.y1) / 2,
                          b.o->name().c_str(), (b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
            return Fail(buffer);
          }
        }
    }
    return std::nullopt;
  }

  static bool Landed(const TouchContol& c, const Object& ball) {
    if (&ball == c.firstBallObj.get()) return true;
    if (!c.notFirstBallList) return false;
    for (const Ref<Object>& landed : *c.notFirstBallList)
      if (landed.get() == &ball) return true;
    return false;
  }

  static uint64_t Key(ObjectId id) { return static_cast<uint64_t>(id.index) << 32 | id.generation; }

  std::string Fail(const std::string& what) {
    std::string file = "soak-failure-" + std::to_string(seed_) + ".txt";
    std::ofstream out(file);
    out << "# soak failure: " << what << "\n"
        << "# seed " << seed_ << ", game " << gameIndex_ + 1 << " of this seed, frame " << frame_
        << ", scene " << game_.scene().name() << "\n"
        << "# reproduce: KUBRELO_SOAK_SEED=" << seed_ << " KUBRELO_SOAK_GAMES=" << gameIndex_ + 1
        << " soak_tests --gtest_filter='Soak*'\n"
        << "# the input the soak added, on top of the bot's aim (headless input script):\n"
        << script_.str();
    return "seed " + std::to_string(seed_) + ", game " + std::to_string(gameIndex_ + 1) +
           ", frame " + std::to_string(frame_) + ": " + what + " (seed and input in " + file + ")";
  }

  uint64_t seed_;
  GameHarness game_;
  Random random_;
  Totals& totals_;
  std::string savePath_, lastSave_;
  std::ostringstream script_;
  long frame_ = 0;
  int gameIndex_ = 0;
  std::optional<double> movingSince_;
  std::map<uint64_t, double> slowSince_;  // balls in flight below the slow speed, since when
  std::set<uint64_t> seenMoving_;         // balls of this volley seen moving
  bool resumePending_ = false;
  int gestureFrames_ = 0, gestureFinger_ = 0;
  bool gestureCancel_ = false;
  Vec2 gestureAt_, gestureStep_;
};

TEST(SoakTest, WholeGamesKeepEveryInvariant) {
  int games = EnvInt("KUBRELO_SOAK_GAMES", 2);
  int perSeed = std::max(1, EnvInt("KUBRELO_SOAK_GAMES_PER_SEED", 10));
  uint64_t seed = static_cast<uint64_t>(EnvInt("KUBRELO_SOAK_SEED", 1));
  Totals totals;
  for (int left = games; left > 0; left -= perSeed, ++seed) {
    Soak soak(seed, totals);
    auto failure = soak.Play(std::min(left, perSeed));
    ASSERT_FALSE(failure) << *failure;
    std::printf("seed %llu done: %d games over, %d left early, %ld frames so far\n",
                static_cast<unsigned long long>(seed), totals.games, totals.abandoned,
                totals.frames);
    std::fflush(stdout);
  }
  std::printf(
      "soak: %d games played (%d to game over, %d left early), %ld frames, %d saves read back, "
      "%d item presses, %d purchases, %d stray gestures\n",
      totals.games + totals.abandoned, totals.games, totals.abandoned, totals.frames, totals.saves,
      totals.itemPresses, totals.purchases, totals.gestures);
  if (games >= 5) {
    EXPECT_GT(totals.games, 0) << "no game reached game over";
  }
}

}  // namespace
}  // namespace kubrelo
