/*
 * Tries candidate paths in turn and returns the first that is a regular file.
 */
#include "engine/render/font.h"

#include <cstdlib>
#include <filesystem>

#include "engine/platform/data_folder.h"

namespace kubrelo {

std::string FindFontFile() {
  namespace fs = std::filesystem;
  // With an error code passed in, a path that cannot be examined counts as not found instead of
  // throwing, and the search goes on.
  std::error_code ec;
  if (const char* env = std::getenv("KUBRELO_FONT"); env && *env && fs::is_regular_file(env, ec))
    return env;
  fs::path installed = fs::path(FindGameDataDir()) / "fonts" / "DejaVuSans.ttf";
  if (fs::is_regular_file(installed, ec)) return installed.string();
#ifdef KUBRELO_FONT_FILE
  if (fs::is_regular_file(KUBRELO_FONT_FILE, ec)) return KUBRELO_FONT_FILE;
#endif
  const char* debian = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (fs::is_regular_file(debian, ec)) return debian;
  return {};
}

}  // namespace kubrelo
