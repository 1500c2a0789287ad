#include "engine/render/strip.h"

#include <algorithm>
#include <cmath>

namespace kubrelo {

namespace {

Vec2 Perp(Vec2 d) {
  return {-d.y, d.x};
}

Color Mix(Color a, Color b, float t) {
  return Lerp(a, b, t);
}

// A piece runs over at most this many steps of the band: trying a piece costs the square of its
// steps, and longer pieces save the painter little more.
constexpr size_t kLongestPiece = 6;

/// Whether the band from points[from] to points[end] passes within the tolerance of every point
/// between them (as KeepBends says). The point just before the end goes first: where a trail
/// bends, it is the one the band misses.
bool Reaches(const StripPoint* points, size_t from, size_t end, float tolerance) {
  const StripPoint& a = points[from];
  const StripPoint& b = points[end];
  const Vec2 d = b.position - a.position;
  const float length2 = Dot(d, d);
  if (!(length2 > 0)) return false;
  const float inverse = 1 / length2, tolerance2 = tolerance * tolerance;
  const float widthChange = b.width - a.width;
  const Color colorChange{b.color.r - a.color.r, b.color.g - a.color.g, b.color.b - a.color.b,
                          b.color.a - a.color.a};
  constexpr float kHalfStep = 0.5f / 255;
  auto passes = [&](const StripPoint& p) {
    Vec2 r = p.position - a.position;
    float t = Dot(r, d) * inverse;  // where p falls along a -> b
    Vec2 off = r - d * t;
    // One branch for all the tests (as bits): which of them fails is not worth predicting.
    auto bit = [](bool b) { return static_cast<unsigned>(b); };
    unsigned inside = bit(t > 0) & bit(t < 1) & bit(Dot(off, off) <= tolerance2) &
                      bit(std::abs(p.width - (a.width + widthChange * t)) <= tolerance) &
                      bit(std::abs(p.color.r - (a.color.r + colorChange.r * t)) <= kHalfStep) &
                      bit(std::abs(p.color.g - (a.color.g + colorChange.g * t)) <= kHalfStep) &
                      bit(std::abs(p.color.b - (a.color.b + colorChange.b * t)) <= kHalfStep) &
                      bit(std::abs(p.color.a - (a.color.a + colorChange.a * t)) <= kHalfStep);
    return inside != 0;
  };
  if (!passes(points[end - 1])) return false;
  for (size_t k = from + 1; k + 1 < end; ++k)
    if (!passes(points[k])) return false;
  return true;
}

}  // namespace

void KeepBends(std::vector<StripPoint>& points, float tolerance) {
  const size_t n = points.size();
  if (n < 3 || !(tolerance > 0)) return;
  // From each point kept, the band reaches as far on as it passes every point in between.
  size_t kept = 1, from = 0;
  for (size_t end = 2; end < n; ++end) {
    if (end - from <= kLongestPiece && Reaches(points.data(), from, end, tolerance)) continue;
    from = end - 1;
    points[kept++] = points[from];
  }
  points[kept++] = points[n - 1];
  points.resize(kept);
}

void AppendStrip(DrawList& list, DrawItem& mesh, const std::vector<StripPoint>& input, bool repeat,
                 float tolerance) {
  // Scratch kept from call to call: a frame draws one strip a ball's trail, thousands of them.
  thread_local std::vector<StripPoint> points;
  thread_local std::vector<Vec2> normals, offsets;
  thread_local std::vector<float> cuts;
  points.clear();
  for (const StripPoint& p : input) {
    if (!points.empty() && (p.position - points.back().position).Length() < 1e-3f) {
      points.back() = p;  // a repeated point adds nothing but its latest looks
    } else {
      points.push_back(p);
    }
  }
  if (!repeat) KeepBends(points, tolerance);
  if (points.size() < 2) return;

  const size_t n = points.size();
  normals.resize(n - 1);
  for (size_t i = 0; i + 1 < n; ++i)
    normals[i] = Perp((points[i + 1].position - points[i].position).Normalized());
  // Offsets from each point to the band's left edge: mitred joints, the mitre kept within
  // twice the half width so that sharp turns do not spike.
  offsets.resize(n);
  for (size_t i = 0; i < n; ++i) {
    Vec2 m;
    float scale = 1;
    if (i == 0) {
      m = normals[0];
    } else if (i == n - 1) {
      m = normals[n - 2];
    } else {
      m = (normals[i - 1] + normals[i]).Normalized();
      if (m.x == 0 && m.y == 0) m = normals[i];
      scale = 1.0f / std::max(Dot(m, normals[i]), 0.5f);
    }
    offsets[i] = m * (scale * points[i].width * 0.5f);
  }

  // The quad of segment i from fraction fa to fb of its length, written at out.
  auto quad = [&](size_t i, float fa, float fb, DrawVertex* out) {
    const StripPoint& a = points[i];
    const StripPoint& b = points[i + 1];
    float ua = a.u + (b.u - a.u) * fa, ub = a.u + (b.u - a.u) * fb;
    if (repeat) {
      float tile = std::floor((ua + ub) * 0.5f);
      ua -= tile;
      ub -= tile;
    } else {
      ua = std::clamp(ua, 0.0f, 1.0f);
      ub = std::clamp(ub, 0.0f, 1.0f);
    }
    Vec2 pa = a.position + (b.position - a.position) * fa;
    Vec2 pb = a.position + (b.position - a.position) * fb;
    Vec2 oa = offsets[i] + (offsets[i + 1] - offsets[i]) * fa;
    Vec2 ob = offsets[i] + (offsets[i + 1] - offsets[i]) * fb;
    Color ca = Mix(a.color, b.color, fa), cb = Mix(a.color, b.color, fb);
    out[0] = {pa + oa, ca, {ua, 0}};
    out[1] = {pb + ob, cb, {ub, 0}};
    out[2] = {pb - ob, cb, {ub, 1}};
    out[3] = {pa - oa, ca, {ua, 1}};
  };

  if (!repeat) {
    // Untiled, every segment is one quad: all of them are made room for at once.
    DrawVertex* out = list.AddMeshQuads(mesh, n - 1);
    for (size_t i = 0; i + 1 < n; ++i, out += 4) quad(i, 0.0f, 1.0f, out);
    return;
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    const StripPoint& a = points[i];
    const StripPoint& b = points[i + 1];
    // Fractions of the segment at which u crosses a whole number.
    cuts.assign(1, 0.0f);
    if (a.u != b.u) {
      float lo = std::min(a.u, b.u), hi = std::max(a.u, b.u);
      for (float k = std::floor(lo) + 1; k < hi; k += 1) cuts.push_back((k - a.u) / (b.u - a.u));
      if (b.u < a.u) std::sort(cuts.begin() + 1, cuts.end());
    }
    cuts.push_back(1.0f);
    for (size_t c = 0; c + 1 < cuts.size(); ++c)
      quad(i, cuts[c], cuts[c + 1], list.AddMeshQuads(mesh, 1));
  }
}

}  // namespace kubrelo
