// Standard base64 (RFC 4648, with padding) for recordings carried in JSON.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kubrelo::services {

std::string Base64Encode(std::string_view bytes);
/// nullopt for anything but canonical padded base64 (no spaces, no line breaks).
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace kubrelo::services
