#include "engine/audio/clip_loader.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>
#include <vector>

#include "engine/audio/wav.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace kubrelo {

namespace {

bool IsWav(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".wav";
}

}  // namespace

int LoadAudioClips(Resources& resources, const std::filesystem::path& root, Log& log) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && IsWav(it->path())) files.push_back(it->path());
  }
  if (ec) log.Warn("Cannot list the sounds in " + root.string() + ": " + ec.message());
  std::sort(files.begin(), files.end());

  int loaded = 0;
  for (const fs::path& file : files) {
    // Only the headers are read now (a bad file is still refused here); the samples are decoded
    // when the clip is first played, which keeps megabytes of music out of the start-up.
    Result<std::shared_ptr<AudioClip>> clip = OpenWav(file);
    fs::path relative = file.lexically_relative(root);
    std::string path = relative.replace_extension().generic_string();
    if (!clip) {
      log.Warn("Sound " + path + " could not be loaded: " + clip.error());
      continue;
    }
    resources.Add(path, std::move(*clip));
    ++loaded;
  }
  return loaded;
}

}  // namespace kubrelo
