// kubrelo-services: the game's online leaderboard server and its verifiers.
#include <iostream>
#include <string>
#include <vector>

#include "services_server/services_cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = kubrelo::services::ParseServicesOptions(args, &error);
  // A bad command line prints the reason and the usage to stderr and exits with 2; otherwise the
  // result of RunServices is the exit status.
  if (!options) {
    std::cerr << "kubrelo-services: " << error << "\n" << kubrelo::services::ServicesUsage();
    return 2;
  }
  return kubrelo::services::RunServices(*options);
}
