// Fuzzes the save file reader. Any input must be refused with a message or read into a record;
// a record that was read must write, read back and write again to the same bytes, survive the
// JSON form of the save tool unchanged (NaN payloads too), and be a Profile the game plays with
// for 300 frames of the game scene. Sanitizers catch everything else (out-of-bounds
// reads, overflow, leaks); libFuzzer catches hangs and runaway allocation.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "menu/save_codec.h"
#include "menu/save_json.h"
#include "play_saved_profile.h"

using kubrelo::Save;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Save save;
  std::string error;
  if (!kubrelo::DecodeSave({data, size}, &save, &error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  std::vector<uint8_t> bytes = kubrelo::EncodeSave(save);
  Save again;
  if (!kubrelo::DecodeSave(bytes, &again, &error)) std::abort();
  if (kubrelo::EncodeSave(again) != bytes) std::abort();

  // The JSON form keeps everything, a NaN's payload bits too, through its text.
  Save fromJson;
  auto text = kubrelo::SaveToJson(save).dump(1);
  if (!kubrelo::SaveFromJson(nlohmann::ordered_json::parse(text), &fromJson, &error)) std::abort();
  if (kubrelo::EncodeSave(fromJson) != bytes) std::abort();

  kubrelo::fuzz::PlaySavedProfile({data, size});
  return 0;
}
