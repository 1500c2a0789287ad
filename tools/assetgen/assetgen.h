// The whole asset set: every picture, sound, rig and data file of the game, kept in memory by
// resource path (the file path under assets/ without its extension), then written out with a
// manifest. Each Make* function adds one family of assets.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "assetgen/image.h"
#include "assetgen/rig.h"
#include "assetgen/wav_writer.h"

namespace kubrelo::assetgen {

struct AssetSet {
  std::map<std::string, Image> images;  // written as <path>.png
  std::set<std::string> dithered;       // pictures with wide gradients, dithered to 8 bits
  std::map<std::string, Sound> sounds;  // written as <path>.wav
  std::map<std::string, nlohmann::ordered_json> data;  // written as <path>.json
  std::vector<Rig> rigs;                               // also in `data`, kept for drawing poses

  void AddImage(const std::string& path, Image img, bool dither = false);
};

void MakeBalls(AssetSet& set);    // Balls/Ball_N/*, Balls/Ball_N.json, Icon/C_icon_N
void MakeBlocks(AssetSet& set);   // Blocks/*, Pickup/*, the hit-point palette
void MakeEffects(AssetSet& set);  // Particles/*
void MakeUiArt(AssetSet& set);    // UI/*, Field/*
void MakeMusic(AssetSet& set);    // Sounds/BGM/*
void MakeSfx(AssetSet& set);      // Sounds/FX/*

/// Every asset of the game.
AssetSet GenerateAll();

/// Writes the set under `dir` and, last, `dir`/manifest.json listing every file.
void WriteAll(const AssetSet& set, const std::string& dir);

/// Pages showing everything, for a person to look at: (name, picture), the last one all pages
/// stacked.
std::vector<std::pair<std::string, Image>> ContactSheets(const AssetSet& set);

}  // namespace kubrelo::assetgen
