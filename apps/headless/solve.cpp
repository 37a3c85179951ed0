// Prints what the search found, in the form of section "the headless command": the step count
// and the next step as scenario lines, or the dead ends with the lines that lead to them.
#include "apps/headless/solve.hpp"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <thread>

#include "platform/headless/headless.hpp"
#include "solver/search.hpp"

namespace gv::harness {

namespace {

void printLines(const std::vector<std::string>& lines, std::ostream& out) {
  for (const auto& l : lines) out << "  " << l << "\n";
}

}  // namespace

int runSolve(const Library& lib, const SolveArgs& args, std::ostream& out, std::ostream& err) {
  std::optional<Json> record;
  if (!args.store.empty() && !args.all) {
    headless::CapturedLog log;
    headless::FileStore store(args.store, log);
    Json rec = store.load("Adv-Gloamveil-Game_0" + std::to_string(args.level));
    for (const auto& line : log.lines) err << line << "\n";
    if (rec.isObject() && !rec.empty()) record = std::move(rec);
  }
  solver::Options opts;
  opts.all = args.all;
  // --all on a few cores (the machine is shared with builds and other tests);
  // GLOAMVEIL_SOLVE_THREADS sets the count.
  if (args.all) {
    const unsigned cores = std::thread::hardware_concurrency();
    opts.threads = static_cast<int>(std::clamp(cores, 1U, 4U));
    if (const char* t = std::getenv("GLOAMVEIL_SOLVE_THREADS")) {
      const int n = std::atoi(t);
      if (n >= 1 && n <= 64) opts.threads = n;
    }
  }
  if (std::getenv("GLOAMVEIL_SOLVE_PROGRESS"))
    opts.progress = [&err](const solver::Report& now) {
      err << "states " << now.states << ", moves " << now.movesTried << ", opens " << now.opens
          << ", taps " << now.taps << std::endl;
    };
  opts.every = 200;
  const solver::Report r = solver::solve(lib, args.level, record ? &*record : nullptr, opts);
  if (!r.error.empty()) {
    err << "gloamveil: solve " << args.level << ": " << r.error << "\n";
    return 2;
  }
  if (args.all) {
    for (const auto& d : r.shown) {
      out << "no way forward: " << d.why << ", after:\n";
      printLines(d.lines, out);
    }
    if (r.deadEnds > r.shown.size())
      out << "(" << r.deadEnds - r.shown.size() << " more dead ends not shown)\n";
    out << "states " << r.states << ", dead ends " << r.deadEnds << "\n";
    return r.deadEnds == 0 && r.goalReached ? 0 : 1;
  }
  if (r.goalReached) {
    out << "solvable in " << r.path.size() << " steps\n";
    if (!r.path.empty())
      for (const auto& l : r.path.front().lines) out << l << "\n";
    return 0;
  }
  out << "no way forward: the final page cannot be reached from "
      << (record ? "the saved game" : "a new game") << " (" << r.states << " states explored)\n";
  for (const auto& d : r.shown) {
    out << "  " << d.why << ", after:\n";
    printLines(d.lines, out);
  }
  return 1;
}

}  // namespace gv::harness
