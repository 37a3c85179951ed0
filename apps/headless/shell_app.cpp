// The shell as the harness's app: creation, start-up and the read-only views the checks use.
#include "apps/headless/shell_app.hpp"

#include "levels/level_tables.hpp"

#include "levels/levels.hpp"
#include "shell/main_class.hpp"
#include "solver/hint_finder.hpp"

namespace gv::harness {

namespace {

// Adapts one MainClass to the harness: it owns the shell and answers the probe's queries by
// forwarding them, so destroying it on restart ends that run's shell before the factory builds the
// next.
class ShellApp : public App {
 public:
  // The hint setting is read once, here: when off, the levels get an empty HintFinder, and a later
  // change swaps the finder only at the next restart.
  ShellApp(headless::Device& d, const Settings& settings)
      : shell_(std::make_unique<MainClass>(
            d.platform(), settings,
            levelFactory(settings.hint_next_step ? solver::hintFinder(d.stage.library())
                                                 : HintFinder{}),
            levelCount())) {
    // Session::startApp looks for the stage root as soon as the factory returns, so start-up has
    // to happen within construction.
    d.stage.step([this] { shell_->start(); });
  }
  bool hasShell() const override { return true; }
  std::optional<std::string> field(std::string_view name) const override {
    return shell_->field(name);
  }
  LevelController* liveLevel() const override { return shell_->liveLevel(); }

 private:
  std::unique_ptr<MainClass> shell_;
};

}  // namespace

AppFactory shellApp() {
  return [](headless::Device& d, const Settings& settings) -> std::unique_ptr<App> {
    return std::make_unique<ShellApp>(d, settings);
  };
}

// Shell and levels add to the same ArtNeeds, so the result covers both.
ArtNeeds gameArtNeeds() {
  ArtNeeds needs;
  declareShellArt(needs);
  declareLevelArt(needs);
  return needs;
}

}  // namespace gv::harness
