// TouchContol: the controller of the game scene. It owns the state of a turn (the first ball that
// marks the launch point, the ball count, the aim, the running volley and its counters, the item
// flags, the game-over and pop-up flags), polls touches and the mouse every frame, turns them into
// aiming, fires the volley, recalls the balls and ends the turn.
//
// Fields are public and named as the scene and the other components know them; the scene fills
// in every reference marked "scene". A turn, in sequences: StartCountDown (the start overlay,
// once), then per release ShootBall (fire, wait, recall, end of turn) with one DestroyBalls per
// recalled ball. After a game over, Continue lifts the field and ResumeAfterContinue ends the
// turn once it has risen, so that the game goes on.
//
// A game over ends the game at the stage it was reached: a volley fired while the field made
// its last move is called off (no ball fires, or the balls in flight are taken off) and its turn
// never ends, so no line is added and the stage stays the one shown, paid and reported.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/input/input.h"

namespace kubrelo {

class Template;
class Text;
class Button;
class LineRenderer;
class BottomWall;
class BlockManager;
class SoundManager;
class ItemManager;
class LoginManager;

class TouchContol : public Component {
 public:
  TouchContol() { ballPower = 1; }

  // Data model, in declaration order.
  Ref<Object> firstBallObj;
  int ballCount = 0;
  Vec3 shootPos;
  const Template* ballPrefab = nullptr;
  Ref<Object> fakeBallPrefab;
  Ref<Object> increaseBallPrefab;  // nothing reads it
  Ref<Object> ballGroup;
  Ref<BottomWall> bottomWallSc;
  Ref<Object> particlePrefab;
  Ref<BlockManager> blockManagerSc;
  Ref<SoundManager> soundManagerSc;
  Ref<ItemManager> itemManagerSc;
  Ref<LoginManager> loginManagerSc;

 private:
  Ref<LineRenderer> ballLine;
  Ref<LineRenderer> touchLine;

 public:
  Ref<Text> currency0Text;
  Ref<Text> currency1Text;
  bool isButtonDown = false;
  int collisionBlockFailCount = 0;
  Ref<Text> gStartCountText;

 private:
  Vec3 oriTouchPos;
  Vec2 direction;
  Vec2 shootDirection;

 public:
  int hitBallCount = 0;
  float ballSpeedFactor = 0;  // nothing reads it: the speed factor in use is BallSpeedFactor()

 private:
  bool isSwipeEnable = false;

 public:
  Ref<Object> ReaimAreaPrefab;  // nothing reads it
  bool isGameStart = false;

 private:
  bool isPassMove = false;

 public:
  int stickBallCount = 0;
  int shootBallCount = 0;
  /// Balls of the current volley that landed after the first ball; none until the first volley.
  std::optional<std::vector<Ref<Object>>> notFirstBallList;
  Ref<Text> shootBallRemainText;
  Ref<Text> remainBallText;
  Ref<Text> speedFactorText;
  Ref<Button> skipButton;
  bool isPierceActivate = false;
  bool isBigBallActivate = false;
  bool isDoubleActivate = false;
  bool isReaimActivate = false;
  int ballPower = 0;
  Ref<Object> ResultPenalPrefab;
  Ref<Text> result_LastStageText;
  Ref<Text> result_Currency0Text;
  Ref<Text> result_Currency1Text;
  /// The best stage on the result panel and in the top bar, and the mark of a new best (scene).
  Ref<Text> result_BestStageText;
  Ref<Object> result_NewBestMark;
  Ref<Text> bestStageText;
  bool isGameOver = false;
  /// Game overs in this scene so far (a continued game can end again).
  int gameOvers = 0;
  Ref<Object> gReturnPenal1;
  Ref<Object> gReturnPenal2;
  Ref<Button> gReturnBtn;

 private:
  bool isPopupOn = false;
  int ballCleanUp = 0;
  bool devVolleyFired_ = false;  // the developer's stress volley (DevVolley) has fired

 public:
  // Lifecycle.
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter2D(const Collision2D& collision) override;
  void OnCollisionExit2D(const Collision2D& collision) override;

  // Sequences (started by name).
  Seq StartCountDown();
  Seq ShootBall();
  Seq DestroyBalls(Ref<Object> item);
  Seq ResumeAfterContinue();

  void HandleTouch(int touchFingerId, Vec3 touchPosition, TouchPhase touchPhase);
  /// May the player aim now: play has opened, the game is not over, no return pop-up is up, the
  /// re-aim item does not own the input, and no volley runs (its turn has wholly ended), with the
  /// first ball resting at the launch point. The one rule for the touch aim, the keys, the
  /// launch marker and the bot.
  bool AimingOpen() const;
  /// A volley runs: from the release until its turn has ended (or it was called off).
  bool VolleyRunning() const { return RunningSequences("ShootBall") > 0; }
  // Aiming without a pointer (keys, a game controller: see KeyAim), through the same guide and
  // volley as a drag; both do nothing while a drag of the pointer owns the aim.
  /// Shows the guide and the preview ball along a direction, as a drag that way would.
  void ShowAim(Vec2 along);
  /// Fires the volley along the direction last shown, as a release would.
  void FireAim();
  /// Hides the guide and the preview ball (an item took the turn over).
  void HideAim();
  void SkipShootBall();
  void BallCountUpdate();
  void RemainBallCount();
  void PierceDeActivate();
  void ShootCountInc();
  int CalcPower() const;
  Color CalcPowerTrail() const;
  /// The speed factor (always 3.0); every read refreshes the speed label.
  float BallSpeedFactor();
  void GameOver();
  int CalcReward() const;
  /// What a game over pays in currency0 and the result panel shows: the stage's reward and 100
  /// for every volley of this game that emptied the field.
  int Payout() const;
  /// The result panel's Continue: the field moves up a row, the game over is taken back, and
  /// once the field has risen the turn ends as any turn does, so that the next volley can fire.
  void Continue();
  void ReturnFunc();
  void ReturnClose();
  void ReturnToApp();
  void NewGame();
  void Ranking();
  void Advertise();

  /// A game continued from its snapshot between turns: the start overlay ends as its count-down
  /// would have ended it (the first game's hint kept when `hint`), play is open, and the counts
  /// the game carries from turn to turn are those of the snapshot.
  void ContinueBetweenTurns(bool hint, int cleanUps, int overs, int power);
  bool hintShown() const { return gStartCountText.get() != nullptr; }

  // Read access for the state dump and tests.
  bool swipeEnabled() const { return isSwipeEnable; }
  bool passMove() const { return isPassMove; }
  bool popupOn() const { return isPopupOn; }
  int ballCleanUps() const { return ballCleanUp; }
  Vec3 touchOrigin() const { return oriTouchPos; }
  Vec2 aimDirection() const { return direction; }
  Vec2 launchDirection() const { return shootDirection; }
  LineRenderer* guideLine() const { return ballLine.get(); }
  LineRenderer* dragLine() const { return touchLine.get(); }

 private:
  Vec3 PointerWorld() const;
  Object* MakeEffect(const char* path, Vec3 position);
  void AimAt(Vec2 along);
  /// The volley's end condition: a ball is back and every shot has landed, or the field is empty.
  bool VolleyOver(const Ref<Object>& field) const;
  /// Makes the first ball again at the launch point (when no ball of the volley came back).
  void RemakeFirstBall();
  /// Ends a volley that has run too long, as the skip button does.
  void CallOffVolley();
  /// Ends a volley overtaken by a game over: its balls are taken off and the first ball (made
  /// again at the launch point when none came back) stays hidden, as the game over left it.
  void CallOffVolleyAtGameOver(const std::vector<Ref<Object>>& balls);
  /// The end of a turn once the first ball rests at the launch point: counters cleared, items
  /// switched off and offered again, the return button back, and with `newLine` the next line
  /// (unless the double item holds it). True when the first ball was lifted off the bottom: the
  /// wall then closes aiming as the contact's end arrives, and the caller opens it again after.
  bool EndTurn(bool newLine);
};

}  // namespace kubrelo
