// DevVolley: a developer's stress volley, for measuring and looking at the late game without
// playing up to it (`kubrelo --dev-volley N`, never set in a player's game). When the runtime
// holds one, the game scene starts with that many balls, fires its first volley by itself as
// soon as aiming opens, fans each volley's balls out around the aim and fires many at every
// frame instead of one every 0.09 s, and runs the volley at the given speed. So a whole volley
// of thousands of balls is in flight at once, where a game's volley streams out a few dozen at
// a time. Counting, landing, hits and the turn's end stay the game's own.
#pragma once

namespace kubrelo {

struct DevVolley {
  /// Balls the game starts with.
  int balls = 2000;
  /// Balls fired at each frame of a volley.
  int ballsPerFrame = 100;
  /// The balls of a frame are spread evenly over this many degrees either side of the aim.
  float spreadDegrees = 60;
  /// The first volley's aim, from straight up, degrees clockwise.
  float aimDegrees = 15;
  /// The game speed of a volley (1, 2 or 4, as the fast-forward button gives).
  int speed = 4;
};

}  // namespace kubrelo
