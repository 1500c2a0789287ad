// The scale a ball is shown at. A ball is a circle of radius 0.5 in its own units (the ball
// template's collider, game_tuning.h), shown at local scale 0.3: 0.15 world units, small enough
// to slip between blocks in neighbouring rows. The big-ball item doubles it for one volley: the
// first ball at once, every ball fired in the volley, and the first ball back at the turn's end.
#pragma once

namespace kubrelo {

inline constexpr float kBallScale = 0.3f;
inline constexpr float kBigBallScale = 2 * kBallScale;

}  // namespace kubrelo
