// Fuzzes `kubrelo save write FILE` with arbitrary standard input. The tool must refuse (status 1,
// a message, the file as it was) or write a file that reads back as a save whose JSON form is what
// the tool's JSON reader made of the input, and that `save show` prints and `save write` takes
// back to the same bytes; and that the game plays with for 300 frames of the game scene.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/save_tool.h"
#include "engine/platform/atomic_file.h"
#include "menu/save_codec.h"
#include "menu/save_json.h"
#include "play_saved_profile.h"

namespace {

const std::string& SaveFile() {
  static const std::string file = [] {
    char dir[] = "/tmp/kubrelo_save_write_fuzz_XXXXXX";
    if (!::mkdtemp(dir)) std::abort();
    return std::string(dir) + "/gamesave.save";
  }();
  return file;
}

std::vector<uint8_t> Read(const std::string& file) {
  std::vector<uint8_t> bytes;
  if (!kubrelo::ReadWholeFile(file, kubrelo::kMaxSaveFileBytes, &bytes)) return {};
  return bytes;
}

int Tool(const std::vector<std::string>& args, const std::string& input, std::string* out,
         std::string* err) {
  std::istringstream in(input);
  std::ostringstream o, e;
  int status = kubrelo::RunSaveTool(args, in, o, e);
  *out = o.str();
  *err = e.str();
  return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& file = SaveFile();
  std::string input(reinterpret_cast<const char*>(data), size);
  ::unlink(file.c_str());
  std::string out, err;
  int status = Tool({"write", file}, input, &out, &err);
  if (status != 0) {
    if (status != 1 || err.empty() || ::access(file.c_str(), F_OK) == 0) std::abort();
    return 0;
  }
  std::vector<uint8_t> bytes = Read(file);
  kubrelo::Save save;
  std::string error;
  if (!kubrelo::DecodeSave(bytes, &save, &error)) std::abort();

  // What the tool wrote is exactly the record its JSON reader made of the input.
  kubrelo::Save fromInput;
  if (!kubrelo::SaveFromJson(nlohmann::ordered_json::parse(input), &fromInput, &error))
    std::abort();
  if (kubrelo::EncodeSave(fromInput) != bytes) std::abort();

  // show -> write is exact.
  if (Tool({"show", file}, "", &out, &err) != 0) std::abort();
  ::unlink(file.c_str());
  std::string shown = out, ignored;
  if (Tool({"write", file}, shown, &out, &ignored) != 0) std::abort();
  if (Read(file) != bytes) std::abort();

  kubrelo::fuzz::PlaySavedProfile(bytes);
  return 0;
}
