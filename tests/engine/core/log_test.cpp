// The log's echo on standard error: every line, only the warnings (each text once), or none;
// whatever is echoed, every line is kept for the dump and told to subscribers.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"

namespace kubrelo {
namespace {

std::string Echoed(Log::Echo echo) {
  Log log;
  log.SetEcho(echo);
  int told = 0;
  log.Subscribe([&told](const std::string&, const std::string&) { ++told; });
  ::testing::internal::CaptureStderr();
  log.Write("Enter Mouse");
  log.Warn("The save file is damaged");
  log.Write("Exit Mouse");
  log.Warn("The save file is damaged");
  log.Warn("Sound output unavailable");
  std::string out = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.lines().size(), 5u);
  EXPECT_EQ(told, 5);
  return out;
}

TEST(LogTest, TheEchoShowsEverythingOnlyWarningsOnceOrNothing) {
  EXPECT_EQ(Echoed(Log::Echo::All),
            "Enter Mouse\nThe save file is damaged\nExit Mouse\nThe save file is damaged\nSound output unavailable\n");
  EXPECT_EQ(Echoed(Log::Echo::WarningsOnce), "The save file is damaged\nSound output unavailable\n");
  EXPECT_EQ(Echoed(Log::Echo::None), "");
}

}  // namespace
}  // namespace kubrelo
