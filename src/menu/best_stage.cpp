/*
 * Keeps one integer in a small JSON file. Load checks everything it reads and falls back to 0, so
 * callers need no error path. Record compares against Load before it writes, so it can only raise
 * the number; Reset is the one way down.
 */
#include "menu/best_stage.h"

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/platform/storage.h"

namespace kubrelo {

namespace {

constexpr size_t kMaxFileBytes = 4096;
constexpr const char* kKey = "bestStage";

bool Write(Runtime& runtime, Storage& storage, int stage) {
  std::string text = nlohmann::json{{kKey, stage}}.dump() + "\n";
  std::vector<uint8_t> bytes(text.begin(), text.end());
  if (FileResult written = storage.WriteAtomically(BestStage::kFileName, bytes); !written) {
    runtime.log().Write("The best stage could not be saved: " + written.error());
    return false;
  }
  return true;
}

}  // namespace

int BestStage::Load(Runtime& runtime) {
  Storage* storage = runtime.Find<Storage>();
  if (!storage || !storage->Exists(kFileName)) return 0;
  std::vector<uint8_t> bytes;
  if (FileResult read = storage->Read(kFileName, kMaxFileBytes, &bytes); !read) {
    runtime.log().Write("The best stage file cannot be read (" + read.error() +
                        "); no best is counted");
    return 0;
  }
  // The final false turns exceptions off: malformed text gives a discarded value, which is not an
  // object and so ends in the same branch as a missing key.
  nlohmann::json j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  const nlohmann::json* value = j.is_object() && j.contains(kKey) ? &j[kKey] : nullptr;
  // Compared as 64 bits so that 3000000000 is seen as too large before the narrowing to int.
  if (!value || !value->is_number_integer() || value->get<int64_t>() < 0 ||
      value->get<int64_t>() > INT32_MAX) {
    runtime.log().Write("The best stage file " + storage->PathOf(kFileName) +
                        " holds no stage; no best is counted");
    return 0;
  }
  return static_cast<int>(value->get<int64_t>());
}

bool BestStage::Record(Runtime& runtime, int stage) {
  // A tie is no new best: with 12 stored, 12 returns false and 13 is written.
  if (stage <= Load(runtime)) return false;
  if (Storage* storage = runtime.Find<Storage>()) Write(runtime, *storage, stage);
  return true;
}

void BestStage::Reset(Runtime& runtime) {
  Storage* storage = runtime.Find<Storage>();
  // A missing file already loads as 0, so none is created here.
  if (storage && storage->Exists(kFileName)) Write(runtime, *storage, 0);
}

}  // namespace kubrelo
