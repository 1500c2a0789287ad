/*
 * Finds the data folder by trying the environment, then the running executable's location, then
 * the remembered program name. RememberProgramName must therefore run before FindGameDataDir
 * wherever /proc may be missing. Lookups use error_code, so a path that cannot be examined counts
 * as absent.
 */
#include "engine/platform/data_folder.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <unistd.h>

namespace kubrelo {

namespace {
std::string& ProgramName() {
  static std::string name;
  return name;
}
}  // namespace

void RememberProgramName(std::string argv0) {
  ProgramName() = std::move(argv0);
}

std::string ProgramFile(const std::string& argv0, const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (argv0.empty()) return {};
  if (argv0.find('/') != std::string::npos) return fs::absolute(argv0, ec).string();
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty()) continue;  // an empty entry would mean the working folder: not searched
    fs::path file = fs::path(folder) / argv0;
    // Directories usually carry the execute bit as well, so access() alone would accept one.
    if (fs::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0)
      return fs::absolute(file, ec).string();
  }
  return {};
}

std::string InstalledDataDir() {
  return KUBRELO_INSTALLED_DATA_DIR;
}

std::string DataDirBeside(const std::string& executable, const std::string& installed) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path dir = fs::path(executable).parent_path();
  // Joining an absolute `installed` replaces dir altogether, so both kinds of install path work
  // here.
  for (fs::path candidate : {dir / "data", dir / installed}) {
    if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
  }
  return (dir / "data").string();
}

std::string FindGameDataDir() {
  namespace fs = std::filesystem;
  // An empty variable counts as unset; any other value is returned without checking that the
  // folder exists.
  if (const char* env = std::getenv("KUBRELO_DATA_DIR"); env && *env) return env;
  std::error_code ec;
  std::string exe = fs::read_symlink("/proc/self/exe", ec).string();
  if (ec) {
    const char* path = std::getenv("PATH");
    exe = ProgramFile(ProgramName(), path ? path : "");
  }
  return exe.empty() ? "data" : DataDirBeside(exe);
}

}  // namespace kubrelo
