// Account secrets and session tokens: 256-bit random values written as hex, kept by the server
// only as their SHA-256, compared in constant time.
#pragma once

#include <string>
#include <string_view>

namespace kubrelo::services {

/// `bytes` random bytes from the kernel's generator, as lowercase hex.
std::string RandomHex(size_t bytes);
/// SHA-256 of the text, as lowercase hex.
std::string Sha256Hex(std::string_view text);
/// Equal length and content, in a time that does not depend on where they differ.
bool ConstantTimeEqual(std::string_view a, std::string_view b);
/// Lowercase hex of exactly `chars` characters.
bool IsHex(std::string_view text, size_t chars);

}  // namespace kubrelo::services
