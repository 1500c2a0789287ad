// What a save costs. SaveGame writes a temporary file, flushes it to the disk, renames it over
// the save and flushes the directory; the plain rewrite truncates the save and writes the same
// 797 bytes in place, which is fast and not safe. The fsync variant shows where the difference
// goes. The directory is under $TMPDIR (default /tmp): point TMPDIR at the disk that holds the
// real data directory to measure that disk.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/runtime.h"
#include "engine/platform/storage.h"
#include "engine/platform/temp_directory.h"
#include "menu/profile.h"
#include "menu/save_codec.h"

namespace kubrelo {
namespace {

struct Fixture {
  Fixture() {
    rt.log().SetEchoToStderr(false);
    rt.Install(std::make_unique<Storage>(dir.path()));
    Profile::ResetProfileAndSave(rt);
    bytes = EncodeSave(Profile::CreateSaveGameObject());
  }
  TempDirectory dir{"kubrelo-bench"};
  Runtime rt;
  std::vector<uint8_t> bytes;
};

void BM_SaveGame(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    ++Profile::currency0;
    Profile::SaveGame(f.rt);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes.size()));
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void PlainRewrite(benchmark::State& state, bool flush) {
  Fixture f;
  const std::string path = f.dir / Profile::kSaveFileName;
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (::write(fd, f.bytes.data(), f.bytes.size()) != static_cast<ssize_t>(f.bytes.size()))
      state.SkipWithError("write failed");
    if (flush) ::fsync(fd);
    ::close(fd);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes.size()));
}
void BM_PlainRewrite(benchmark::State& state) {
  PlainRewrite(state, false);
}
void BM_PlainRewriteWithFsync(benchmark::State& state) {
  PlainRewrite(state, true);
}
BENCHMARK(BM_PlainRewrite)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PlainRewriteWithFsync)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LoadGame(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) Profile::LoadGame(f.rt);
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_EncodeSave(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) benchmark::DoNotOptimize(EncodeSave(Profile::CreateSaveGameObject()));
}
BENCHMARK(BM_EncodeSave)->Unit(benchmark::kMicrosecond);

void BM_DecodeSave(benchmark::State& state) {
  Fixture f;
  Save save;
  std::string error;
  for (auto _ : state) benchmark::DoNotOptimize(DecodeSave(f.bytes, &save, &error));
}
BENCHMARK(BM_DecodeSave)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kubrelo
