// Which web pages may call the API from a browser (CORS). A browser page served from another
// origin than the server (the game's page on its own host) may read the server's answers only when
// they carry Access-Control-Allow-Origin for its origin, and sends its JSON and Authorization
// requests only after an OPTIONS preflight that allows them. The server is told the origins it
// allows (`--allow-origin`, repeatable); with none, it sends no CORS headers at all, so no page of
// another origin can use a player's session.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kubrelo::services {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

/// "http://HOST[:PORT]" or "https://HOST[:PORT]", lower-cased, as a browser sends it in Origin;
/// nullopt for anything else (a path, a wildcard, user info, an empty host).
std::optional<std::string> CleanOrigin(const std::string& origin);

class CorsPolicy {
 public:
  CorsPolicy() = default;
  /// The origins as CleanOrigin gives them.
  explicit CorsPolicy(std::vector<std::string> origins) : origins_(std::move(origins)) {}

  bool Allows(const std::string& origin) const;
  /// What an answer to a request that came with this Origin header carries (none when the
  /// origin is not allowed or there is none).
  HeaderList AnswerHeaders(const std::string& origin) const;
  /// What the answer to a preflight (OPTIONS) carries: empty when the origin is not allowed.
  HeaderList PreflightHeaders(const std::string& origin) const;

 private:
  std::vector<std::string> origins_;
};

}  // namespace kubrelo::services
