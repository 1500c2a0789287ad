// The HTTP/1.1 front of the API (cpp-httplib): turns requests into ApiRequests for ApiHandlers
// and their answers back into responses, with the request size limit, the read and write
// timeouts, a pool of Redis connections shared by the server's threads, and the CORS headers
// (preflights answered here) for the browser pages it allows.
#pragma once

#include <memory>
#include <string>

#include "services_server/api_handlers.h"
#include "services_server/cors.h"
#include "services_server/redis_connection.h"

namespace kubrelo::services {

struct HttpServerConfig {
  HostPort listen{"127.0.0.1", 8080};
  HostPort redis{"127.0.0.1", 6379};
  int threads = 64;
  /// The web pages' origins that may call the API from a browser (none: no CORS headers).
  CorsPolicy cors;
};

class HttpServer {
 public:
  HttpServer(HttpServerConfig config, ApiHandlers handlers);
  ~HttpServer();

  /// Binds the address; false (with *error) when it cannot. Port 0 asks for a free port.
  bool Bind(std::string* error);
  /// The port bound (after Bind).
  int port() const;
  /// Answers requests until Stop (from another thread or a signal-handling thread).
  void Serve();
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kubrelo::services
