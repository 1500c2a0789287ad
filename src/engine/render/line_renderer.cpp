/*
 * Turns a list of points into a tinted, optionally textured band. Drawing brings the points to
 * world space, measures the length up to each, and uses the fraction of the total reached to set
 * width and colour before appending the strip as one mesh.
 */
#include "engine/render/line_renderer.h"

#include "engine/core/object.h"
#include "engine/render/strip.h"

namespace kubrelo {

void LineRenderer::SetPositionCount(int count) {
  // A negative count empties the line; cast unclamped, it would become a huge size.
  positions_.resize(static_cast<size_t>(std::max(count, 0)));
}

void LineRenderer::SetPosition(int index, Vec3 position) {
  if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions_[static_cast<size_t>(index)] : Vec3{};
}

std::vector<Vec3> LineRenderer::WorldPoints() const {
  if (useWorldSpace) return positions_;
  std::vector<Vec3> world;
  world.reserve(positions_.size());
  for (Vec3 p : positions_) world.push_back(object().TransformPoint(p));
  return world;
}

namespace {
// Length along the line up to each point, in world units.
std::vector<float> Lengths(const std::vector<Vec3>& points) {
  // Only x and y count, so a step in z adds nothing: (0,0), (3,4), (3,6) give 0, 5, 7.
  std::vector<float> distance(points.size(), 0.0f);
  for (size_t i = 1; i < points.size(); ++i)
    distance[i] = distance[i - 1] + (points[i].xy() - points[i - 1].xy()).Length();
  return distance;
}
}  // namespace

std::vector<float> LineRenderer::TextureCoordinates() const {
  std::vector<float> distance = Lengths(WorldPoints());
  float total = distance.empty() ? 0 : distance.back();
  std::vector<float> u(distance.size());
  for (size_t i = 0; i < distance.size(); ++i) {
    // For lengths 0, 5, 7 and a texture scale of 2, Tile gives 0, 10, 14 and Stretch about 0,
    // 1.43, 2, before the offset. The check on total avoids dividing by zero when all points
    // coincide.
    float along =
        textureMode == LineTextureMode::Tile ? distance[i] : (total > 0 ? distance[i] / total : 0);
    u[i] = along * material.mainTextureScale.x + material.mainTextureOffset.x;
  }
  return u;
}

void LineRenderer::Draw(DrawList& list, const DrawContext& context) const {
  // Returning below two points also keeps distance.back() valid further down.
  if (context.raycastOnly || positions_.size() < 2) return;
  std::vector<Vec3> points = WorldPoints();
  std::vector<float> u = TextureCoordinates();
  std::vector<float> distance = Lengths(points);
  float total = distance.back();

  std::vector<StripPoint> strip;
  strip.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    // Measured by length, not by index, so unevenly spaced points still get an even gradient and
    // taper.
    float t = total > 0 ? distance[i] / total : 0;
    Color c = Lerp(startColor, endColor, t);
    c = {c.r * material.color.r, c.g * material.color.g, c.b * material.color.b,
         c.a * material.color.a};
    float width = (startWidth + (endWidth - startWidth) * t) * context.pixelsPerUnit;
    strip.push_back({context.WorldToScreen(points[i]), width, c, u[i]});
  }
  DrawItem& mesh = list.Add(DrawItem::Kind::Mesh, WorldKey(context));
  mesh.picture = material.mainTexture.get();
  mesh.source = this;
  AppendStrip(list, mesh, strip, material.mainTexture != nullptr);
}

}  // namespace kubrelo
