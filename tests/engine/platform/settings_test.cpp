#include <gtest/gtest.h>

#include "engine/platform/settings.h"

namespace kubrelo {
namespace {

TEST(SettingsTest, ReadsAnObjectOfStringsAndRefusesAnythingElse) {
  std::string error;
  bool ok = false;
  Settings s = Settings::FromJson(R"({"termsOfServiceUrl": "https://a/terms", "leaderboard": "best"})", &error, &ok);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(s.Get("termsOfServiceUrl"), "https://a/terms");
  EXPECT_EQ(s.Get("missing"), "");
  for (const char* bad : {"[1]", "{\"a\": 1}", "{", ""}) {
    Settings::FromJson(bad, &error, &ok);
    EXPECT_FALSE(ok) << bad;
  }
  EXPECT_FALSE(Settings::Load("/nonexistent/settings.json", &error));
  EXPECT_NE(error.find("/nonexistent/settings.json"), std::string::npos);
}

}  // namespace
}  // namespace kubrelo
