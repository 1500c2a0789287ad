/*
 * Examines text one well-formed UTF-8 sequence at a time. Utf8SequenceLength decides how many
 * bytes at the front belong together, and the other functions walk the text with it, differing in
 * what they do on a 0: reject the text, substitute one byte or print it in hex.
 */
#include "engine/core/utf8.h"

#include <cstdint>
#include <cstdio>

namespace kubrelo {

size_t Utf8SequenceLength(std::string_view text) {
  if (text.empty()) return 0;
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
  // Leads 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  // The size is tested first, so byte(1) is not read past the end of a cut-off sequence.
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

bool IsValidUtf8(std::string_view text) {
  while (!text.empty()) {
    size_t n = Utf8SequenceLength(text);
    if (n == 0) return false;
    text.remove_prefix(n);
  }
  return true;
}

std::string ReplaceInvalidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    size_t n = Utf8SequenceLength(text);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped, so E2 82 41 becomes two replacement characters followed by "A".
      n = 1;
    } else {
      out.append(text.substr(0, n));
    }
    text.remove_prefix(n);
  }
  return out;
}

std::string EscapeForTerminal(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    size_t n = Utf8SequenceLength(text);
    auto lead = static_cast<uint8_t>(text[0]);
    // U+0080 to U+009F are encoded as C2 80 to C2 9F; U+009B is therefore printed as \xC2\x9B.
    bool c1Control = n == 2 && lead == 0xC2 && static_cast<uint8_t>(text[1]) < 0xA0;
    if (n == 1 && lead == '\\') {
      out += "\\\\";
    } else if ((n == 1 && lead >= 0x20 && lead < 0x7F) || (n > 1 && !c1Control)) {
      out.append(text.substr(0, n));
    } else {
      n = n == 0 ? 1 : n;
      for (size_t i = 0; i < n; ++i) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X",
                      static_cast<unsigned>(static_cast<uint8_t>(text[i])));
        out += hex;
      }
    }
    text.remove_prefix(n);
  }
  return out;
}

}  // namespace kubrelo
