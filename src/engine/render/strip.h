// Bands along polylines (line renderers, particle trails) as mesh quads. The texture's u runs
// with the points' u and repeats at every whole number: each stretch between two whole numbers
// is a quad of its own, so tiling works on every backend without wrapping texture coordinates.
#pragma once

#include <vector>

#include "engine/render/draw_list.h"

namespace kubrelo {

/// A point of a band, in screen pixels.
struct StripPoint {
  Vec2 position;
  float width = 1;
  Color color;
  float u = 0;
};

/// Appends the band to a mesh item: v runs across it, 0 on the left of the direction of travel.
/// With repeat false the texture is not tiled (u is clamped into 0..1: plain colour bands).
/// A tolerance above zero (pixels; plain colour bands only) leaves out the points that the band
/// from the point before to the point after passes anyway: within the tolerance of its place and
/// its width, and within half a step of 255 of its colour. A ball's trail is straight between
/// bounces, so it is drawn as a few long pieces instead of a piece a point.
void AppendStrip(DrawList& list, DrawItem& mesh, const std::vector<StripPoint>& points, bool repeat,
                 float tolerance = 0);
/// The same, with the points as its room to work in: they are left changed. A caller that makes
/// the points for this band alone saves their copy.
void AppendStripInPlace(DrawList& list, DrawItem& mesh, std::vector<StripPoint>& points,
                        bool repeat, float tolerance = 0);

/// The points of the band that must stay for it to pass within the tolerance of all of them (as
/// above), in order; the first and the last always stay, and a piece runs over six steps at most.
void KeepBends(std::vector<StripPoint>& points, float tolerance);

}  // namespace kubrelo
