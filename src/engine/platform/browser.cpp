#include "engine/platform/browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>

extern char** environ;

namespace kubrelo {

bool IsWebAddress(const std::string& address) {
  std::string rest;
  if (address.rfind("https://", 0) == 0) {
    rest = address.substr(8);
  } else if (address.rfind("http://", 0) == 0) {
    rest = address.substr(7);
  } else {
    return false;
  }
  if (rest.empty() || rest[0] == '/' || rest[0] == '-') return false;
  for (unsigned char c : address)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

bool SystemBrowser::Open(const std::string& address) {
  if (!IsWebAddress(address)) return false;
    // argv is passed as it is: no shell parses the address. "--" is not used because xdg-open
    // does not take it; the address cannot start with '-' (it starts with the scheme).
#ifdef __EMSCRIPTEN__
  return false;  // a page starts no programs: the browser front end installs its own Browser
#else
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  // The opener returns at once after handing the address to the browser; reap it so that no
  // zombie is left behind.
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
}

bool RecordingBrowser::Open(const std::string& address) {
  if (!IsWebAddress(address)) return false;
  opened_.push_back(address);
  return true;
}

}  // namespace kubrelo
