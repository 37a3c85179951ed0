// The `gloamveil` command line: script, walkthrough, check-art, solve and soak.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace gv::harness {

// args without the program name. Exit codes: 0 all passed / art ok, 1 a failure, 2 the art
// fails its check (script and walkthrough refuse to start), 64 a usage error.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace gv::harness
