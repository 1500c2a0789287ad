/*
 * Decides which web origins a browser lets read the answers. CleanOrigin reduces an origin to
 * lower-case scheme, host and optional port or rejects it, while CorsPolicy looks the request's
 * origin up in its list and builds the headers for ordinary answers and preflights.
 */
#include "services_server/cors.h"

#include <algorithm>
#include <cctype>

namespace kubrelo::services {

std::optional<std::string> CleanOrigin(const std::string& origin) {
  std::string lower = origin;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  std::string scheme = lower.rfind("http://", 0) == 0    ? "http://"
                       : lower.rfind("https://", 0) == 0 ? "https://"
                                                         : "";
  if (scheme.empty()) return std::nullopt;
  std::string rest = lower.substr(scheme.size());
  if (rest.empty() || rest.front() == ':') return std::nullopt;
  size_t colon = rest.rfind(':');
  bool bracketed = rest.front() == '[';
  if (bracketed && rest.find(']') == std::string::npos) return std::nullopt;
  // The last colon starts a port unless it lies inside the brackets: in "[::1]:8080" it follows
  // ']', in "[::1]" it does not.
  if (colon != std::string::npos && (!bracketed || colon > rest.find(']'))) {
    std::string port = rest.substr(colon + 1);
    // The length and digit tests come first, so stoi can neither throw nor overflow.
    if (port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }) ||
        std::stoi(port) == 0 || std::stoi(port) > 65535)
      return std::nullopt;
  }
  for (char c : rest)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' ||
          c == '[' || c == ']'))
      return std::nullopt;
  return scheme + rest;
}

bool CorsPolicy::Allows(const std::string& origin) const {
  // The comparison is exact, including case and port.
  return !origin.empty() && std::find(origins_.begin(), origins_.end(), origin) != origins_.end();
}

HeaderList CorsPolicy::AnswerHeaders(const std::string& origin) const {
  if (origins_.empty()) return {};
  // The answer depends on the Origin header: caches must keep one copy per origin.
  HeaderList headers{{"Vary", "Origin"}};
  if (Allows(origin)) headers.emplace_back("Access-Control-Allow-Origin", origin);
  return headers;
}

HeaderList CorsPolicy::PreflightHeaders(const std::string& origin) const {
  // Without these headers the browser does not send the actual request.
  if (!Allows(origin)) return {};
  return {{"Access-Control-Allow-Origin", origin},
          {"Access-Control-Allow-Methods", "GET, POST, DELETE"},
          {"Access-Control-Allow-Headers", "Authorization, Content-Type"},
          {"Access-Control-Max-Age", "600"},
          {"Vary", "Origin"}};
}

}  // namespace kubrelo::services
