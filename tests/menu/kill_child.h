// The crash-safety tests' writer child: starts a child process that writes in a loop, waits until
// it has begun, lets it run a random moment and kills it with SIGKILL, mid-write or not.
//
// The child is the test binary itself, started afresh on the same test with the writer's
// arguments in KUBRELO_WRITER_CHILD, not a fork of the parent: a forked child shares whatever
// the parent's preloaded libraries hold across processes, and a kill at the wrong moment can leave
// such a lock taken for good (libfaketime's stat lock hangs every later test that way). The
// child's environment has no LD_PRELOAD: it only writes, and the parent judges what it left.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace kubrelo::testing {

inline constexpr const char* kWriterChildVariable = "KUBRELO_WRITER_CHILD";

/// What the writer child was started with: the pipe to signal its start on, and the arguments.
struct WriterChild {
  int startedFd = -1;
  std::vector<std::string> args;
};

/// In the child, its start; in the parent (and any ordinary run), nullopt.
inline std::optional<WriterChild> ThisWriterChild() {
  const char* value = std::getenv(kWriterChildVariable);
  if (!value || !*value) return std::nullopt;
  WriterChild child;
  std::istringstream in(value);
  std::string field;
  std::getline(in, field, '\n');
  child.startedFd = std::atoi(field.c_str());
  while (std::getline(in, field, '\n')) child.args.push_back(field);
  return child;
}

/// Starts this binary on the running test as a writer child with args (see ThisWriterChild): it
/// signals on its pipe once set up and then writes until killed. Returns true when the child began
/// and died of the kill.
inline bool KillWriterAtRandomMoment(std::mt19937& rng, const std::vector<std::string>& args) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter =
      std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  std::string childValue;
  int fds[2];
  if (::pipe(fds) != 0) return false;
  childValue = std::to_string(fds[1]);
  for (const std::string& arg : args) childValue += "\n" + arg;
  std::string childVariable = std::string(kWriterChildVariable) + "=" + childValue;
  std::vector<std::string> environment{childVariable};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0 &&
        std::strncmp(*e, kWriterChildVariable, std::strlen(kWriterChildVariable)) != 0)
      environment.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = "/proc/self/exe";
  std::string quiet = "--gtest_brief=1";
  char* argv[] = {self.data(), const_cast<char*>(filter.c_str()), quiet.data(), nullptr};

  pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::close(fds[0]);
    ::execve(self.c_str(), argv, envp.data());
    std::_Exit(127);
  }
  ::close(fds[1]);
  char started = 0;
  bool begun = ::read(fds[0], &started, 1) == 1;
  ::close(fds[0]);
  if (begun) ::usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(rng));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  return begun && WIFSIGNALED(status);
}

}  // namespace kubrelo::testing
