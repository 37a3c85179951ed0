// gloamveil: the headless command (see cli.hpp).
#include <iostream>
#include <string>
#include <vector>

#include "apps/headless/cli.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return gv::harness::runCommandLine(args, std::cout, std::cerr);
}
