// Text from outside the game (a typed name, a file, a path, a command line) as UTF-8 the game
// can keep, show and write into JSON safely, and as text that is safe to echo to a terminal.
#pragma once

#include <string>
#include <string_view>

namespace kubrelo {

/// The length of the well-formed UTF-8 sequence at the start of text (1 to 4), or 0 when it is
/// not one (a stray continuation byte, an overlong form such as C0 AF, a surrogate such as
/// ED A0 80, a code point past U+10FFFF such as F4 90 80 80, a sequence cut short).
size_t Utf8SequenceLength(std::string_view text);

/// Whether the whole text is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

/// The text with each byte that does not begin a well-formed sequence replaced by U+FFFD.
std::string ReplaceInvalidUtf8(std::string_view text);

/// The text as it may be echoed to a terminal: printable ASCII and well-formed UTF-8 past the
/// C1 controls as they are, a backslash doubled, every other byte (control characters, escape
/// sequences, malformed UTF-8) as \xNN.
std::string EscapeForTerminal(std::string_view text);

}  // namespace kubrelo
