/*
 * Runs the game's replay check in a child process and turns its exit status and printed output
 * into a ReplayCheckResult. RunReplayCheck forks, collects the child's stdout through a pipe until
 * end of file or the deadline, then reaps the child. Timeouts, signals and a failed exec are
 * settled there; an ordinary exit goes on to InterpretReplayCheck, which accepts an answer only if
 * the JSON and the exit status fit together.
 */
#include "services_server/replay_check.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace kubrelo::services {

namespace {

// Tested before each append of up to 4096 bytes, so the kept output can end slightly above this.
constexpr size_t kMaxOutputBytes = 64 * 1024;
constexpr int kExecFailed = 127;

// Runs in the child between fork and exec; the limits carry over to the game. Soft and hard limits
// are equal, so an unprivileged child cannot raise them again. CPU time gets one second more than
// the wall limit (61 for 60), so a single busy thread meets the wall deadline first.
void LimitChild(const ReplayCheckLimits& limits) {
  auto set = [](int resource, rlim_t value) {
    rlimit r{value, value};
    setrlimit(resource, &r);
  };
  set(RLIMIT_CPU, static_cast<rlim_t>(limits.wallSeconds) + 1);
  set(RLIMIT_AS, static_cast<rlim_t>(limits.memoryBytes));
  set(RLIMIT_FSIZE, static_cast<rlim_t>(limits.fileBytes));
  set(RLIMIT_CORE, 0);
  set(RLIMIT_NPROC, 4096);
}

}  // namespace

ReplayCheckResult InterpretReplayCheck(int exitStatus, const std::string& output) {
  ReplayCheckResult r;
  // The answer is the last non-empty line (a game may log above it).
  std::string line;
  // For "log\n{}\n", end is 5 and the newline before it is at 3, so the line is the two characters
  // from 4. Output that is empty or all newlines leaves the line empty, which fails to parse
  // below.
  size_t end = output.find_last_not_of("\r\n");
  if (end != std::string::npos) {
    size_t begin = output.rfind('\n', end);
    line = output.substr(begin == std::string::npos ? 0 : begin + 1,
                         end - (begin == std::string::npos ? 0 : begin + 1) + 1);
  }
  // With exceptions off, bad JSON gives a discarded value, which is not an object. Returns that
  // set just a reason keep the default kind, Failed.
  auto json = nlohmann::json::parse(line, nullptr, false);
  if (!json.is_object()) {
    r.reason =
        "the replay check printed no answer (exit status " + std::to_string(exitStatus) + ")";
    return r;
  }
  // Handled before the stage and digest checks because a rejection need not carry those fields.
  if (exitStatus == 2) {
    r.kind = ReplayCheckResult::Kind::Rejected;
    auto it = json.find("error");
    r.reason =
        it != json.end() && it->is_string() ? it->get<std::string>() : "the recording was rejected";
    // The text comes from the child, so its length is capped.
    if (r.reason.size() > 200) r.reason.resize(200);
    return r;
  }
  auto stage = json.find("stage");
  auto matches = json.find("digestMatches");
  auto build = json.find("build");
  if (stage == json.end() || !stage->is_number_integer() || matches == json.end() ||
      !matches->is_boolean() || (exitStatus != 0 && exitStatus != 1)) {
    r.reason = "the replay check's answer is not understood (exit status " +
               std::to_string(exitStatus) + ")";
    return r;
  }
  r.stage = stage->get<int64_t>();
  if (build != json.end() && build->is_string()) r.build = build->get<std::string>();
  bool ok = exitStatus == 0 && matches->get<bool>();
  if (exitStatus == 0 && !matches->get<bool>()) {
    r.reason = "the replay check's answer is not understood (a mismatch with exit status 0)";
    return r;
  }
  r.kind = ok ? ReplayCheckResult::Kind::Matches : ReplayCheckResult::Kind::DigestMismatch;
  if (!ok) r.reason = "the recording does not play back to its digest";
  return r;
}

ReplayCheckResult RunReplayCheck(const std::string& gamePath, const std::string& recordingPath,
                                 const ReplayCheckLimits& limits) {
  ReplayCheckResult failed;
  failed.kind = ReplayCheckResult::Kind::NotStarted;
  int fds[2];
  // Close-on-exec keeps the pipe out of programs other threads start meanwhile; a stray copy of
  // the write end would hold back end of file. The dup2 onto stdout below makes a copy without
  // that flag.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    failed.reason = "could not make a pipe for the replay check";
    return failed;
  }
  // Everything the child needs is made before fork: between fork and exec only calls that are
  // safe in a child of a threaded process run.
  std::vector<std::string> args = {gamePath, "replay", "check", recordingPath};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);

  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    if (devNull >= 0) close(devNull);
    failed.reason = "could not start the replay check";
    return failed;
  }
  if (pid == 0) {
    // Its own process group lets killAll reach the processes the child starts as well.
    setpgid(0, 0);
    LimitChild(limits);
    if (devNull >= 0) {
      dup2(devNull, STDIN_FILENO);
      dup2(devNull, STDERR_FILENO);
    }
    dup2(fds[1], STDOUT_FILENO);
    execve(argv[0], argv.data(), environ);
    // _exit skips the exit handlers and stdio buffers copied from the parent.
    _exit(kExecFailed);
  }
  // While the parent held this write end, read would never report end of file.
  close(fds[1]);
  if (devNull >= 0) close(devNull);

  std::string output;
  bool timedOut = false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.wallSeconds);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    // A poll timeout comes back here too; the next pass finds no time left and sets timedOut.
    if (ready <= 0) continue;
    char buffer[4096];
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Past the cap, output is still read but dropped, so the child does not block on a full pipe.
    if (output.size() < kMaxOutputBytes) output.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  // The child and whatever it started (its process group; the child itself too, in case it was
  // stopped before it made the group).
  auto killAll = [pid] {
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
  };
  // Must come before the child is reaped: until then its pid cannot be given to another process.
  if (timedOut) killAll();
  int status = 0;
  // After the pipe closed the child may still be finishing; it is killed past the deadline.
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) break;
    if (std::chrono::steady_clock::now() > deadline) {
      timedOut = true;
      killAll();
      waitpid(pid, &status, 0);
      break;
    }
    usleep(2000);
  }
  ReplayCheckResult r;
  if (timedOut) {
    r.reason = "the replay ran past its time limit of " + std::to_string(limits.wallSeconds) + " s";
    return r;
  }
  if (WIFSIGNALED(status)) {
    r.reason = "the replay check stopped on signal " + std::to_string(WTERMSIG(status));
    return r;
  }
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Status 127 counts as a failed exec only when nothing was printed; with output, the game did
  // start and its answer is judged as usual.
  if (code == kExecFailed && output.empty()) {
    failed.reason = "could not run " + gamePath;
    return failed;
  }
  return InterpretReplayCheck(code, output);
}

}  // namespace kubrelo::services
