// The command line of `kubrelo-services`:
//
//   kubrelo-services [--listen HOST:PORT] [--redis HOST:PORT] [--verifiers K] [options]
//   kubrelo-services verify [--redis HOST:PORT] [options]
//
// The first serves the API with K verifier threads beside it (2 by default, 0 for none); the
// second is a verifier alone, for machines that only verify. Both run until SIGINT or SIGTERM.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "services_server/api_handlers.h"
#include "services_server/redis_connection.h"
#include "services_server/replay_check.h"

namespace kubrelo::services {

struct ServicesOptions {
  bool verifyOnly = false;
  HostPort listen{"127.0.0.1", 8080};
  HostPort redis{"127.0.0.1", 6379};
  int verifiers = 2;
  int threads = 64;
  std::string gamePath;  // "" : the kubrelo beside this program
  std::string workDir;   // "" : $TMPDIR or /tmp
  int claimIdleMs = 60000;
  ReplayCheckLimits limits;
  RateLimits rates;
  std::vector<std::string> allowedOrigins;  // --allow-origin, cleaned
  bool help = false;
};

std::optional<ServicesOptions> ParseServicesOptions(const std::vector<std::string>& args,
                                                    std::string* error);
std::string ServicesUsage();
/// Runs the program; its exit status.
int RunServices(const ServicesOptions& options);

}  // namespace kubrelo::services
