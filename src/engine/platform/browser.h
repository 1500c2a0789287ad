// Opening a document address in the system's browser. The desktop hands the address to the
// system's opener (xdg-open) as a single argument, with no shell in between, and only for web
// addresses: an address from a settings file can never run a command or open a local file.
// Headless runs and tests record the addresses instead.
#pragma once

#include <string>
#include <vector>

namespace kubrelo {

class Browser {
 public:
  virtual ~Browser() = default;
  /// Opens the address; false when it is not an http(s) address or the opener cannot start.
  virtual bool Open(const std::string& address) = 0;
};

/// True for an http:// or https:// address with a host and no control characters or spaces.
bool IsWebAddress(const std::string& address);

class SystemBrowser final : public Browser {
 public:
  bool Open(const std::string& address) override;
};

class RecordingBrowser final : public Browser {
 public:
  bool Open(const std::string& address) override;
  /// Every web address asked for, in order.
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  std::vector<std::string> opened_;
};

}  // namespace kubrelo
