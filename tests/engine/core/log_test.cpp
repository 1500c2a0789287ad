// The log's echo on standard error: every line, only the warnings (each text once), or none;
// whatever is echoed, every line is kept for the dump and told to subscribers. Memory keeps a
// bounded tail; with KeepEveryLine the lines past it still come back.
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
            "Enter Mouse\nThe save file is damaged\nExit Mouse\nThe save file is damaged\nSound "
            "output unavailable\n");
  EXPECT_EQ(Echoed(Log::Echo::WarningsOnce),
            "The save file is damaged\nSound output unavailable\n");
  EXPECT_EQ(Echoed(Log::Echo::None), "");
}

TEST(LogTest, MemoryKeepsABoundedTailAndEveryLineComesBackWhenAsked) {
  const size_t total = 5 * Log::kTailLines + 3;
  for (bool keepAll : {false, true}) {
    SCOPED_TRACE(keepAll ? "every line kept" : "tail only");
    Log log;
    log.SetEchoToStderr(false);
    if (keepAll) {
      ASSERT_TRUE(log.KeepEveryLine());
    }
    for (size_t i = 0; i < total; ++i)
      log.Write(i == 7 ? std::string("a\0b\nc", 5) : "line " + std::to_string(i));
    EXPECT_GE(log.lines().size(), Log::kTailLines);
    EXPECT_LT(log.lines().size(), 2 * Log::kTailLines);
    EXPECT_EQ(log.lines().back(), "line " + std::to_string(total - 1));
    std::vector<std::string> all = log.everyLine();
    EXPECT_EQ(all.size(), keepAll ? total : log.lines().size());
    EXPECT_EQ(log.droppedLines(), keepAll ? 0 : total - log.lines().size());
    if (keepAll) {
      EXPECT_EQ(all[0], "line 0");
      EXPECT_EQ(all[7], std::string("a\0b\nc", 5)) << "any bytes";
      EXPECT_EQ(all.back(), "line " + std::to_string(total - 1));
      log.Write("after");
      EXPECT_EQ(log.everyLine().size(), total + 1) << "reading them does not lose the place";
    }
  }
}

}  // namespace
}  // namespace kubrelo
