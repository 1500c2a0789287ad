/*
 * Checks that settings load only from a JSON object whose values are strings, and that each
 * refusal says why. A name that is not set reads as an empty string, not as an error.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "engine/platform/settings.h"

namespace kubrelo {
namespace {

TEST(SettingsTest, ReadsAnObjectOfStringsAndRefusesAnythingElse) {
  Result<Settings> s =
      Settings::FromJson(R"({"termsOfServiceUrl": "https://a/terms", "leaderboard": "best"})");
  ASSERT_TRUE(s) << s.error();
  EXPECT_EQ(s->Get("termsOfServiceUrl"), "https://a/terms");
  EXPECT_EQ(s->Get("missing"), "");
  struct Case {
    const char* text;
    const char* why;
  };
  for (const Case& c :
       {Case{"[1]", "not a JSON object"}, Case{"{\"a\": 1}", "the setting 'a' is not a string"},
        Case{"{", "not a JSON object"}, Case{"", "not a JSON object"}}) {
    Result<Settings> bad = Settings::FromJson(c.text);
    ASSERT_FALSE(bad) << c.text;
    EXPECT_NE(bad.error().find(c.why), std::string::npos) << bad.error();
  }
  Result<Settings> missing = Settings::Load("/nonexistent/settings.json");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("/nonexistent/settings.json"), std::string::npos);
  // The error carries the system's number besides the path, so a caller can tell an absent file
  // from a malformed one.
  EXPECT_EQ(missing.errorNumber(), ENOENT);
}

}  // namespace
}  // namespace kubrelo
