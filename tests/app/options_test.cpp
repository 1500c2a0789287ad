/*
 * Checks ParseOptions by handing it argument lists and looking either at the fields of the result
 * or at the refusal, which shows as a result that tests false. The caller passes in a string that
 * receives the message of a refused list. Defaults are read by parsing an empty list. The last
 * test takes another road: it collects the option names out of UsageText and looks for them in the
 * man page template of the source tree, so that help and manual stay in step.
 */
#include <gtest/gtest.h>

#include "app/options.h"

#include <fstream>
#include <iterator>
#include <regex>

namespace kubrelo {
namespace {

TEST(OptionsTest, ParsesTheHeadlessRunnerOptions) {
  std::string error;
  auto o = ParseOptions({"--headless", "--frames", "600", "--seed", "42", "--scene", "MainScene",
                         "--data-dir", "/tmp/d", "--utc", "2026-12-23T08:59:00Z", "--input",
                         "in.txt", "--dump", "out.json", "--log", "log.txt", "--size", "540x960"},
                        &error);
  // The assertion ends the test on a refusal, because the lines below dereference the result.
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 600);
  EXPECT_EQ(o->seed, 42u);
  EXPECT_EQ(o->scene, "MainScene");
  EXPECT_EQ(o->utc, "2026-12-23T08:59:00Z");
  EXPECT_EQ(o->width, 540);
  EXPECT_EQ(o->height, 960);
}

TEST(OptionsTest, RefusesBadValuesWithAClearMessage) {
  // Each list must be refused by itself. Three of the time stamps, with "-001", "+026" and a
  // leading space, are 20 characters long like a good one, so a check of the length alone would
  // let them through.
  const std::vector<std::vector<std::string>> cases = {{"--frames"},
                                                       {"--frames", "-3"},
                                                       {"--frames", "12x"},
                                                       {"--seed", "abc"},
                                                       {"--utc", "2026-12-23 08:59:00"},
                                                       {"--utc", "2026-13-01T00:00:00Z"},
                                                       {"--size", "10x10"},
                                                       {"--utc", "-001-01-01T00:00:00Z"},
                                                       {"--utc", "+026-01-01T00:00:00Z"},
                                                       {"--utc", " 2026-1-01T00:00:00Z"},
                                                       {"--data-dir", ""},
                                                       {"--scene", ""},
                                                       {"--input", ""},
                                                       {"--dump", ""},
                                                       {"--screenshot", ""},
                                                       {"--bogus"}};
  for (const auto& args : cases) {
    // A fresh string for each list, so that a message left by an earlier refusal cannot satisfy
    // the check below.
    std::string error;
    EXPECT_FALSE(ParseOptions(args, &error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

TEST(OptionsTest, ParsesTheOnlineServicesScripting) {
  std::string error;
  auto defaults = ParseOptions({}, &error);
  ASSERT_TRUE(defaults) << error;
  EXPECT_EQ(defaults->signIn, "ok");
  EXPECT_EQ(defaults->ads, "fill");
  EXPECT_EQ(defaults->adLoadFrames, 30);
  EXPECT_EQ(defaults->adVideoFrames, 300);

  // Zero is a valid number of frames here, while the -1 further down is refused.
  auto o = ParseOptions(
      {"--signin", "cancel", "--ads", "nofill", "--ad-load-frames", "0", "--ad-video-frames", "12"},
      &error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->signIn, "cancel");
  EXPECT_EQ(o->ads, "nofill");
  EXPECT_EQ(o->adLoadFrames, 0);
  EXPECT_EQ(o->adVideoFrames, 12);

  for (const auto& args : std::vector<std::vector<std::string>>{{"--signin", "yes"},
                                                                {"--ads", "full"},
                                                                {"--ad-load-frames", "-1"},
                                                                {"--ad-video-frames", "ten"},
                                                                {"--signin"}}) {
    EXPECT_FALSE(ParseOptions(args, &error)) << args[0];
  }
}

TEST(OptionsTest, PicksWhatMovesTheBalls) {
  std::string error;
  EXPECT_EQ(ParseOptions({}, &error)->physics, "swept");
  EXPECT_EQ(ParseOptions({"--physics", "box2d"}, &error)->physics, "box2d");
  EXPECT_FALSE(ParseOptions({"--physics", "bullet"}, &error));
  EXPECT_FALSE(ParseOptions({"--physics"}, &error));
}

TEST(OptionsTest, TheDeveloperVolleyTakesABallCount) {
  std::string error;
  EXPECT_EQ(ParseOptions({}, &error)->devVolley, 0);
  EXPECT_EQ(ParseOptions({"--dev-volley", "2000"}, &error)->devVolley, 2000);
  // Zero is the value when the option is absent, yet it is refused when written out. The last list
  // pairs a small count with --replay, which must be refused together. The failure text names the
  // last argument, since the first is the same in each list.
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"--dev-volley"},
                                             {"--dev-volley", "0"},
                                             {"--dev-volley", "100001"},
                                             {"--dev-volley", "many"},
                                             {"--dev-volley", "5", "--replay", "game.kbr"}})
    EXPECT_FALSE(ParseOptions(args, &error)) << args.back();
}

TEST(OptionsTest, TheManPageListsEveryOptionOfTheHelp) {
  std::ifstream in(std::string(KUBRELO_SOURCE_ROOT) + "/packaging/kubrelo.6.in");
  ASSERT_TRUE(in);
  // The extra parentheses around the first iterator keep the compiler from reading this line as a
  // function declaration.
  std::string man((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::regex option("--[a-z][a-z-]*");
  // Kept in a named variable because the regex iterators point into this string while the loop
  // runs.
  std::string usage = UsageText();
  int listed = 0;
  for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option);
       it != std::sregex_iterator(); ++it, ++listed) {
    // The manual writes a dash as a backslash and a dash, so --data-dir is searched for as
    // \-\-data\-dir.
    std::string roff = std::regex_replace(it->str(), std::regex("-"), "\\-");
    EXPECT_NE(man.find(roff), std::string::npos) << it->str() << " is missing from the man page";
  }
  // Without a minimum the loop would pass on a help text in which the pattern matched nothing.
  EXPECT_GT(listed, 15);
  EXPECT_NE(man.find("@PROJECT_VERSION@"), std::string::npos)
      << "the man page takes its version from the build";
}

}  // namespace
}  // namespace kubrelo
