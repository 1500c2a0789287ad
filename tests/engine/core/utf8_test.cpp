// Text from outside: what is well-formed UTF-8, what replaces the rest, what a terminal is shown.
#include "engine/core/utf8.h"

#include <gtest/gtest.h>

namespace kubrelo {
namespace {

// Checks the handling of text as raw bytes: which strings count as well-formed UTF-8, how bad
// bytes are replaced by U+FFFD (EF BF BD), and how control or malformed bytes are spelled out as
// visible \xNN text.
TEST(Utf8Test, OnlyWellFormedSequencesAreValid) {
  struct Case {
    const char* what;
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"ASCII", "Ann 42", true},
      {"two bytes", "\xC3\xA9", true},
      {"three bytes", "\xE2\x82\xAC", true},
      {"four bytes, the last code point", "\xF4\x8F\xBF\xBF", true},
      {"overlong slash", "\xC0\xAF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"overlong four bytes", "\xF0\x80\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false},
      {"lead F5", "\xF5\x80\x80\x80", false},
      {"stray continuation", "a\x80", false},
      {"cut short", "\xE2\x82", false},
      {"FF", "\xFF", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.what;
  // Each bad byte gets its own replacement: C0 AF gives two and ED A0 80 gives three. The literals
  // are split because a hex escape swallows every hex digit after it, so a following b or c would
  // join the byte.
  EXPECT_EQ(ReplaceInvalidUtf8("a\xC0\xAF"
                               "b\xED\xA0\x80"
                               "c"),
            "a\xEF\xBF\xBD\xEF\xBF\xBD"
            "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
            "c");
  EXPECT_TRUE(IsValidUtf8(ReplaceInvalidUtf8("\xF4\x90\x80\x80\xFF")));
}

TEST(Utf8Test, EscapedTextCarriesNoControlCharacterToTheTerminal) {
  EXPECT_EQ(EscapeForTerminal("plain text"), "plain text");
  EXPECT_EQ(EscapeForTerminal("\x1B[31mred\x07"), "\\x1B[31mred\\x07");
  // The backslash is doubled so that text which already reads \x1B can't be confused with an
  // escaped control byte.
  EXPECT_EQ(EscapeForTerminal("a\\b"), "a\\\\b");
  EXPECT_EQ(EscapeForTerminal("caf\xC3\xA9"), "caf\xC3\xA9") << "well-formed text stays readable";
  EXPECT_EQ(EscapeForTerminal("\xC2\x9B"
                              "2J"),
            "\\xC2\\x9B2J")
      << "the C1 control sequence introducer";
  // A newline is escaped as well, so the result stays on one line.
  EXPECT_EQ(EscapeForTerminal("\xC0\xAF\x7F\n"), "\\xC0\\xAF\\x7F\\x0A");
}

}  // namespace
}  // namespace kubrelo
