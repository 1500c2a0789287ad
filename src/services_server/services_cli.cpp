/*
 * Parses the kubrelo-services command line and runs the process until it is told to stop.
 * RunServices starts the verifier threads, then, unless only verifying, binds the HTTP server and
 * serves on the calling thread. A separate thread waits for SIGINT or SIGTERM, sets the shared
 * stop flag and stops the server. The verifiers hold a reference to that flag, so the paths that
 * start them join them before returning.
 */
#include "services_server/services_cli.h"

#include <unistd.h>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>

#include "services_server/http_server.h"
#include "services_server/verifier.h"

namespace kubrelo::services {

namespace {

// The whole text must be the number: "12x", "+5" and an empty string give nullopt, as does a value
// too large for int.
std::optional<int> Number(const std::string& text, int min, int max) {
  int v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || ptr != text.data() + text.size() || v < min || v > max)
    return std::nullopt;
  return v;
}

void LogLine(const std::string& line) {
  // One mutex for the process, since verifier threads log through this function too; it keeps
  // their lines from mixing.
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::cerr << "kubrelo-services: " << line << std::endl;
}

std::string DefaultGamePath() {
  std::error_code ec;
  // The link names the running binary: /opt/bin/kubrelo-services gives /opt/bin/kubrelo. If it
  // cannot be read, the bare name is used.
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "kubrelo";
  return (self.parent_path() / "kubrelo").string();
}

// Whole seconds since the epoch; handed to ApiHandlers as its clock.
int64_t SystemNow() {
  return static_cast<int64_t>(std::time(nullptr));
}

}  // namespace

std::string ServicesUsage() {
  return R"(usage: kubrelo-services [--listen HOST:PORT] [--redis HOST:PORT] [--verifiers K] [options]
       kubrelo-services verify [--redis HOST:PORT] [options]

  --listen HOST:PORT       where the API answers (default 127.0.0.1:8080; give 0.0.0.0:PORT to
                           take other machines' requests, normally behind a TLS proxy)
  --redis HOST:PORT        the Redis server (default 127.0.0.1:6379)
  --verifiers K            verifier threads beside the API (default 2; 0 for none)
  --threads N              threads answering requests (default 64)
  --game PATH              the kubrelo binary that replays recordings (default: beside this one);
                           it must be the same build as the players' game
  --work-dir DIR           where recordings are written while checked (default $TMPDIR or /tmp)
  --claim-idle-ms N        a job left this long by a verifier is taken over (default 60000)
  --replay-seconds N       time limit of one replay (default 60)
  --requests-per-minute N  requests per client address and minute (default 600)
  --reports-per-minute N   reports per account and minute (default 20)
  --accounts-per-hour N    new accounts per client address and hour (default 20)
  --allow-origin ORIGIN    a web page's origin (http[s]://HOST[:PORT]) that may call the API
                           from a browser; repeatable (default none: no CORS headers)
  --help
)";
}

// Options that concern just the API are matched only without "verify"; with it they fall through
// to the unknown option error. A repeated option overwrites its earlier value, except
// --allow-origin, which adds to the list.
std::optional<ServicesOptions> ParseServicesOptions(const std::vector<std::string>& args,
                                                    std::string* error) {
  ServicesOptions o;
  size_t i = 0;
  if (!args.empty() && args[0] == "verify") {
    o.verifyOnly = true;
    i = 1;
  }
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      // Parsing goes on, so a bad option after --help is still an error.
      o.help = true;
      continue;
    }
    // From here on an argument needs a value after it, so this test comes before the name is
    // looked at: a misspelt option at the very end is reported as needing a value.
    if (i + 1 >= args.size()) {
      *error = a.rfind("--", 0) == 0 ? a + " needs a value" : "unknown argument " + a;
      return std::nullopt;
    }
    const std::string& v = args[++i];
    // Sets *error itself, so callers just return: "--threads 0" gives "--threads takes a whole
    // number from 1 to 4096".
    auto number = [&](int min, int max) -> std::optional<int> {
      auto n = Number(v, min, max);
      if (!n)
        *error =
            a + " takes a whole number from " + std::to_string(min) + " to " + std::to_string(max);
      return n;
    };
    if (a == "--listen" || a == "--redis") {
      auto hp = HostPort::Parse(v);
      if (!hp) {
        *error = a + " takes HOST:PORT";
        return std::nullopt;
      }
      (a == "--listen" ? o.listen : o.redis) = *hp;
    } else if (a == "--allow-origin" && !o.verifyOnly) {
      auto origin = CleanOrigin(v);
      if (!origin) {
        *error =
            "--allow-origin takes http://HOST[:PORT] or https://HOST[:PORT] with no path, not '" +
            v + "'";
        return std::nullopt;
      }
      // The cleaned form is stored, as CorsPolicy expects.
      o.allowedOrigins.push_back(*origin);
    } else if (a == "--game") {
      o.gamePath = v;
    } else if (a == "--work-dir") {
      o.workDir = v;
    } else if (a == "--verifiers" && !o.verifyOnly) {
      auto n = number(0, 256);
      if (!n) return std::nullopt;
      o.verifiers = *n;
    } else if (a == "--threads" && !o.verifyOnly) {
      auto n = number(1, 4096);
      if (!n) return std::nullopt;
      o.threads = *n;
    } else if (a == "--claim-idle-ms") {
      auto n = number(100, 86400000);
      if (!n) return std::nullopt;
      o.claimIdleMs = *n;
    } else if (a == "--replay-seconds") {
      auto n = number(1, 3600);
      if (!n) return std::nullopt;
      o.limits.wallSeconds = *n;
    } else if (a == "--requests-per-minute" && !o.verifyOnly) {
      auto n = number(1, 100000000);
      if (!n) return std::nullopt;
      o.rates.requestsPerAddress = *n;
    } else if (a == "--accounts-per-hour" && !o.verifyOnly) {
      auto n = number(1, 100000000);
      if (!n) return std::nullopt;
      o.rates.accountsPerAddressPerHour = *n;
    } else if (a == "--reports-per-minute" && !o.verifyOnly) {
      auto n = number(1, 100000000);
      if (!n) return std::nullopt;
      o.rates.reportsPerAccount = *n;
    } else {
      *error = "unknown option " + a;
      return std::nullopt;
    }
  }
  if (o.gamePath.empty()) o.gamePath = DefaultGamePath();
  if (o.workDir.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    o.workDir = tmp && *tmp ? tmp : "/tmp";
  }
  return o;
}

int RunServices(const ServicesOptions& o) {
  if (o.help) {
    std::cout << ServicesUsage();
    return 0;
  }
  // SIGINT and SIGTERM are taken by a thread of their own, which stops everything.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Must come before any thread is started: threads inherit this mask, and one left unblocked
  // could take the signal and end the process by its default action.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // Writing to a connection the other side has closed then returns an error instead of killing the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  std::atomic<bool> stop{false};
  char host[256] = "host";
  // The last byte stays zero, so the name is terminated even if it was cut short.
  gethostname(host, sizeof host - 1);
  // Host, process id and the index k give each verifier its own consumer name, such as
  // "host-4242-0" and "host-4242-1".
  std::string consumerBase = std::string(host) + "-" + std::to_string(getpid());
  int verifierCount = o.verifyOnly ? 1 : o.verifiers;
  std::vector<std::thread> verifiers;
  for (int k = 0; k < verifierCount; ++k) {
    VerifierConfig vc{o.redis,       o.gamePath, o.workDir, consumerBase + "-" + std::to_string(k),
                      o.claimIdleMs, o.limits};
    // The config is copied into the thread because vc ends with this pass of the loop; stop is
    // shared by reference.
    verifiers.emplace_back([vc, &stop] { Verifier(vc, LogLine).Run(stop); });
  }

  std::unique_ptr<HttpServer> server;
  if (!o.verifyOnly) {
    HttpServerConfig hc{o.listen, o.redis, o.threads, CorsPolicy(o.allowedOrigins)};
    server = std::make_unique<HttpServer>(hc, ApiHandlers(SystemNow, o.rates));
    std::string error;
    if (!server->Bind(&error)) {
      LogLine(error);
      // The verifiers are already running, and destroying a std::thread that was not joined would
      // terminate the process.
      stop = true;
      for (auto& t : verifiers) t.join();
      return 1;
    }
    // Used just for this early check. A failure is logged and startup goes on, as connections are
    // opened again on later commands.
    RedisConnection redis(o.redis);
    if (!EnsureVerifierGroup(redis))
      LogLine("Redis at " + o.redis.ToString() + " cannot be reached yet");
    std::string pages;
    for (const std::string& origin : o.allowedOrigins) pages += (pages.empty() ? "" : " ") + origin;
    // Logs the port actually bound, which differs from the option when port 0 was given.
    LogLine("listening on " + o.listen.host + ":" + std::to_string(server->port()) + ", Redis at " +
            o.redis.ToString() + ", " + std::to_string(verifierCount) + " verifier(s), " +
            (pages.empty() ? std::string("no browser page allowed")
                           : "browser pages allowed from " + pages));
  } else {
    LogLine("verifying reports from Redis at " + o.redis.ToString());
  }

  // Started after server is set, since it reads that pointer. Stopping the server makes Serve
  // return on the main thread.
  std::thread signalThread([&] {
    int sig = 0;
    sigwait(&signals, &sig);
    stop = true;
    if (server) server->Stop();
  });
  // The main thread blocks here, either serving or, with no server, waiting for the signal.
  if (server)
    server->Serve();
  else
    signalThread.join();
  // Serve can also return without a signal, and the verifiers must still be told to finish before
  // the joins.
  stop = true;
  for (auto& t : verifiers) t.join();
  // After a server run this is also true when a signal caused the stop. The extra SIGTERM then
  // stays pending, because the mask still blocks it, and the join returns at once or shortly
  // after.
  if (signalThread.joinable()) {
    // Serve returned by itself: wake the signal thread so that it ends.
    kill(getpid(), SIGTERM);
    signalThread.join();
  }
  LogLine("stopped");
  return 0;
}

}  // namespace kubrelo::services
