/*
 * Runs web addresses and refused ones through a browser that records what it was asked to open.
 * The system browser is given only an address it must refuse, so the test starts no program.
 */
#include <gtest/gtest.h>

#include "engine/platform/browser.h"

namespace kubrelo {
namespace {

TEST(BrowserTest, OnlyWebAddressesAreOpened) {
  RecordingBrowser browser;
  EXPECT_TRUE(browser.Open("https://kubrelo.example/terms"));
  EXPECT_TRUE(browser.Open("http://kubrelo.example/push?lang=en"));
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://", "https:///x",
                          "https://-x", "https://a b", "https://a\nb", "--help", "", "ftp://a"})
    EXPECT_FALSE(browser.Open(bad)) << bad;
  // The ten refused addresses leave no trace, and the two accepted ones are kept unchanged.
  EXPECT_EQ(browser.opened(), (std::vector<std::string>{"https://kubrelo.example/terms",
                                                        "http://kubrelo.example/push?lang=en"}));
  SystemBrowser system;
  EXPECT_FALSE(system.Open("file:///etc/passwd"));  // refused before any program starts
}

}  // namespace
}  // namespace kubrelo
