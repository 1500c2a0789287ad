#include "engine/render/strip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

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

// Four points' worth of one value: a piece's points between its ends (five at most) are tested
// four at a time, each lane with the same arithmetic as one point alone.
using Float4 = float __attribute__((vector_size(16)));
using Mask4 = int __attribute__((vector_size(16)));

Float4 Splat(float v) {
  return Float4{v, v, v, v};
}

Float4 Load4(const float* at) {
  Float4 v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

Float4 Abs(Float4 v) {
  Mask4 bits;
  std::memcpy(&bits, &v, sizeof bits);
  bits &= 0x7fffffff;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

bool AllSet(Mask4 m) {
  uint64_t halves[2];
  std::memcpy(halves, &m, sizeof halves);
  return (halves[0] & halves[1]) == ~uint64_t{0};
}

/// The band's points value by value (x, y, width and colour, a row each), so that a piece's
/// points load four at a time; each row has room for three more past the last point.
class PointRows {
 public:
  enum Row { kX, kY, kWidth, kR, kG, kB, kA, kRows };

  void Fill(const std::vector<StripPoint>& points) {
    stride_ = points.size() + 3;
    values_.assign(stride_ * kRows, 0.0f);
    for (size_t i = 0; i < points.size(); ++i) {
      const StripPoint& p = points[i];
      const float v[kRows] = {p.position.x, p.position.y, p.width,  p.color.r,
                              p.color.g,    p.color.b,    p.color.a};
      for (size_t r = 0; r < kRows; ++r) values_[r * stride_ + i] = v[r];
    }
  }
  float At(Row row, size_t i) const { return values_[row * stride_ + i]; }
  Float4 Four(Row row, size_t i) const { return Load4(values_.data() + row * stride_ + i); }

 private:
  size_t stride_ = 0;
  std::vector<float> values_;
};

/// Whether the band from point from to point end passes within the tolerance of every point
/// between them (as KeepBends says).
bool Reaches(const PointRows& rows, size_t from, size_t end, float tolerance) {
  using R = PointRows;
  const float ax = rows.At(R::kX, from), ay = rows.At(R::kY, from);
  const float dx = rows.At(R::kX, end) - ax, dy = rows.At(R::kY, end) - ay;
  const float length2 = dx * dx + dy * dy;
  if (!(length2 > 0)) return false;
  const float inverse = 1 / length2, tolerance2 = tolerance * tolerance;
  constexpr float kHalfStep = 0.5f / 255;
  // Each value's start and change along the piece: a point passes when its own is within the
  // tolerance of the value the band has where the point falls along it.
  struct Along {
    R::Row row;
    float start, change, within;
  };
  auto along = [&](R::Row row, float within) {
    float start = rows.At(row, from);
    return Along{row, start, rows.At(row, end) - start, within};
  };
  const Along values[] = {along(R::kWidth, tolerance), along(R::kR, kHalfStep),
                          along(R::kG, kHalfStep), along(R::kB, kHalfStep),
                          along(R::kA, kHalfStep)};
  const Mask4 lane{0, 1, 2, 3};
  for (size_t k = from + 1; k < end; k += 4) {
    Float4 rx = rows.Four(R::kX, k) - Splat(ax), ry = rows.Four(R::kY, k) - Splat(ay);
    Float4 t = (rx * Splat(dx) + ry * Splat(dy)) * Splat(inverse);  // where each falls along
    Float4 offX = rx - Splat(dx) * t, offY = ry - Splat(dy) * t;
    Mask4 inside =
        (t > Splat(0)) & (t < Splat(1)) & (offX * offX + offY * offY <= Splat(tolerance2));
    for (const Along& v : values)
      inside &=
          Abs(rows.Four(v.row, k) - (Splat(v.start) + Splat(v.change) * t)) <= Splat(v.within);
    // Lanes past the end are no points of the piece.
    inside |= lane >= static_cast<int>(end - k);
    if (!AllSet(inside)) return false;
  }
  return true;
}

}  // namespace

void KeepBends(std::vector<StripPoint>& points, float tolerance) {
  const size_t n = points.size();
  if (n < 3 || !(tolerance > 0)) return;
  thread_local PointRows rows;  // scratch: one band a ball's trail, every frame
  rows.Fill(points);
  // From each point kept, the band reaches as far on as it passes every point in between.
  size_t kept = 1, from = 0;
  for (size_t end = 2; end < n; ++end) {
    if (end - from <= kLongestPiece && Reaches(rows, from, end, tolerance)) continue;
    from = end - 1;
    points[kept++] = points[from];
  }
  points[kept++] = points[n - 1];
  points.resize(kept);
}

namespace {

// A point closer to the one before than a thousandth of a pixel repeats it. Compared as a
// square: the smallest square whose root (as Vec2::Length takes it) reaches that distance, so
// that the test is the same as comparing the distance itself, without a root a point.
float SmallestSquareReaching(float distance) {
  float square = distance * distance;
  while (square > 0 && std::sqrt(std::nextafter(square, 0.0f)) >= distance)
    square = std::nextafter(square, 0.0f);
  while (std::sqrt(square) < distance) square = std::nextafter(square, distance);
  return square;
}
const float kRepeatSquare = SmallestSquareReaching(1e-3f);

/// Merges each point that repeats the one before into it: it adds nothing but its latest looks.
void DropRepeats(std::vector<StripPoint>& points) {
  size_t kept = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const StripPoint& p = points[i];
    if (kept > 0) {
      Vec2 d = p.position - points[kept - 1].position;
      if (d.x * d.x + d.y * d.y < kRepeatSquare) {
        points[kept - 1] = p;
        continue;
      }
    }
    points[kept++] = p;
  }
  points.resize(kept);
}

/// The offset from a point to the band's left edge: at an end along its one segment's normal, at
/// a joint mitred between the two, the mitre kept within twice the half width so that sharp turns
/// do not spike.
Vec2 EdgeOffset(Vec2 before, Vec2 after, bool joint, float width) {
  Vec2 m = before;
  float scale = 1;
  if (joint) {
    m = (before + after).Normalized();
    if (m.x == 0 && m.y == 0) m = after;
    scale = 1.0f / std::max(Dot(m, after), 0.5f);
  }
  return m * (scale * width * 0.5f);
}

Vec2 SegmentNormal(const StripPoint& a, const StripPoint& b) {
  return Perp((b.position - a.position).Normalized());
}

}  // namespace

void AppendStrip(DrawList& list, DrawItem& mesh, const std::vector<StripPoint>& input, bool repeat,
                 float tolerance) {
  // Scratch kept from call to call: a frame draws one strip a ball's trail, thousands of them.
  thread_local std::vector<StripPoint> points;
  points.assign(input.begin(), input.end());
  AppendStripInPlace(list, mesh, points, repeat, tolerance);
}

void AppendStripInPlace(DrawList& list, DrawItem& mesh, std::vector<StripPoint>& points,
                        bool repeat, float tolerance) {
  DropRepeats(points);
  if (!repeat) KeepBends(points, tolerance);
  if (points.size() < 2) return;
  const size_t n = points.size();

  // The quad of segment i from fraction fa to fb of its length, its ends' offsets to the left
  // edge given, written at out.
  auto quad = [&](size_t i, float fa, float fb, Vec2 offsetA, Vec2 offsetB, DrawVertex* out) {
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
    Vec2 oa = offsetA + (offsetB - offsetA) * fa;
    Vec2 ob = offsetA + (offsetB - offsetA) * fb;
    Color ca = Mix(a.color, b.color, fa), cb = Mix(a.color, b.color, fb);
    out[0] = {pa + oa, ca, {ua, 0}};
    out[1] = {pb + ob, cb, {ub, 0}};
    out[2] = {pb - ob, cb, {ub, 1}};
    out[3] = {pa - oa, ca, {ua, 1}};
  };

  if (!repeat) {
    // Untiled, every segment is one quad: all of them are made room for at once, and each
    // joint's offset is worked out as the band gets there.
    DrawVertex* out = list.AddMeshQuads(mesh, n - 1);
    Vec2 normal = SegmentNormal(points[0], points[1]);
    Vec2 offset = EdgeOffset(normal, normal, false, points[0].width);
    for (size_t i = 0; i + 1 < n; ++i, out += 4) {
      bool joint = i + 2 < n;
      Vec2 next = joint ? SegmentNormal(points[i + 1], points[i + 2]) : normal;
      Vec2 nextOffset = EdgeOffset(normal, next, joint, points[i + 1].width);
      quad(i, 0.0f, 1.0f, offset, nextOffset, out);
      normal = next;
      offset = nextOffset;
    }
    return;
  }
  thread_local std::vector<Vec2> normals, offsets;
  thread_local std::vector<float> cuts;
  normals.resize(n - 1);
  for (size_t i = 0; i + 1 < n; ++i) normals[i] = SegmentNormal(points[i], points[i + 1]);
  offsets.resize(n);
  for (size_t i = 0; i < n; ++i) {
    bool joint = i > 0 && i + 1 < n;
    Vec2 before = normals[i > 0 ? i - 1 : 0], after = normals[i + 1 < n ? i : n - 2];
    offsets[i] = EdgeOffset(before, after, joint, points[i].width);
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
      quad(i, cuts[c], cuts[c + 1], offsets[i], offsets[i + 1], list.AddMeshQuads(mesh, 1));
  }
}

}  // namespace kubrelo
