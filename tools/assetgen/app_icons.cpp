/*
 * Turns the generated asset set into an icon theme folder: PNGs of several sizes under hicolor,
 * and one scalable SVG. WriteAppIcons drives it, taking the finished icon picture from the set and
 * averaging it down for each size. The SVG is not traced from that picture but built as text from
 * constants here, with only the block colours read from the set's palette. A change to the
 * picture's layout therefore has to be repeated in these constants.
 */
#include "assetgen/app_icons.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "assetgen/png_writer.h"

namespace kubrelo::assetgen {

namespace {

// The cells of the icon's block field: top-left corner of each block picture and its number
// (the same layout as the 512 x 512 picture).
struct Cell {
  float x, y;
  int hp;
};
// hp picks the fill colour only; no number is drawn on the block.
constexpr Cell kCells[] = {
    {30, 36, 120}, {186, 36, 40}, {342, 36, 9}, {108, 158, 3}, {264, 158, 20}};
// A block picture is 256 x 192 drawn at 0.55; its box is 0.94 x 0.69 of 256 px with 0.11 corners.
constexpr float kBlockScale = 0.55f;
// Comes to about 132.4 x 97.2 SVG units, with a corner radius of about 15.5.
constexpr float kBoxW = 0.94f * 256 * kBlockScale, kBoxH = 0.69f * 256 * kBlockScale;
constexpr float kBoxRadius = 0.11f * 256 * kBlockScale;

// One decimal place for every SVG number, so 34.224 becomes "34.2"; opacities are rounded the same
// way.
std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(v));
  return text;
}

}  // namespace

const std::vector<int>& AppIconSizes() {
  // Static, so the returned reference stays valid for callers that keep it.
  static const std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256, 512};
  return sizes;
}

// Expects a square picture: the step comes from the width and serves both axes.
Image ScaleDown(const Image& img, int size) {
  Image out(size, size);
  const float step = static_cast<float>(img.width()) / static_cast<float>(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Bounds are cut to whole pixels, and each box starts where the previous one ends. From 512
      // to 48 the step is 10.67: output 0 covers columns 0 to 9, output 1 covers 10 to 20. The max
      // keeps a box at least one pixel wide, so the division below is never by zero.
      int x0 = static_cast<int>(x * step), x1 = std::max(x0 + 1, static_cast<int>((x + 1) * step));
      int y0 = static_cast<int>(y * step), y1 = std::max(y0 + 1, static_cast<int>((y + 1) * step));
      Rgba sum;
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) sum = sum + img.at(sx, sy);
      out.at(x, y) = sum * (1.0f / static_cast<float>((x1 - x0) * (y1 - y0)));
    }
  }
  return out;
}

std::string AppIconSvg(const AssetSet& set) {
  const auto& palette = set.data.at("Blocks/BlockPalette");
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 "
      "512\">\n"
      "  <defs>\n"
      "    <linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n"
      "      <stop offset=\"0\" stop-color=\"#0D0B24\"/>\n"
      "      <stop offset=\"1\" stop-color=\"#2E2878\"/>\n"
      "    </linearGradient>\n"
      "    <radialGradient id=\"ball\" cx=\"0.38\" cy=\"0.3\" r=\"0.75\">\n"
      "      <stop offset=\"0\" stop-color=\"#FFFFFF\"/>\n"
      "      <stop offset=\"0.7\" stop-color=\"#DADDE8\"/>\n"
      "      <stop offset=\"1\" stop-color=\"#9FA4BC\"/>\n"
      "    </radialGradient>\n"
      "    <radialGradient id=\"glow\">\n"
      "      <stop offset=\"0\" stop-color=\"#8FE3FF\" stop-opacity=\"0.45\"/>\n"
      "      <stop offset=\"1\" stop-color=\"#8FE3FF\" stop-opacity=\"0\"/>\n"
      "    </radialGradient>\n"
      "  </defs>\n"
      "  <rect width=\"512\" height=\"512\" fill=\"url(#sky)\"/>\n";
  for (const Cell& c : kCells) {
    // The palette starts at a count of 1, so hp 120 reads entry 119.
    std::string fill = palette["colors"][c.hp - 1];
    // Centres the box in its 140.8 x 105.6 picture, a margin of about 4.2 on each side: the first
    // cell's box starts at 34.2, 40.2.
    float x = c.x + (256 * kBlockScale - kBoxW) / 2, y = c.y + (192 * kBlockScale - kBoxH) / 2;
    // Its shadow, then the block, then the shine along its top.
    svg += "  <rect x=\"" + Number(x) + "\" y=\"" + Number(y + 7) + "\" width=\"" + Number(kBoxW) +
           "\" height=\"" + Number(kBoxH) + "\" rx=\"" + Number(kBoxRadius) +
           "\" fill=\"#000000\" fill-opacity=\"0.3\"/>\n";
    svg += "  <rect x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(kBoxW) +
           "\" height=\"" + Number(kBoxH) + "\" rx=\"" + Number(kBoxRadius) + "\" fill=\"" + fill +
           "\"/>\n";
    svg += "  <rect x=\"" + Number(x + 6) + "\" y=\"" + Number(y + 5) + "\" width=\"" +
           Number(kBoxW - 12) + "\" height=\"" + Number(kBoxH * 0.35f) + "\" rx=\"" +
           Number(kBoxRadius * 0.7f) + "\" fill=\"#FFFFFF\" fill-opacity=\"0.22\"/>\n";
  }
  const float bx = 310, by = 372;
  // Aim dots lead up and to the left from the ball, shrinking and fading: the first is at 287.8,
  // 298 with radius 8.1, the fifth at 247, 162 with radius 4.5.
  for (int i = 1; i <= 5; ++i) {
    float d = i * 34.0f + 40;
    svg += "  <circle cx=\"" + Number(bx - 0.3f * d) + "\" cy=\"" + Number(by - d) + "\" r=\"" +
           Number(9.0f - i * 0.9f) + "\" fill=\"#FFFFFF\" fill-opacity=\"" +
           Number(0.95f - i * 0.1f) + "\"/>\n";
  }
  const std::string at = "cx=\"" + Number(bx) + "\" cy=\"" + Number(by) + "\"";
  // SVG paints in document order, so the glow must come before the ball to lie behind it.
  svg += "  <circle " + at + " r=\"190\" fill=\"url(#glow)\"/>\n";
  svg += "  <circle " + at + " r=\"88\" fill=\"url(#ball)\"/>\n";
  // The ball's blue band, across it from the left.
  svg += "  <path d=\"M " + Number(bx - 84) + " " + Number(by + 4) + " Q " + Number(bx) + " " +
         Number(by - 52) + " " + Number(bx + 80) + " " + Number(by - 30) +
         "\" stroke=\"#5FB4F0\" stroke-width=\"7\" fill=\"none\"/>\n";
  svg += "</svg>\n";
  return svg;
}

void WriteAppIcons(const AssetSet& set, const std::string& dir) {
  namespace fs = std::filesystem;
  const Image& icon = set.images.at("UI/AppIcon");
  for (int size : AppIconSizes()) {
    std::string folder =
        dir + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    fs::create_directories(folder);
    // At the picture's own width it is written as it is, without resampling.
    WritePng(folder + "/kubrelo.png", size == icon.width() ? icon : ScaleDown(icon, size));
  }
  fs::create_directories(dir + "/hicolor/scalable/apps");
  std::ofstream svg(dir + "/hicolor/scalable/apps/kubrelo.svg", std::ios::binary);
  svg << AppIconSvg(set);
  // Stream errors persist, so this one check catches a failed open as well as a failed insertion.
  if (!svg) throw std::runtime_error("cannot write " + dir + "/hicolor/scalable/apps/kubrelo.svg");
}

}  // namespace kubrelo::assetgen
