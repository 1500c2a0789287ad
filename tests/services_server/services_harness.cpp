/*
 * Runs the services' real parts for a test and waits until they answer, by polling rather than by
 * fixed sleeps. Redis and the programs are forked children on loopback ports, while the API server
 * runs on a thread of the test process. Readiness is a PING reply for Redis and a 200 from /health
 * for the API server. Broken setup throws, but a request that gets no response is only an Answer
 * with status 0, so Call can be polled while a server is down.
 */
#include "services_harness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include <httplib.h>

#include "services_server/secrets.h"

// Declared outside the namespace, since inside it the name would refer to a different variable
// from the C library's.
extern char** environ;

namespace kubrelo::services::testing {

// Binding to port 0 makes the kernel choose, and getsockname reads the choice back. The socket is
// closed so that the caller's program can bind the port.
int FreeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    throw std::runtime_error("no free loopback port");
  close(fd);
  return ntohs(addr.sin_port);
}

// Both pointer arrays are built before fork: a test may have other threads, and the child must not
// allocate while a lock one of them held stays locked. The log is opened for appending, so a
// restarted program adds to the earlier output.
ChildProcess::ChildProcess(std::vector<std::string> argv, const std::string& logFile) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  // The programs a test starts get no LD_PRELOAD: a library preloaded into the test (libfaketime
  // under a run on another date) can stop redis-server from starting at all.
  std::vector<char*> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0) env.push_back(*e);
  env.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    int out = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0) {
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
    }
    execvpe(args[0], args.data(), env.data());
    // Reached only when exec fails; _exit keeps the child from running the test's exit handlers or
    // flushing its copied buffers.
    _exit(127);
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) Terminate();
}

// Clearing pid_ after the reap makes later calls and the destructor do nothing, so a reused
// process id is never signalled.
void ChildProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

void ChildProcess::Terminate() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // A program that does not stop within 10 s is killed.
  for (int i = 0; i < 1000; ++i) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    usleep(10000);
  }
  Kill();
}

// The condition is tested once more after the deadline, so it runs even with a timeout of 0. A
// slow condition is not interrupted and can overrun the limit.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

RedisServer::RedisServer() : port_(FreeLoopbackPort()) {
  Start();
}

// Port and folder stay the same across restarts, so clients reconnect and the append-only file is
// loaded again. Syncing on each write puts a write on disk before its reply. Call Stop first: the
// new process is launched before the assignment releases the old one.
void RedisServer::Start() {
  process_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"redis-server", "--bind", "127.0.0.1", "--port",
                               std::to_string(port_), "--dir", dir_.path(), "--appendonly", "yes",
                               "--appendfsync", "always", "--save", "", "--daemonize", "no"},
      dir_ / "redis.log");
  RedisConnection redis(address());
  if (!WaitFor([&] {
        auto pong = redis.Run({"PING"});
        // An error reply also means not ready, as Redis gives while it loads its data.
        return pong && !pong->IsError();
      }))
    throw std::runtime_error(
        "redis-server did not start (is it installed? scripts/setup.sh installs it)");
}

std::string FakeChecker() {
  return std::string(KUBRELO_SOURCE_ROOT) + "/tests/fixtures/services/fake_replay_check.sh";
}
std::string ServicesProgram() {
  return std::string(KUBRELO_BUILD_DIR) + "/kubrelo-services";
}

// The digest covers only the body and its newline: TestRecording(8) is "test-build 8", the hash of
// "a game\n", then "a game".
std::string TestRecording(int64_t stage, const std::string& body, const std::string& build) {
  std::string rest = body + "\n";
  return build + " " + std::to_string(stage) + "\n" + Sha256Hex(rest) + "\n" + rest;
}

// The handlers keep the clock pointer, so the clock must outlive this object. Binding before the
// thread starts lets a failure throw here and makes port() valid.
InProcessServer::InProcessServer(HostPort redis, std::atomic<int64_t>* clock, RateLimits limits,
                                 int port, CorsPolicy cors) {
  HttpServerConfig config;
  config.listen.port = port;
  config.cors = std::move(cors);
  config.redis = std::move(redis);
  config.threads = 16;
  server_ =
      std::make_unique<HttpServer>(config, ApiHandlers([clock] { return clock->load(); }, limits));
  std::string error;
  if (!server_->Bind(&error)) throw std::runtime_error(error);
  thread_ = std::thread([this] { server_->Serve(); });
  WaitFor([this] { return Call(server_->port(), "GET", "/health").status == 200; });
}

// Serve must return before the join, and destroying a thread still joinable would end the process.
InProcessServer::~InProcessServer() {
  server_->Stop();
  thread_.join();
}

Answer Call(int port, const std::string& method, const std::string& path,
            const nlohmann::json* body, const std::string& session) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(2, 0);
  client.set_read_timeout(10, 0);
  httplib::Headers headers;
  if (!session.empty()) headers.emplace("Authorization", "Bearer " + session);
  std::string payload = body ? body->dump() : std::string();
  auto result = method == "POST" ? client.Post(path.c_str(), headers, payload, "application/json")
                : method == "DELETE" ? client.Delete(path.c_str(), headers)
                                     : client.Get(path.c_str(), headers);
  Answer answer;
  if (!result) return answer;
  answer.status = result->status;
  // Parsing without exceptions turns a body that is not JSON into a discarded value, leaving the
  // status usable.
  answer.body = nlohmann::json::parse(result->body, nullptr, false);
  return answer;
}

Player NewPlayer(int port, const std::string& name) {
  nlohmann::json create = {{"name", name}};
  Answer a = Call(port, "POST", "/v1/accounts", &create);
  if (a.status != 201) throw std::runtime_error("no account: " + a.body.dump());
  Player p{a.body["accountId"], a.body["secret"], ""};
  nlohmann::json signIn = {{"accountId", p.accountId}, {"secret", p.secret}};
  Answer s = Call(port, "POST", "/v1/sessions", &signIn);
  if (s.status != 200) throw std::runtime_error("no session: " + s.body.dump());
  p.session = s.body["session"];
  return p;
}

}  // namespace kubrelo::services::testing
