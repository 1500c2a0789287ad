// The online leaderboard under load, on this machine: a redis-server and a kubrelo-services
// started by the benchmark (on free loopback ports, in a temporary folder), Redis loaded with
// ACCOUNTS accounts and REPORTS verified reports (the boards as the verifiers leave them) by
// pipelined mass insertion, then CLIENTS concurrent clients on the loopback for SECONDS seconds,
// half reporting and half reading the board. Reported: reports and board reads per second,
// their p50 and p99 latency, Redis's memory, and verifications per core-second (the verifier
// replaying VERIFY reports with the game's `replay check`, or the checker named by
// KUBRELO_BENCH_CHECKER).
//
//   KUBRELO_BENCH_ACCOUNTS (1000000) KUBRELO_BENCH_REPORTS (10000000) KUBRELO_BENCH_CLIENTS (200)
//   KUBRELO_BENCH_SECONDS (20) KUBRELO_BENCH_VERIFY (200) KUBRELO_BENCH_CHECKER (build/kubrelo)
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "engine/platform/temp_directory.h"
#include "services_api/base64.h"
#include "services_server/api_handlers.h"
#include "services_server/board_keys.h"
#include "services_server/redis_connection.h"
#include "services_server/secrets.h"
#include "services_server/verifier.h"

namespace kubrelo::services {
namespace {

using Clock = std::chrono::steady_clock;

// An unset or empty variable gives the fallback. Text that does not start with a number reads as
// 0, as atoll has it.
int64_t Env(const char* name, int64_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoll(v) : fallback;
}

// Binding to port 0 makes the kernel pick an unused port, and getsockname reads back which one.
// The socket is closed before returning so that the server started next can bind the port itself.
int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

// Takes argv by value because execvp wants writable char pointers, and these point into the
// strings of this copy. Output and errors both go to the log, in append mode. If exec fails, the
// child leaves through _exit, so it runs none of the exit handlers inherited from the benchmark.
pid_t Spawn(std::vector<std::string> argv, const std::string& log) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    FILE* f = std::freopen(log.c_str(), "a", stderr);
    if (f) dup2(fileno(f), STDOUT_FILENO);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

// The guard matters: a failed fork gives -1, and kill(-1) would signal every process the user may
// signal. Waiting also reaps the child, which moves its CPU time into RUSAGE_CHILDREN, so where
// Stop is called affects the verifier measurement.
void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// Drops the file name and then two directories, so /x/build/bench/services/prog gives /x/build.
std::string BuildDir() {
  return std::filesystem::read_symlink("/proc/self/exe")
      .parent_path()
      .parent_path()
      .parent_path()
      .string();
}

// Takes p from 0 to 1 and rounds the rank down: 200 samples at 0.99 give index 197. nth_element
// only puts that one element in place, so v is reordered, but it keeps its values and can be asked
// again.
double Percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  size_t k = static_cast<size_t>(p * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
  return v[k];
}

/// Mass insertion: commands sent in pipelines of 10 000 over `connections` connections.
void Load(const HostPort& redis, int64_t count, int connections,
          const std::function<void(int64_t, std::vector<std::vector<std::string>>&)>& make) {
  // make runs on several threads at once, so it may change only the batch it is handed.
  std::vector<std::thread> threads;
  for (int c = 0; c < connections; ++c)
    threads.emplace_back([&, c] {
      RedisConnection r(redis, 60000);
      std::vector<std::vector<std::string>> batch;
      // Each thread strides by the number of connections: with 4, thread 1 takes 1, 5, 9 and so
      // on, so every index is made exactly once.
      for (int64_t i = c; i < count; i += connections) {
        make(i, batch);
        // The test is >= because make may add several commands per index, which can carry a batch
        // past 10 000.
        if (batch.size() >= 10000) {
          r.Pipeline(batch);
          batch.clear();
        }
      }
      if (!batch.empty()) r.Pipeline(batch);
    });
  for (auto& t : threads) t.join();
}

void BM_ServicesLoad(benchmark::State& state) {
  const int64_t accounts = Env("KUBRELO_BENCH_ACCOUNTS", 1000000);
  const int64_t reports = Env("KUBRELO_BENCH_REPORTS", 10000000);
  const int clients = static_cast<int>(Env("KUBRELO_BENCH_CLIENTS", 200));
  const int seconds = static_cast<int>(Env("KUBRELO_BENCH_SECONDS", 20));
  const int verifications = static_cast<int>(Env("KUBRELO_BENCH_VERIFY", 200));
  const char* checkerEnv = std::getenv("KUBRELO_BENCH_CHECKER");
  std::string checker = checkerEnv && *checkerEnv ? checkerEnv : BuildDir() + "/kubrelo";
  const std::string board = "BENCH";
  const int64_t now = 1772625600;  // 2026-03-04T12:00:00Z

  TempDirectory dir("kubrelo-bench-services");
  HostPort redis{"127.0.0.1", FreePort()};
  pid_t redisPid =
      Spawn({"redis-server", "--bind", "127.0.0.1", "--port", std::to_string(redis.port), "--dir",
             dir.path(), "--appendonly", "yes", "--appendfsync", "everysec", "--save", ""},
            dir / "redis.log");
  // The connection is made while Redis may still be starting, so PING is repeated up to 500 times,
  // 10 ms apart, about 5 seconds of waiting.
  RedisConnection r(redis, 60000);
  for (int i = 0; i < 500 && !r.Run({"PING"}); ++i) usleep(10000);

  for (auto _ : state) {
    // 1. Accounts and verified reports, as the API and the verifiers write them.
    auto loadStart = Clock::now();
    // All loaded accounts share one hash, which saves hashing per account. None of them logs in:
    // the clients create their own accounts below.
    std::string hash = Sha256Hex("bench");
    Load(redis, accounts, 4, [&](int64_t i, auto& batch) {
      std::string id = "acct" + std::to_string(i);
      batch.push_back({"HSET", "account:" + id, "name", "Player " + std::to_string(i), "secretHash",
                       hash, "created", std::to_string(now)});
      batch.push_back({"HSET", "names", id, "Player " + std::to_string(i)});
    });
    std::string all = BoardKey(board, BoardSpan::AllTime, now),
                day = BoardKey(board, BoardSpan::Daily, now),
                week = BoardKey(board, BoardSpan::Weekly, now);
    Load(redis, reports, 4, [&](int64_t i, auto& batch) {
      // The product wraps modulo 2^64 and scatters consecutive reports over the accounts, the same
      // way in each run. The remainder below needs at least one account.
      uint64_t h = static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull;
      std::string member = "acct" + std::to_string(h % static_cast<uint64_t>(accounts));
      // The score, 0 to 499, comes from higher bits of the hash, and the times cover the 86400
      // seconds that end at now.
      std::string score =
          std::to_string(PackScore(static_cast<int64_t>((h >> 20) % 500), now - (i % 86400)));
      // GT replaces a member's score only with a greater one and still adds new members. The board
      // therefore ends with each account's best, in whatever order the four connections deliver.
      batch.push_back({"ZADD", all, "GT", score, member});
      // One report in ten also goes to the daily board and one in three to the weekly one, so
      // report 30 makes three commands and report 31 only one.
      if (i % 10 == 0) batch.push_back({"ZADD", day, "GT", score, member});
      if (i % 3 == 0) batch.push_back({"ZADD", week, "GT", score, member});
    });
    double loadSeconds = std::chrono::duration<double>(Clock::now() - loadStart).count();
    auto info = r.Run({"MEMORY", "USAGE", all});
    double boardBytes = info ? static_cast<double>(info->integer) : 0;
    auto used = r.Run({"INFO", "memory"});
    double redisBytes = 0;
    if (used) {
      // The colon keeps the search from matching longer names such as used_memory_human. The 12
      // skips the label itself, and atof stops at the end of the number.
      auto at = used->str.find("used_memory:");
      if (at != std::string::npos) redisBytes = std::atof(used->str.c_str() + at + 12);
    }

    // 2. The server, and a session for each client.
    int port = FreePort();
    // No verifiers run here, so reports only queue up. The server gets more threads than there are
    // clients, 216 for 200, and limits high enough that clients sharing one address are not
    // throttled.
    pid_t serverPid =
        Spawn({BuildDir() + "/kubrelo-services", "--listen", "127.0.0.1:" + std::to_string(port),
               "--redis", redis.ToString(), "--verifiers", "0", "--threads",
               std::to_string(clients + 16), "--requests-per-minute", "100000000",
               "--reports-per-minute", "100000000", "--accounts-per-hour", "100000000"},
              dir / "server.log");
    httplib::Client probe("127.0.0.1", port);
    for (int i = 0; i < 500 && !probe.Get("/health"); ++i) usleep(10000);
    std::vector<std::string> sessions;
    // Sign-up and login happen one by one before the load clock starts, so they do not count in
    // the rates.
    for (int c = 0; c < clients; ++c) {
      auto made = nlohmann::json::parse(
          probe.Post("/v1/accounts", R"({"name":"Client"})", "application/json")->body);
      nlohmann::json in = {{"accountId", made["accountId"]}, {"secret", made["secret"]}};
      auto s =
          nlohmann::json::parse(probe.Post("/v1/sessions", in.dump(), "application/json")->body);
      sessions.push_back(s["session"]);
    }
    // The fixed seed gives the same bytes in each run. They are encoded once, and the clients only
    // read the result.
    std::string recording(4096, '\0');
    std::mt19937 rng(1);
    for (auto& ch : recording) ch = static_cast<char>(rng());
    std::string encoded = Base64Encode(recording);

    // 3. The load: half the clients report, half read the board, for `seconds`.
    std::atomic<bool> stop{false};
    // Each client appends only to its own slot, and the outer vectors never grow, so no lock is
    // needed. The slots are read after the threads are joined.
    std::vector<std::vector<double>> reportMs(clients), boardMs(clients);
    std::atomic<int64_t> errors{0};
    std::vector<std::thread> threads;
    auto loadBegin = Clock::now();
    for (int c = 0; c < clients; ++c)
      threads.emplace_back([&, c] {
        httplib::Client client("127.0.0.1", port);
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        client.set_read_timeout(30, 0);
        httplib::Headers auth = {{"Authorization", "Bearer " + sessions[c]}};
        int64_t n = 0;
        // Each client waits for its answer before sending again, so at most one request per client
        // is under way. The flag is checked between requests, so a started one is finished.
        while (!stop.load()) {
          auto t0 = Clock::now();
          bool ok;
          // Even clients report and odd ones read, so 5 clients make 3 reporters and 2 readers.
          if (c % 2 == 0) {
            // The body is built after t0, so a report's latency includes making its JSON.
            nlohmann::json body = {
                {"leaderboard", board}, {"score", n % 300}, {"recording", encoded}};
            auto res = client.Post("/v1/reports", auth, body.dump(), "application/json");
            ok = res && res->status == 202;
            reportMs[c].push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
          } else {
            auto res = client.Get(("/v1/leaderboards/" + board + "?span=all").c_str(), auth);
            ok = res && res->status == 200;
            boardMs[c].push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
          }
          if (!ok) ++errors;
          ++n;
        }
      });
    // The queue is trimmed meanwhile: no verifier runs in this phase.
    std::thread trimmer([&] {
      RedisConnection t(redis);
      while (!stop.load()) {
        // The ~ lets Redis trim in whole blocks, which is cheaper but can leave somewhat more than
        // 10000 entries.
        t.Run({"XTRIM", kReportStream, "MAXLEN", "~", "10000"});
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    });
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    stop = true;
    for (auto& t : threads) t.join();
    trimmer.join();
    // Measured after the joins, so the rates divide by the time really taken, including the last
    // requests, and not by the nominal seconds.
    double loadRun = std::chrono::duration<double>(Clock::now() - loadBegin).count();
    Stop(serverPid);

    std::vector<double> rep, brd;
    for (auto& v : reportMs) rep.insert(rep.end(), v.begin(), v.end());
    for (auto& v : boardMs) brd.insert(brd.end(), v.begin(), v.end());

    // 4. Verifications per core-second: one verifier, VERIFY reports, the checker's CPU time
    //    and the verifier's own.
    RedisConnection q(redis);
    // Clears what the load left so that only the reports added below are verified. Deleting a
    // stream also deletes its consumer groups, so the group is set up afterwards.
    q.Run({"DEL", kReportStream});
    EnsureVerifierGroup(q);
    std::ifstream sample(
        std::string(std::getenv("KUBRELO_BENCH_RECORDING") ? std::getenv("KUBRELO_BENCH_RECORDING")
                                                           : ""),
        std::ios::binary);
    std::string proof((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
    // With no sample recording, or one that cannot be read, the random bytes from the load phase
    // are used.
    if (proof.empty()) proof = recording;
    for (int i = 0; i < verifications; ++i)
      q.Run({"XADD", kReportStream, "*", "report", RandomHex(16), "account",
             "acct" + std::to_string(i), "leaderboard", board, "score", "1", "accepted",
             std::to_string(now), "recording", proof});
    rusage before{}, beforeSelf{}, after{}, afterSelf{};
    // RUSAGE_CHILDREN counts only children already waited for. The server was reaped before this
    // snapshot, so its time cancels out, and Redis is still running, so its time is absent.
    getrusage(RUSAGE_CHILDREN, &before);
    getrusage(RUSAGE_SELF, &beforeSelf);
    VerifierCounters counters;
    Verifier v(
        {redis, checker, dir.path(), "bench", 60000, {}}, [](const std::string&) {}, &counters);
    auto vStart = Clock::now();
    while (v.RunOnce(10)) {
    }
    double vWall = std::chrono::duration<double>(Clock::now() - vStart).count();
    getrusage(RUSAGE_CHILDREN, &after);
    getrusage(RUSAGE_SELF, &afterSelf);
    // Adds user and system time. The microsecond part may be negative and still comes out right:
    // from 1.9 s to 3.1 s is 2 s minus 800000 µs, or 1.2 s.
    auto cpu = [](const rusage& a, const rusage& b) {
      return static_cast<double>(b.ru_utime.tv_sec - a.ru_utime.tv_sec + b.ru_stime.tv_sec -
                                 a.ru_stime.tv_sec) +
             static_cast<double>(b.ru_utime.tv_usec - a.ru_utime.tv_usec + b.ru_stime.tv_usec -
                                 a.ru_stime.tv_usec) /
                 1e6;
    };
    double coreSeconds =
        cpu(before, after) + cpu(beforeSelf, afterSelf);  // the checks and the verifier
    (void)vWall;
    // A refused report was processed too, so it counts as work done.
    double done = static_cast<double>(counters.verified + counters.refused);

    state.counters["accounts"] = static_cast<double>(accounts);
    state.counters["reports_loaded"] = static_cast<double>(reports);
    state.counters["load_s"] = loadSeconds;
    // Counts distinct accounts, so it is lower than the number of reports when accounts repeat.
    state.counters["board_members"] = static_cast<double>(r.Run({"ZCARD", all})->integer);
    state.counters["board_MiB"] = boardBytes / (1 << 20);
    state.counters["redis_MiB"] = redisBytes / (1 << 20);
    state.counters["clients"] = clients;
    state.counters["reports_per_s"] = static_cast<double>(rep.size()) / loadRun;
    state.counters["board_reads_per_s"] = static_cast<double>(brd.size()) / loadRun;
    state.counters["report_p50_ms"] = Percentile(rep, 0.50);
    state.counters["report_p99_ms"] = Percentile(rep, 0.99);
    state.counters["board_p50_ms"] = Percentile(brd, 0.50);
    state.counters["board_p99_ms"] = Percentile(brd, 0.99);
    state.counters["errors"] = static_cast<double>(errors.load());
    state.counters["verifications"] = done;
    state.counters["verify_wall_s"] = vWall;
    state.counters["verifications_per_core_s"] = coreSeconds > 0 ? done / coreSeconds : 0;
  }
  Stop(redisPid);
}
// One iteration, because the body does its own loading and timing. Real time is used since most of
// the work happens in other threads and processes, which the main thread's CPU time would miss.
BENCHMARK(BM_ServicesLoad)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace kubrelo::services
