// The numbers of the game scene that the rules leave open: how the balls fly, where the walls
// stand, how big things are. They live here, in one place, each with the reason for its value.
#pragma once

namespace kubrelo::tuning {

// --- The view --------------------------------------------------------------------------------
// The camera shows 6.75 x 12 world units (9:16): the six block columns (6 units) with a thin
// margin on each side, a band of 2 units above the top wall for the stage, the currencies and
// the item bar, and about one unit below the bottom wall for the ball count and the banner.
// At the 1080 x 1920 reference that is 160 pixels per world unit.
inline constexpr float kViewHalfHeight = 6.0f;
inline constexpr float kCameraY = 0.15f;

// --- Walls -----------------------------------------------------------------------------------
// The field spans x -3 .. 3. Side walls stand just outside it so that a block in the outer
// column (x = +-2.5, 1.0 wide) touches the wall face without overlapping it.
inline constexpr float kFieldHalfWidth = 3.0f;
// The top wall's face sits above the new line (made at 3.75, half height 0.375 -> 4.125), so a
// line growing in never overlaps the wall; above the face is the item bar's band.
inline constexpr float kTopWallFace = 4.15f;
// The first ball rests at y -4.65 (radius 0.15): the bottom wall's face is just under it.
inline constexpr float kBottomWallFace = -4.8f;
// Walls are thick (1 unit) so that even the fastest ball can never pass through one in a step.
inline constexpr float kWallThickness = 1.0f;

// --- Balls -----------------------------------------------------------------------------------
// A ball is a circle of radius 0.5 in its own units, shown at the local scale of
// game/ball_scale.h (which the controller and the big-ball item change in play).
inline constexpr float kBallLocalRadius = 0.5f;
// The launch force of 500 for one 0.02 s step is an impulse of 10; a mass of 0.5 turns it into a
// launch speed of 20 units/s: a volley crosses the field in about half a second, fast and crisp,
// and each ball stays well under the speed at which a 0.15 circle could skip a 0.2 wall in a step.
inline constexpr float kBallMass = 0.5f;
// Perfectly elastic, frictionless, no gravity: a ball keeps its speed, so no volley ever stalls
// mid-air; the game's own pushes (slow balls, walls) handle flat loops.
inline constexpr float kBallBounciness = 1.0f;
inline constexpr float kBallFriction = 0.0f;
inline constexpr float kBallGravityScale = 0.0f;

// --- Field objects ---------------------------------------------------------------------------
// Blocks are 1.0 x 0.75 at full scale; the collider is a hair smaller than the cell so that
// neighbours never touch (touching field objects come loose by the rules).
inline constexpr float kBlockColliderInset = 0.98f;
inline constexpr float kPickupRadius = 0.3f;  // of the pickup's trigger, at full scale 1 x 1
// The pierce trigger covers the block's face, so a ball flying through it always enters it.
inline constexpr float kPierceTriggerSize = 0.9f;

}  // namespace kubrelo::tuning
