/*
 * Checks the server's address and carries one blocking request at a time over a kept-alive
 * cpp-httplib client. Whatever happens comes back as an HttpAnswer rather than an error: no
 * response leaves its default status 0 and null body.
 */
#include "services_online/services_http.h"

#include <cctype>

#include <httplib.h>

namespace kubrelo {

std::string HttpAnswer::reason() const {
  if (status == 0) return "the server cannot be reached";
  if (body.is_object() && body.contains("error") && body["error"].is_string()) return body["error"].get<std::string>();
  return "the server answered " + std::to_string(status);
}

std::optional<std::string> CleanServicesUrl(const std::string& url) {
  std::string scheme = url.rfind("http://", 0) == 0 ? "http://" : url.rfind("https://", 0) == 0 ? "https://" : "";
  if (scheme.empty()) return std::nullopt;
  std::string rest = url.substr(scheme.size());
  while (!rest.empty() && rest.back() == '/') rest.pop_back();
  if (rest.empty()) return std::nullopt;
  for (char c : rest)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']'))
      return std::nullopt;
  return scheme + rest;
}

struct ServicesHttp::Impl {
  httplib::Client client;
  explicit Impl(const std::string& url) : client(url) {
    // Seconds, then microseconds. These bound how long a request can hold up the calling thread.
    client.set_connection_timeout(3, 0);
    client.set_read_timeout(10, 0);
    client.set_write_timeout(10, 0);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
  }
};

ServicesHttp::ServicesHttp(const std::string& baseUrl) : impl_(std::make_unique<Impl>(baseUrl)) {}
ServicesHttp::~ServicesHttp() = default;

HttpAnswer ServicesHttp::Send(const std::string& method, const std::string& path, const nlohmann::json* body,
                              const std::string& session) {
  httplib::Headers headers;
  if (!session.empty()) headers.emplace("Authorization", "Bearer " + session);
  std::string payload = body ? body->dump() : std::string();
  // Only POST carries the payload; a method other than POST and DELETE goes out as GET.
  httplib::Result result = method == "POST"     ? impl_->client.Post(path.c_str(), headers, payload, "application/json")
                           : method == "DELETE" ? impl_->client.Delete(path.c_str(), headers)
                                                : impl_->client.Get(path.c_str(), headers);
  HttpAnswer answer;
  if (!result) return answer;
  answer.status = result->status;
  // Parsing without exceptions turns an empty or non-JSON body, such as a 204's, into a discarded
  // value, so reason() falls back to the status.
  answer.body = nlohmann::json::parse(result->body, nullptr, false);
  return answer;
}

}  // namespace kubrelo
