// The game's side of the services API: one JSON request to the server and its answer. Runs on
// the online provider's worker thread (it blocks until the server answers or the time is up).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace kubrelo {

struct HttpAnswer {
  int status = 0;  // 0: no answer (the server cannot be reached)
  nlohmann::json body;
  /// Nobody answered, or the server could not do it now (5xx, 429): worth trying again later.
  bool networkFault() const { return status == 0 || status >= 500 || status == 429; }
  /// The server's reason for a refusal, or a description of the fault.
  std::string reason() const;
};

class ServicesHttp {
 public:
  /// `baseUrl` is "http://HOST:PORT" (or https://).
  explicit ServicesHttp(const std::string& baseUrl);
  ~ServicesHttp();

  HttpAnswer Send(const std::string& method, const std::string& path, const nlohmann::json* body,
                  const std::string& session);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// "http://HOST:PORT" or "https://HOST[:PORT]" with no path; nullopt otherwise.
std::optional<std::string> CleanServicesUrl(const std::string& url);

}  // namespace kubrelo
