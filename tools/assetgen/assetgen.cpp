#include "assetgen/assetgen.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "assetgen/png_writer.h"

namespace kubrelo::assetgen {

void AssetSet::AddImage(const std::string& path, Image img, bool dither) {
  images[path] = std::move(img);
  if (dither) dithered.insert(path);
}

AssetSet GenerateAll() {
  // The sounds share nothing with the pictures, so a second core makes them meanwhile. Every
  // asset is a pure function of the code, so the threads change nothing in the output.
  AssetSet sound;
  std::thread audio([&sound] {
    MakeMusic(sound);
    MakeSfx(sound);
  });
  AssetSet set;
  MakeBalls(set);
  MakeBlocks(set);
  MakeEffects(set);
  MakeUiArt(set);  // after balls and blocks: the app icon is drawn from them
  audio.join();
  set.sounds = std::move(sound.sounds);
  return set;
}

void WriteAll(const AssetSet& set, const std::string& dir) {
  nlohmann::ordered_json manifest;
  manifest["format"] = "kubrelo-assets";
  manifest["version"] = 1;
  auto images = nlohmann::ordered_json::array();
  std::vector<std::pair<const std::string*, const Image*>> jobs;
  for (const auto& [path, img] : set.images) {
    jobs.emplace_back(&path, &img);
    images.push_back({{"path", path},
                      {"file", path + ".png"},
                      {"width", img.width()},
                      {"height", img.height()}});
  }
  // Encoding is independent per picture: spread it over the cores there are.
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::string error;
  auto worker = [&] {
    for (size_t i = next++; i < jobs.size(); i = next++) {
      try {
        WritePng(dir + "/" + *jobs[i].first + ".png", *jobs[i].second,
                 set.dithered.count(*jobs[i].first) > 0);
      } catch (const std::exception& e) {
        if (!failed.exchange(true)) error = e.what();
      }
    }
  };
  unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> pool;
  for (unsigned k = 1; k < n; ++k) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
  if (failed) throw std::runtime_error(error);

  auto sounds = nlohmann::ordered_json::array();
  for (const auto& [path, snd] : set.sounds) {
    WriteWav(dir + "/" + path + ".wav", snd);
    sounds.push_back({{"path", path},
                      {"file", path + ".wav"},
                      {"channels", snd.channels},
                      {"sampleRate", kSampleRate},
                      {"frames", snd.frames()}});
  }
  auto data = nlohmann::ordered_json::array();
  for (const auto& [path, doc] : set.data) {
    WriteFile(dir + "/" + path + ".json", doc.dump(1) + "\n");
    data.push_back({{"path", path}, {"file", path + ".json"}});
  }
  manifest["images"] = images;
  manifest["sounds"] = sounds;
  manifest["data"] = data;
  // Last: the build treats this file as the stamp of the whole set.
  WriteFile(dir + "/manifest.json", manifest.dump(1) + "\n");
}

}  // namespace kubrelo::assetgen
