/*
 * Turns a status and body text into an answer, serialises request bodies and normalises a server
 * address, telling of malformed input through the returned value rather than an exception.
 */
#include "services_online/services_http.h"

#include <cctype>

namespace kubrelo {

std::string HttpAnswer::reason() const {
  if (status == 0) return "the server cannot be reached";
  // A body that failed to parse is discarded, hence not an object, and falls through to the status
  // text.
  if (body.is_object() && body.contains("error") && body["error"].is_string())
    return body["error"].get<std::string>();
  return "the server answered " + std::to_string(status);
}

HttpAnswer MakeHttpAnswer(int status, const std::string& body) {
  HttpAnswer answer;
  answer.status = status;
  answer.body = nlohmann::json::parse(body, nullptr, false);
  return answer;
}

std::string HttpRequest::BodyText() const {
  return body ? body->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
              : std::string();
}

std::optional<std::string> CleanServicesUrl(const std::string& url) {
  std::string scheme = url.rfind("http://", 0) == 0    ? "http://"
                       : url.rfind("https://", 0) == 0 ? "https://"
                                                       : "";
  if (scheme.empty()) return std::nullopt;
  std::string rest = url.substr(scheme.size());
  while (!rest.empty() && rest.back() == '/') rest.pop_back();
  if (rest.empty()) return std::nullopt;
  for (char c : rest)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' ||
          c == '[' || c == ']'))
      return std::nullopt;
  return scheme + rest;
}

}  // namespace kubrelo
