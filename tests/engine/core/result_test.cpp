// Result<T>: a value or the reason there is none, handed on unchanged from one call to the next.
#include "engine/core/result.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

namespace kubrelo {
namespace {

// Checks that a Result carries either a value or a failure's message and error number, using two
// small helpers. Parse yields the text's length or fails, and Boxed calls it and either boxes the
// length or hands the failure on.
Result<int> Parse(const std::string& text) {
  if (text.empty()) return Fail("nothing to read");
  if (text == "locked") return Fail("the file is locked", EACCES);
  return static_cast<int>(text.size());
}

// A caller that passes the callee's failure on and adds nothing.
Result<std::unique_ptr<int>> Boxed(const std::string& text) {
  Result<int> n = Parse(text);
  // The value types differ, so the Result itself cannot be returned; failure() carries message and
  // number across.
  if (!n) return n.failure();
  return std::make_unique<int>(*n);
}

TEST(ResultTest, AValueOrTheReasonAndTheSystemsErrorNumber) {
  Result<int> three = Parse("abc");
  ASSERT_TRUE(three);
  EXPECT_EQ(*three, 3);
  EXPECT_EQ(three.error(), "");
  EXPECT_EQ(three.errorNumber(), 0);

  Result<int> empty = Parse("");
  EXPECT_FALSE(empty);
  EXPECT_EQ(empty.error(), "nothing to read");
  // A failure given no number reads 0, just like a success, so the number alone cannot tell them
  // apart.
  EXPECT_EQ(empty.errorNumber(), 0);
  EXPECT_EQ(empty.value_or(-1), -1);

  Result<int> locked = Parse("locked");
  EXPECT_EQ(locked.errorNumber(), EACCES);
}

TEST(ResultTest, AFailurePassesOnWholeAndAMoveOnlyValueMovesOut) {
  Result<std::unique_ptr<int>> boxed = Boxed("abcd");
  ASSERT_TRUE(boxed);
  // The pointer cannot be copied, so it has to be moved out of the Result.
  std::unique_ptr<int> owned = std::move(*boxed);
  EXPECT_EQ(*owned, 4);

  Result<std::unique_ptr<int>> refused = Boxed("locked");
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.error(), "the file is locked");
  EXPECT_EQ(refused.errorNumber(), EACCES);
}

TEST(ResultTest, NothingButSuccessOrTheReason) {
  Result<void> done = Ok();
  EXPECT_TRUE(done);
  EXPECT_EQ(done.error(), "");
  Result<void> failed = Fail("cannot write", ENOSPC);
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.error(), "cannot write");
  EXPECT_EQ(failed.errorNumber(), ENOSPC);
}

}  // namespace
}  // namespace kubrelo
