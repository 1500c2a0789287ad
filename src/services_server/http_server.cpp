#include "services_server/http_server.h"

#include <mutex>
#include <vector>

#include <httplib.h>

#include "services_api/services_api.h"

namespace kubrelo::services {

namespace {

/// Redis connections for the server's threads: each request borrows one and gives it back.
class RedisPool {
 public:
  explicit RedisPool(HostPort address) : address_(std::move(address)) {}

  std::unique_ptr<RedisConnection> Take() {
    std::lock_guard lock(mutex_);
    // An empty pool creates a connection instead of waiting, so the pool grows to the largest
    // number of requests handled at once. Nothing is dialled under the lock, since a connection
    // opens on its first command.
    if (free_.empty()) return std::make_unique<RedisConnection>(address_);
    auto c = std::move(free_.back());
    free_.pop_back();
    return c;
  }
  void Give(std::unique_ptr<RedisConnection> c) {
    std::lock_guard lock(mutex_);
    free_.push_back(std::move(c));
  }

 private:
  HostPort address_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<RedisConnection>> free_;
};

}  // namespace

struct HttpServer::Impl {
  HttpServerConfig config;
  ApiHandlers handlers;
  RedisPool pool;
  httplib::Server server;
  int port = 0;

  Impl(HttpServerConfig c, ApiHandlers h)
      : config(std::move(c)), handlers(std::move(h)), pool(config.redis) {}

  void Answer(const httplib::Request& req, httplib::Response& res) {
    ApiRequest request;
    request.method = req.method;
    request.path = req.path;
    for (const auto& [key, value] : req.params) request.query.emplace(key, value);
    request.authorization = req.get_header_value("Authorization");
    request.body = req.body;
    request.remoteAddress = req.remote_addr;
    auto redis = pool.Take();
    ApiResponse response = handlers.Handle(request, *redis);
    pool.Give(std::move(redis));
    res.status = response.status;
    if (!response.body.empty()) res.set_content(response.body, "application/json");
    AddCorsHeaders(req, res);
  }

  void AddCorsHeaders(const httplib::Request& req, httplib::Response& res) const {
    for (const auto& [name, value] : config.cors.AnswerHeaders(req.get_header_value("Origin")))
      res.set_header(name.c_str(), value);
  }

  /// A browser's preflight: allowed origins hear which methods and headers they may send; any
  /// other OPTIONS request is refused, with no CORS header.
  void Preflight(const httplib::Request& req, httplib::Response& res) const {
    HeaderList headers = config.cors.PreflightHeaders(req.get_header_value("Origin"));
    if (headers.empty()) {
      res.status = 403;
      res.set_content("{\"error\":\"this origin may not call the services\"}", "application/json");
      return;
    }
    res.status = 204;
    for (const auto& [name, value] : headers) res.set_header(name.c_str(), value);
  }
};

HttpServer::HttpServer(HttpServerConfig config, ApiHandlers handlers)
    : impl_(std::make_unique<Impl>(std::move(config), std::move(handlers))) {
  auto& s = impl_->server;
  Impl* impl = impl_.get();
  int threads = impl_->config.threads;
  s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  s.set_payload_max_length(kMaxRequestBytes);
  s.set_read_timeout(10, 0);
  s.set_write_timeout(10, 0);
  s.set_keep_alive_max_count(1000);
  s.set_keep_alive_timeout(5);
  s.set_tcp_nodelay(true);  // answers leave at once, not after a delayed ACK
  auto answer = [impl](const httplib::Request& req, httplib::Response& res) {
    impl->Answer(req, res);
  };
  s.Get(".*", answer);
  s.Post(".*", answer);
  s.Delete(".*", answer);
  s.Put(".*", answer);
  s.Patch(".*", answer);
  s.Options(".*", [impl](const httplib::Request& req, httplib::Response& res) {
    impl->Preflight(req, res);
  });
  // What httplib refuses by itself (a body over the limit, a malformed request) gets a reason too.
  // An allowed page reads these refusals too (without the CORS header it would see no answer).
  // httplib also calls this for the API's own refusals, which have their headers already: a
  // second copy would make the browser drop the answer.
  s.set_error_handler([impl](const httplib::Request& req, httplib::Response& res) {
    if (!res.has_header("Vary")) impl->AddCorsHeaders(req, res);
    if (!res.body.empty()) return;
    std::string reason =
        res.status == 413 ? "the request is too large" : "the request could not be read";
    res.set_content("{\"error\":\"" + reason + "\"}", "application/json");
  });
}

HttpServer::~HttpServer() {
  Stop();
}

bool HttpServer::Bind(std::string* error) {
  const auto& l = impl_->config.listen;
  if (l.port == 0) {
    impl_->port = impl_->server.bind_to_any_port(l.host.c_str());
  } else {
    // Both ways of binding end in one convention: a positive port means bound, -1 means failed.
    impl_->port = impl_->server.bind_to_port(l.host.c_str(), l.port) ? l.port : -1;
  }
  if (impl_->port <= 0) {
    *error = "cannot listen on " + l.ToString();
    return false;
  }
  return true;
}

int HttpServer::port() const {
  return impl_->port;
}

void HttpServer::Serve() {
  impl_->server.listen_after_bind();
}

void HttpServer::Stop() {
  if (impl_) impl_->server.stop();
}

}  // namespace kubrelo::services
