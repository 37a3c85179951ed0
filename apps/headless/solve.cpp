// Prints what the search found, in the form of section "the headless command": the step count
// and the next step as scenario lines, or the dead ends with the lines that lead to them.
#include "apps/headless/solve.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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
    // Read only: the store is the player's (or a test's), and a search never changes it. A store
    // or a record that cannot be used is an error, never a new game in its place.
    const std::string fail = "gloamveil: solve " + std::to_string(args.level) + ": ";
    std::error_code ec;
    const auto kind = std::filesystem::status(args.store, ec).type();
    if (ec || kind != std::filesystem::file_type::directory) {
      err << fail << "expected a store folder " << args.store.string() << ", found "
          << (ec ? ec.message() : std::string("no folder")) << "\n";
      return 2;
    }
    const auto file = headless::FileStore::fileIn(
        args.store, "Adv-Gloamveil-Game_0" + std::to_string(args.level));
    if (std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
      auto text = headless::readRegularFile(file, kMaxRecordBytes);
      if (!text) {
        err << fail << "expected a readable record " << file.string() << ", found " << text.error()
            << "\n";
        return 2;
      }
      auto rec = parseRecordText(text.value());
      if (!rec) {
        err << fail << "the record " << file.string() << " cannot be used: " << rec.error() << "\n";
        return 2;
      }
      if (rec->isObject() && !rec->empty()) record = std::move(rec.value());
    }
  }
  solver::Options opts;
  opts.all = args.all;
  opts.settings = args.settings;
  // --all on every core the machine has; GLOAMVEIL_SOLVE_THREADS sets the count (a machine
  // shared with builds and other tests may want fewer).
  if (args.all) {
    opts.threads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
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
