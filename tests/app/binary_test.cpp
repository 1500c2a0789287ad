// The installed program's own answers, run as a player or a packager would start it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "engine/platform/build_info.h"

namespace kubrelo {
namespace {

struct Outcome {
  int status = -1;
  std::string output;  // standard output and standard error together
};

Outcome RunBinary(const std::string& environment, const std::string& args) {
  std::string command = environment + " '" + KUBRELO_BINARY + "' " + args + " 2>&1";
  Outcome run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 512> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
    run.output.append(buffer.data(), n);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(BinaryTest, VersionNamesTheVersionAndTheCommit) {
  Outcome run = RunBinary("", "--version");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output,
            std::string("kubrelo ") + BuildVersion() + " (commit " + BuildCommit() + ")\n");
  EXPECT_EQ(std::string(BuildVersion()), KUBRELO_PROJECT_VERSION);
}

TEST(BinaryTest, AWindowWithoutADisplayStopsWithAMessage) {
  // No X or Wayland display: X11 cannot open one, and SDL's invisible drivers (which it would fall
  // back on) are refused. X11 is named so that no console graphics device of the machine is tried.
  for (const char* driver :
       {"SDL_VIDEODRIVER=x11", "SDL_VIDEODRIVER=offscreen", "SDL_VIDEODRIVER=dummy"}) {
    Outcome run =
        RunBinary(std::string("env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR=/nonexistent ") +
                      driver + " KUBRELO_DATA_DIR='" KUBRELO_BUILD_DATA_DIR "'",
                  "--frames 5 --data-dir /nonexistent/kubrelo-data");
    EXPECT_EQ(run.status, 1) << driver << ": " << run.output;
    EXPECT_NE(run.output.find("no display found"), std::string::npos)
        << driver << ": " << run.output;
  }
}

}  // namespace
}  // namespace kubrelo
