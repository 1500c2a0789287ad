// The game's side of the services API: one JSON request to the server and, at a later frame,
// its answer. The transport is the one part a front end chooses: the desktop sends requests with
// cpp-httplib on a thread of its own (httplib_transport.cpp), the browser page with the browser's
// own fetch (fetch_transport.cpp). Either way the answers wait until the game's frame takes them,
// so the provider above never sees another thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

/// An answer from its status and body text (a body that is not JSON reads as discarded).
HttpAnswer MakeHttpAnswer(int status, const std::string& body);

struct HttpRequest {
  std::string method;  // GET, POST or DELETE
  std::string path;    // "/v1/...", with its query
  std::optional<nlohmann::json> body;
  std::string session;  // sent as "Authorization: Bearer ..." when not empty
  /// The body as sent: JSON with invalid text replaced, "" without a body.
  std::string BodyText() const;
};

/// Carries requests to one server. Every call is made on the game's thread.
class ServicesTransport {
 public:
  using Done = std::function<void(const HttpAnswer&)>;
  virtual ~ServicesTransport() = default;
  /// Sends the request; its answer comes out of a later TakeAnswers.
  virtual void Send(HttpRequest request, Done done) = 0;
  /// The answers that came since the last call, in the order they came, as the calls of their
  /// `done` to make. waitForAll: first waits (up to 15 s) until no request is under way.
  virtual std::vector<std::function<void()>> TakeAnswers(bool waitForAll) = 0;
  /// True while a request is under way or its answer has not been taken.
  virtual bool busy() const = 0;
};

/// The front end's transport to `baseUrl` ("http://HOST:PORT" or https://).
std::unique_ptr<ServicesTransport> MakeServicesTransport(const std::string& baseUrl);

/// "http://HOST:PORT" or "https://HOST[:PORT]" with no path; nullopt otherwise.
std::optional<std::string> CleanServicesUrl(const std::string& url);

}  // namespace kubrelo
