// Fuzzes the save file reader. Any input must be refused with a message or read into a record;
// a record that was read must write, read back and write again to the same bytes, and survive
// the JSON form of the save tool unchanged. Sanitizers catch everything else (out-of-bounds
// reads, overflow, leaks); libFuzzer catches hangs and runaway allocation.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "menu/save_codec.h"
#include "menu/save_json.h"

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

  // The JSON form keeps everything but a NaN's payload bits.
  if (std::isnan(save.fxVol) || std::isnan(save.bgmVol)) return 0;
  Save fromJson;
  if (!kubrelo::SaveFromJson(kubrelo::SaveToJson(save), &fromJson, &error)) std::abort();
  if (kubrelo::EncodeSave(fromJson) != bytes) std::abort();
  return 0;
}
