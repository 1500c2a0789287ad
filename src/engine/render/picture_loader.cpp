/*
 * Walks a folder for PNG files, reads each one's size from its header, builds a file-backed
 * Picture from it and lays any JSON settings over that before handing it to Resources. A picture
 * is added only after both steps succeed, so a half-configured one is never registered. A bad file
 * costs only itself: its problem becomes a line of text and the loop moves on.
 */
#include "engine/render/picture_loader.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/regular_file.h"
#include "engine/core/resources.h"
#include "engine/render/picture.h"

namespace kubrelo {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxPictureSide = 16384;

// Each byte is widened to uint32_t before its shift, so a high first byte can't run into an int's
// sign bit. Bytes 0, 0, 1, 44 give 256 + 44 = 300.
uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Settings are written as they are checked, so a bad border can leave a new pivot behind; on false
// the caller must drop the picture.
bool ApplySettings(Picture& picture, const fs::path& file, std::string* problem) {
  std::ifstream in;
  // Anything but a regular file stays unopened; its text is then empty, which fails to parse and
  // ends in the error below.
  if (IsRegularFile(file.string())) in.open(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (!in || j.is_discarded() || !j.is_object()) {
    *problem = file.string() + ": not a JSON object";
    return false;
  }
  auto number = [](const nlohmann::json& v) { return v.is_number(); };
  if (j.contains("pixelsPerUnit")) {
    const auto& v = j["pixelsPerUnit"];
    if (!number(v) || v.get<double>() <= 0) {
      *problem = file.string() + ": pixelsPerUnit must be a positive number";
      return false;
    }
    picture.pixelsPerUnit = v.get<float>();
  }
  // Callers check contains first, as j[key] on a missing key would insert a null.
  auto numbers = [&](const char* key, size_t count, std::vector<float>* out) {
    const auto& v = j[key];
    if (!v.is_array() || v.size() != count || !std::all_of(v.begin(), v.end(), number)) {
      *problem =
          file.string() + ": " + key + " must be an array of " + std::to_string(count) + " numbers";
      return false;
    }
    for (const auto& e : v) out->push_back(e.get<float>());
    return true;
  };
  if (j.contains("pivot")) {
    std::vector<float> p;
    if (!numbers("pivot", 2, &p)) return false;
    picture.pivot = {p[0], p[1]};
  }
  if (j.contains("border")) {
    std::vector<float> b;
    if (!numbers("border", 4, &b)) return false;
    picture.border = {b[0], b[1], b[2], b[3]};
  }
  return true;
}

}  // namespace

bool ReadPngSize(const std::string& file, int* width, int* height) {
  // Signature (8 bytes), then the IHDR chunk: length, "IHDR", width, height.
  static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P',  'N',  'G',
                                                           '\r', '\n', 0x1a, '\n'};
  std::array<unsigned char, 24> head{};
  if (!IsRegularFile(file)) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return false;
  if (!std::equal(kSignature.begin(), kSignature.end(), head.begin())) return false;
  if (std::string(reinterpret_cast<char*>(head.data()) + 12, 4) != "IHDR") return false;
  uint32_t w = BigEndian32(head.data() + 16), h = BigEndian32(head.data() + 20);
  // The upper limit also keeps both casts to int in range; on false the outputs are left
  // untouched.
  if (w == 0 || h == 0 || w > kMaxPictureSide || h > kMaxPictureSide) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

int RegisterPictures(Resources& resources, const std::string& dir, std::string* problems) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    if (problems) *problems += dir + ": not a folder\n";
    return 0;
  }
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(dir, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == ".png") files.push_back(it->path());
  }
  // Directory order is unspecified; sorting makes the order of registration and of problem lines
  // repeatable.
  std::sort(files.begin(), files.end());
  int count = 0;
  for (const fs::path& file : files) {
    int w = 0, h = 0;
    if (!ReadPngSize(file.string(), &w, &h)) {
      if (problems) *problems += file.string() + ": not a readable PNG\n";
      continue;
    }
    // Only the last extension goes: "a.b.png" registers as "a.b".
    std::string path = fs::relative(file, dir, ec).replace_extension().generic_string();
    PicturePtr picture = Picture::FromFile(path, file.string(), w, h);
    fs::path settings = file;
    // Appended, not replaced, so the name keeps its ".png".
    settings += ".json";
    if (fs::exists(settings, ec)) {
      std::string problem;
      if (!ApplySettings(*picture, settings, &problem)) {
        if (problems) *problems += problem + "\n";
        continue;
      }
    }
    resources.Add<Picture>(path, picture);
    ++count;
  }
  return count;
}

}  // namespace kubrelo
