// The browser page's transport: the browser's own HTTP through emscripten's Fetch API (an
// XMLHttpRequest under the hood), asynchronous on the page's one thread. The browser calls back
// between the page's frames; the answer waits in the inbox for the game's next frame, as on the
// desktop. The server must allow the page's origin (CORS), or every answer reads as none.
#include <emscripten/fetch.h>

#include <cstring>
#include <memory>

#include "services_online/services_http.h"

namespace kubrelo {

namespace {

constexpr unsigned long kTimeoutMs = 10000;

struct Inbox {
  std::vector<std::function<void()>> answers;
  int underWay = 0;
  bool closed = false;  // the transport is gone: answers still coming are dropped
};

/// What one request keeps alive until the browser calls back.
struct InFlight {
  std::shared_ptr<Inbox> inbox;
  ServicesTransport::Done done;
  std::string body;
  std::vector<std::string> headerText;
  std::vector<const char*> headers;  // name, value, ..., nullptr
};

void Finish(emscripten_fetch_t* fetch, bool success) {
  std::unique_ptr<InFlight> request(static_cast<InFlight*>(fetch->userData));
  // A timeout or a request the browser stopped (no CORS permission, no network) reads as no
  // answer, whatever status the headers may already have given.
  int status = fetch->status;
  if (!success && status >= 200 && status < 300) status = 0;
  std::string body = fetch->data && fetch->numBytes > 0
                         ? std::string(fetch->data, static_cast<size_t>(fetch->numBytes))
                         : std::string();
  emscripten_fetch_close(fetch);
  Inbox& inbox = *request->inbox;
  --inbox.underWay;
  if (inbox.closed) return;
  HttpAnswer answer = status == 0 ? HttpAnswer{} : MakeHttpAnswer(status, body);
  inbox.answers.push_back(
      [done = std::move(request->done), answer = std::move(answer)] { done(answer); });
}

void Succeeded(emscripten_fetch_t* fetch) {
  Finish(fetch, true);
}
void Failed(emscripten_fetch_t* fetch) {
  Finish(fetch, false);
}

class FetchTransport final : public ServicesTransport {
 public:
  explicit FetchTransport(std::string baseUrl) : baseUrl_(std::move(baseUrl)) {}
  ~FetchTransport() override { inbox_->closed = true; }

  void Send(HttpRequest r, Done done) override {
    auto request = std::make_unique<InFlight>();
    request->inbox = inbox_;
    request->done = std::move(done);
    request->body = r.BodyText();
    if (r.body)
      request->headerText.insert(request->headerText.end(), {"Content-Type", "application/json"});
    if (!r.session.empty())
      request->headerText.insert(request->headerText.end(),
                                 {"Authorization", "Bearer " + r.session});
    for (const std::string& h : request->headerText) request->headers.push_back(h.c_str());
    request->headers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, r.method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = kTimeoutMs;
    attr.requestHeaders = request->headers.data();
    if (r.body) {
      attr.requestData = request->body.data();
      attr.requestDataSize = request->body.size();
    }
    attr.onsuccess = Succeeded;
    attr.onerror = Failed;
    attr.userData = request.release();
    ++inbox_->underWay;
    emscripten_fetch(&attr, (baseUrl_ + r.path).c_str());
  }

  std::vector<std::function<void()>> TakeAnswers(bool) override {
    // The page cannot wait: its answers come only between frames.
    return std::exchange(inbox_->answers, {});
  }

  bool busy() const override { return inbox_->underWay > 0 || !inbox_->answers.empty(); }

 private:
  std::string baseUrl_;
  std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
};

}  // namespace

std::unique_ptr<ServicesTransport> MakeServicesTransport(const std::string& baseUrl) {
  return std::make_unique<FetchTransport>(baseUrl);
}

}  // namespace kubrelo
