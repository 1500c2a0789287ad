// Game over and the continue through the real game scene: a game over ends the game at the
// stage it was reached (a volley fired during the field's last move is called off), the result
// panel pays what it shows, and Continue lets the game go on to a volley and a second game over.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/object.h"
#include "engine/platform/local_ads.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/widget_scripting.h"
#include "field/block_default.h"
#include "game/turn_fixture.h"
#include "menu/best_stage.h"
#include "menu/menu_manager.h"

namespace kubrelo::testing {
namespace {

class GameOverTest : public TurnFixture {
 public:
  void Press(const std::string& name) {
    if (Result<void> pressed = PressWidget(game.scene(), name); !pressed) FAIL() << pressed.error();
  }
  /// The newest object of the field with that tag.
  Object* Newest(const char* tag) {
    Object* found = nullptr;
    for (int i = 0; i < fieldObject().childCount(); ++i)
      if (fieldObject().GetChild(i)->CompareTag(tag)) found = fieldObject().GetChild(i);
    return found;
  }
  /// Puts a block on the bottom row, tough enough to outlast any volley: the next move down of
  /// the field ends the game.
  void OnBottomRow(Object* block, float x) {
    ASSERT_NE(block, nullptr);
    block->SetPosition({x, -3.75f, 0});
    if (BlockDefault* rules = block->GetComponent<BlockDefault>()) rules->leftCount = 100000;
  }
  bool AimOpen() const { return controller->AimingOpen(); }
  std::string Label(const char* name) {
    Object* o = game.scene().Find(name);
    return o ? o->GetComponent<Text>()->text : "<none>";
  }
  /// The stage on the panel, paid, on the top bar and counted are one number.
  void ExpectOneStage(int stage, int paid) {
    EXPECT_EQ(field->shootCount, stage);
    EXPECT_EQ(Label("StageText"), std::to_string(stage));
    EXPECT_EQ(Label("ResultStageText"), "STAGE " + std::to_string(stage));
    EXPECT_EQ(paid, controller->Payout());
    EXPECT_EQ(Label("ResultCurrency0Text"), "x " + std::to_string(paid));
  }
};

enum class Ending {
  kLineMovesDown,
  kWithABonusBallOnTheBottomRow,
  kSpecialBlock,
  kVolleyDuringTheLastMove
};

// From each way a game can end: the game stays over at its stage, Continue lifts the field and
// ends the turn (the first ball back at its launch point, aiming open, the item bar back), a
// drag fires a volley, and its turn end brings the second game over, paid again.
TEST_F(GameOverTest, ContinueLetsTheNextVolleyFireAndTheSecondGameOverIsPaidAgain) {
  for (Ending ending : {Ending::kLineMovesDown, Ending::kWithABonusBallOnTheBottomRow,
                        Ending::kSpecialBlock, Ending::kVolleyDuringTheLastMove}) {
    SCOPED_TRACE("ending " + std::to_string(static_cast<int>(ending)));
    game.Load("MainScene");
    controller = game.Find<TouchContol>();
    field = game.Find<BlockManager>();
    bottom = game.Find<BottomWall>();
    MenuManager::CountItem3 = 1;
    OpenPlay();
    switch (ending) {
      case Ending::kLineMovesDown:
        OnBottomRow(Newest("Block"), -2.5f);
        break;
      case Ending::kWithABonusBallOnTheBottomRow:
        OnBottomRow(Newest("Block"), -2.5f);
        Newest("BonusBall")->SetPosition({2.5f, -3.75f, 0});
        break;
      case Ending::kSpecialBlock:
        field->CreateBlock02();
        game.Frames(12);
        OnBottomRow(fieldObject().FindChild("Block02(Clone)"), -2.5f);
        break;
      case Ending::kVolleyDuringTheLastMove:
        OnBottomRow(Newest("Block"), -2.5f);
        break;
    }
    int currency = MenuManager::currency0;
    if (ending == Ending::kVolleyDuringTheLastMove) {
      // The field's move down, as a turn's end starts it, and a volley fired while it runs.
      field->CreateBlockLineAndMove();
      FireUp();
    } else {
      FireUp();
    }
    ASSERT_TRUE(game.FramesUntil([&] { return controller->isGameOver; }, 60 * 30));
    const int stage = field->shootCount;
    ExpectOneStage(stage, MenuManager::currency0 - currency);
    EXPECT_TRUE(game.scene().Find("ResultPanel")->activeInHierarchy());

    // The game stays over: no ball flies, no line comes, the stage stays.
    const int children = fieldObject().childCount();
    game.Frames(60 * 3);
    EXPECT_FALSE(VolleyRunning());
    EXPECT_EQ(fieldObject().childCount(), children);
    ExpectOneStage(stage, MenuManager::currency0 - currency);
    for (Object* ball : Balls())
      EXPECT_FALSE(ball->activeInHierarchy()) << "only the hidden first ball stays";

    Press("ContinueButton");
    ASSERT_TRUE(game.FramesUntil([&] { return AimOpen(); }, 120))
        << "the turn ends once the field has risen";
    EXPECT_FALSE(game.scene().Find("ResultPanel")->activeInHierarchy());
    EXPECT_LT(controller->firstBallObj->position().y, -4.3f)
        << "the first ball rests at its launch point";
    EXPECT_TRUE(controller->gReturnBtn->interactable);
    EXPECT_TRUE(game.scene().Find("ItemButton3")->GetComponent<Button>()->interactable)
        << "the item bar is back";
    EXPECT_EQ(field->shootCount, stage);

    // The next volley fires, and its turn's end moves the field down onto the bottom row again.
    currency = MenuManager::currency0;
    FireUp();
    ASSERT_TRUE(
        game.FramesUntil([&] { return !controller->firstBallObj && !Balls().empty(); }, 120))
        << "a ball flies";
    ASSERT_TRUE(game.FramesUntil([&] { return controller->isGameOver; }, 60 * 30));
    EXPECT_EQ(field->shootCount, stage + 1);
    ExpectOneStage(stage + 1, MenuManager::currency0 - currency);
    EXPECT_GT(MenuManager::currency0, currency) << "the second game over is paid again";
    EXPECT_TRUE(game.scene().Find("ResultPanel")->activeInHierarchy());
  }
}

// A volley released while the field makes the move that ends the game fires nothing: before the
// fix it fired under the result panel, its turn ended and the stage and line moved on.
TEST_F(GameOverTest, AVolleyReleasedDuringTheLastMoveFiresNothingAndTheStageStays) {
  OpenPlay();
  OnBottomRow(Newest("Block"), 0.5f);
  field->CreateBlockLineAndMove();
  const int stage = field->shootCount;
  const int before = MenuManager::currency0;
  FireUp();
  Ref<Object> first = controller->firstBallObj;
  game.Frames(60 * 4);
  ASSERT_TRUE(controller->isGameOver);
  EXPECT_EQ(controller->firstBallObj.get(), first.get()) << "the first ball was never fired";
  EXPECT_EQ(Balls().size(), 1u);
  ExpectOneStage(stage, MenuManager::currency0 - before);
  EXPECT_EQ(Label("BallCountText"), "x1");
}

// The game's Video button is for play: under a return pop-up it cannot be pressed, and once the
// game is over it is gone, so no video opens over the result panel; a continue brings it back.
TEST_F(GameOverTest, TheVideoButtonOpensNoVideoOverAPopUpOrTheResultPanel) {
  LocalAds* ads = dynamic_cast<LocalAds*>(game.rt().Find<Ads>());
  ASSERT_NE(ads, nullptr);
  OpenPlay();
  ASSERT_TRUE(game.FramesUntil([&] { return ads->RewardBasedVideo().IsLoaded(); }, 120));
  Object* video = game.scene().Find("GameViewAdButton");
  Press("ReturnButton");
  game.Frames(1);
  Press("GameViewAdButton");
  game.Frames(1);
  EXPECT_FALSE(ads->videoShowing()) << "not under the return pop-up";
  EXPECT_FALSE(video->GetComponent<Button>()->interactable);
  Press("ReturnResumeButton");

  OnBottomRow(Newest("Block"), 0.5f);
  field->CreateBlockLineAndMove();
  ASSERT_TRUE(game.FramesUntil([&] { return controller->isGameOver; }, 60));
  game.Frames(1);
  EXPECT_FALSE(video->activeInHierarchy()) << "not above the result panel's dim";
  Press("GameViewAdButton");
  game.Frames(1);
  EXPECT_FALSE(ads->videoShowing());

  Press("ContinueButton");
  ASSERT_TRUE(game.FramesUntil([&] { return AimOpen(); }, 120));
  EXPECT_TRUE(video->activeInHierarchy());
  EXPECT_TRUE(video->GetComponent<Button>()->interactable);
  Press("GameViewAdButton");
  game.Frames(1);
  EXPECT_TRUE(ads->videoShowing()) << "back in play, it shows its video";
}

// The best stage: kept in its own file beside the save, shown in the top bar and on the result
// panel, a new best marked; the save file is the same bytes a game over without it would write.
TEST_F(GameOverTest, TheBestStageIsShownAndANewBestMarked) {
  struct Case {
    int bestBefore, stage;
    bool newBest;
    int bestAfter;
  };
  for (Case c : {Case{0, 7, true, 7}, {7, 7, false, 7}, {30, 12, false, 30}, {12, 40, true, 40}}) {
    SCOPED_TRACE("best " + std::to_string(c.bestBefore) + ", stage " + std::to_string(c.stage));
    BestStage::Reset(game.rt());
    if (c.bestBefore > 0) BestStage::Record(game.rt(), c.bestBefore);
    ASSERT_EQ(BestStage::Load(game.rt()), c.bestBefore);
    game.Load("MainScene");
    controller = game.Find<TouchContol>();
    field = game.Find<BlockManager>();
    game.Frames(2);
    EXPECT_EQ(Label("BestStageText"), "BEST " + std::to_string(c.bestBefore));
    OpenPlay();
    OnBottomRow(Newest("Block"), 0.5f);
    field->shootCount = c.stage - 1;
    field->CreateBlockLineAndMove();
    ASSERT_TRUE(game.FramesUntil([&] { return controller->isGameOver; }, 60));
    EXPECT_EQ(Label("ResultBestStageText"), "BEST " + std::to_string(c.bestAfter));
    EXPECT_EQ(Label("BestStageText"), "BEST " + std::to_string(c.bestAfter));
    EXPECT_EQ(game.scene().Find("ResultNewBest")->activeInHierarchy(), c.newBest);
    EXPECT_EQ(BestStage::Load(game.rt()), c.bestAfter);
  }
}

}  // namespace
}  // namespace kubrelo::testing
