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
constexpr Cell kCells[] = {
    {30, 36, 120}, {186, 36, 40}, {342, 36, 9}, {108, 158, 3}, {264, 158, 20}};
// A block picture is 256 x 192 drawn at 0.55; its box is 0.94 x 0.69 of 256 px with 0.11 corners.
constexpr float kBlockScale = 0.55f;
constexpr float kBoxW = 0.94f * 256 * kBlockScale, kBoxH = 0.69f * 256 * kBlockScale;
constexpr float kBoxRadius = 0.11f * 256 * kBlockScale;

std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(v));
  return text;
}

}  // namespace

const std::vector<int>& AppIconSizes() {
  static const std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256, 512};
  return sizes;
}

Image ScaleDown(const Image& img, int size) {
  Image out(size, size);
  const float step = static_cast<float>(img.width()) / static_cast<float>(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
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
      "    <radialGradient id=\"ball\" cx=\"0.4\" cy=\"0.35\" r=\"0.7\">\n"
      "      <stop offset=\"0\" stop-color=\"#FFFFFF\"/>\n"
      "      <stop offset=\"0.5\" stop-color=\"#BFF2FF\"/>\n"
      "      <stop offset=\"1\" stop-color=\"#3FA9F5\"/>\n"
      "    </radialGradient>\n"
      "  </defs>\n"
      "  <rect width=\"512\" height=\"512\" fill=\"url(#sky)\"/>\n";
  for (const Cell& c : kCells) {
    std::string fill = palette["colors"][c.hp - 1];
    std::string ink = palette["labels"][c.hp - 1];
    float x = c.x + (256 * kBlockScale - kBoxW) / 2, y = c.y + (192 * kBlockScale - kBoxH) / 2;
    svg += "  <rect x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(kBoxW) +
           "\" height=\"" + Number(kBoxH) + "\" rx=\"" + Number(kBoxRadius) + "\" fill=\"" + fill +
           "\"/>\n";
    svg += "  <rect x=\"" + Number(x + 6) + "\" y=\"" + Number(y + 5) + "\" width=\"" +
           Number(kBoxW - 12) + "\" height=\"" + Number(kBoxH * 0.35f) + "\" rx=\"" +
           Number(kBoxRadius * 0.7f) + "\" fill=\"#FFFFFF\" fill-opacity=\"0.22\"/>\n";
    svg += "  <text x=\"" + Number(x + kBoxW / 2) + "\" y=\"" + Number(y + kBoxH / 2 + 14) +
           "\" font-family=\"DejaVu Sans, sans-serif\" font-weight=\"bold\" font-size=\"40\" "
           "text-anchor=\"middle\" fill=\"" +
           ink + "\">" + std::to_string(c.hp) + "</text>\n";
  }
  const float bx = 310, by = 372;
  for (int i = 1; i <= 5; ++i) {
    float d = i * 34.0f + 40;
    svg += "  <circle cx=\"" + Number(bx - 0.3f * d) + "\" cy=\"" + Number(by - d) + "\" r=\"" +
           Number(9.0f - i * 0.9f) + "\" fill=\"#FFFFFF\" fill-opacity=\"" +
           Number(0.95f - i * 0.1f) + "\"/>\n";
  }
  svg += "  <circle cx=\"" + Number(bx) + "\" cy=\"" + Number(by) +
         "\" r=\"38\" fill=\"#8FE3FF\" fill-opacity=\"0.3\"/>\n";
  svg += "  <circle cx=\"" + Number(bx) + "\" cy=\"" + Number(by) +
         "\" r=\"26\" fill=\"url(#ball)\"/>\n";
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
    WritePng(folder + "/kubrelo.png", size == icon.width() ? icon : ScaleDown(icon, size));
  }
  fs::create_directories(dir + "/hicolor/scalable/apps");
  std::ofstream svg(dir + "/hicolor/scalable/apps/kubrelo.svg", std::ios::binary);
  svg << AppIconSvg(set);
  if (!svg) throw std::runtime_error("cannot write " + dir + "/hicolor/scalable/apps/kubrelo.svg");
}

}  // namespace kubrelo::assetgen
