// The crash-safety tests' writer child: starts a child process that writes in a loop, waits until
// it has begun, lets it run a random moment and kills it with SIGKILL, mid-write or not.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

namespace kubrelo::testing {

/// Runs writer(startedFd) in a child; the writer signals on startedFd once set up and then
/// writes until killed (it must never return). Returns true when the child died of the kill.
template <class Writer>
bool KillWriterAtRandomMoment(std::mt19937& rng, Writer&& writer) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::close(fds[0]);
    writer(fds[1]);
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
