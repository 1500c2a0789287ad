// The log keeps a bounded tail in memory; with KeepEveryLine the lines past it still come back.
#include "engine/core/log.h"

#include <gtest/gtest.h>

namespace kubrelo {
namespace {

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
