// kubrelo_assetgen --out DIR [--icons DIR] [--contact-sheet DIR] [--quiet]
// Writes every picture, sound, rig and data file of the game under DIR; optionally also one
// set of contact-sheet PNGs of everything (one page per family, contact_sheet.png all of them),
// and the application icon in the desktop's sizes (hicolor/*/apps/kubrelo.*).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "assetgen/app_icons.h"
#include "assetgen/assetgen.h"
#include "assetgen/png_writer.h"

using namespace kubrelo::assetgen;

int main(int argc, char** argv) {
  std::string out, sheet, icons;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else if (std::strcmp(argv[i], "--icons") == 0 && i + 1 < argc) {
      icons = argv[++i];
    } else if (std::strcmp(argv[i], "--contact-sheet") == 0 && i + 1 < argc) {
      sheet = argv[++i];
    } else if (std::strcmp(argv[i], "--quiet") == 0) {
      quiet = true;
    } else {
      std::fprintf(stderr, "usage: %s --out DIR [--icons DIR] [--contact-sheet DIR] [--quiet]\n",
                   argv[0]);
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: %s --out DIR [--icons DIR] [--contact-sheet DIR] [--quiet]\n",
                 argv[0]);
    return 2;
  }
  try {
    auto t0 = std::chrono::steady_clock::now();
    AssetSet set = GenerateAll();
    if (!icons.empty()) WriteAppIcons(set, icons);  // before WriteAll: its manifest comes last
    WriteAll(set, out);
    auto t1 = std::chrono::steady_clock::now();
    if (!quiet) {
      std::printf("assetgen: %zu pictures, %zu sounds, %zu data files in %.2f s -> %s\n",
                  set.images.size(), set.sounds.size(), set.data.size(),
                  std::chrono::duration<double>(t1 - t0).count(), out.c_str());
    }
    if (!sheet.empty()) {
      for (const auto& [name, img] : ContactSheets(set)) WritePng(sheet + "/" + name + ".png", img);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
