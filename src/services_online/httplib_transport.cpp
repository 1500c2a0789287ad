// The desktop's transport: cpp-httplib on a worker thread of its own. A request blocks the worker
// until the server answers or the time is up; its answer waits in an inbox for the game's frame.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <httplib.h>

#include "services_online/services_http.h"

namespace kubrelo {

namespace {

// Carries requests one at a time, in the order Send was called. Send queues a job and wakes the
// worker; Work takes it, runs Carry without holding the lock, then leaves in the inbox a closure
// that joins the callback to its answer. TakeAnswers hands those closures over unrun, so the
// callbacks run on the thread of whoever calls them. One mutex guards the queue, the inbox, the
// count and the stop flag.
class HttplibTransport final : public ServicesTransport {
 public:
  explicit HttplibTransport(const std::string& baseUrl) : client_(baseUrl) {
    client_.set_connection_timeout(3, 0);
    client_.set_read_timeout(10, 0);
    client_.set_write_timeout(10, 0);
    client_.set_keep_alive(true);
    client_.set_tcp_nodelay(true);
    // Started last, because Work uses the client and the other members at once.
    worker_ = std::thread([this] { Work(); });
  }

  ~HttplibTransport() override {
    {
      // Queued jobs are dropped and their callbacks never run. A request already being carried is
      // not cut short: join waits for it to end.
      std::lock_guard lock(mutex_);
      stopping_ = true;
      queue_.clear();
    }
    wake_.notify_all();
    worker_.join();
  }

  void Send(HttpRequest request, Done done) override {
    {
      std::lock_guard lock(mutex_);
      ++underWay_;
      queue_.push_back({std::move(request), std::move(done)});
    }
    wake_.notify_one();
  }

  std::vector<std::function<void()>> TakeAnswers(bool waitForAll) override {
    std::unique_lock lock(mutex_);
    if (waitForAll)
      answered_.wait_for(lock, std::chrono::seconds(15), [this] { return underWay_ == 0; });
    return std::exchange(inbox_, {});
  }

  bool busy() const override {
    std::lock_guard lock(mutex_);
    return underWay_ > 0 || !inbox_.empty();
  }

 private:
  struct Job {
    HttpRequest request;
    Done done;
  };

  HttpAnswer Carry(const HttpRequest& r) {
    httplib::Headers headers;
    if (!r.session.empty()) headers.emplace("Authorization", "Bearer " + r.session);
    httplib::Result result =
        r.method == "POST" ? client_.Post(r.path.c_str(), headers, r.BodyText(), "application/json")
        : r.method == "DELETE" ? client_.Delete(r.path.c_str(), headers)
                               : client_.Get(r.path.c_str(), headers);
    // With no response the callback still gets an answer, a default one, so the count of requests
    // under way still falls.
    if (!result) return HttpAnswer{};
    return MakeHttpAnswer(result->status, result->body);
  }

  void Work() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        job = std::move(queue_.front());
        queue_.pop_front();
      }
      HttpAnswer answer = Carry(job.request);
      {
        std::lock_guard lock(mutex_);
        // The count falls and the answer goes in under one lock, so busy() cannot see a moment
        // with neither.
        --underWay_;
        inbox_.push_back(
            [done = std::move(job.done), answer = std::move(answer)] { done(answer); });
      }
      answered_.notify_all();
    }
  }

  httplib::Client client_;  // used by the worker only
  mutable std::mutex mutex_;
  std::condition_variable wake_, answered_;
  std::deque<Job> queue_;
  std::vector<std::function<void()>> inbox_;
  int underWay_ = 0;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace

std::unique_ptr<ServicesTransport> MakeServicesTransport(const std::string& baseUrl) {
  return std::make_unique<HttplibTransport>(baseUrl);
}

}  // namespace kubrelo
