// The simulated ad service answers as scripted, later, and never to a destroyed advert.
#include <gtest/gtest.h>

#include "tests/runtime_fixture.hpp"

namespace gv::test {
namespace {

using Avail = headless::SimulatedAds::Availability;

// The three expected numbers are running totals, because `n` is not reset between steps. A Late
// service holds back both calls and then gives a single notice for them on release: 0, 0, 1. For
// Ready the release adds nothing: 1, 2, 2.
TEST(SimulatedAds, InitialisedNoticePerRunAndLateOnlyWhenReleased) {
  struct Case {
    Avail availability;
    int afterFirst, afterSecond, afterRelease;
  };
  const Case cases[] = {{Avail::Ready, 1, 2, 2},
                        {Avail::Late, 0, 0, 1},
                        {Avail::Absent, 0, 0, 0},
                        {Avail::Unsupported, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.availability));
    // A new device for each case keeps a held-back initialisation from leaking into the next one.
    RuntimeDevice rd;
    auto& ads = rd.dev->ads;
    ads.availability = c.availability;
    Lifetime life = makeLifetime();
    int n = 0;
    ads.initialised.subscribe(life, [&] { ++n; });
    ads.initialise();
    rd.clock().advanceBy(100);
    EXPECT_EQ(n, c.afterFirst);
    ads.initialise();  // a new run of the app on the same device
    rd.clock().advanceBy(100);
    EXPECT_EQ(n, c.afterSecond);
    ads.completeLateInit();
    rd.clock().advanceBy(100);
    EXPECT_EQ(n, c.afterRelease);
  }
}

// One advert object goes through three loads: filled, refused, then destroyed while waiting. The
// order matters, as the later checks build on what `heard` already contains.
TEST(SimulatedAds, LoadAnswersLaterWithFillOrNoFillAndNotAfterDestroy) {
  RuntimeDevice rd;
  auto& ads = rd.dev->ads;
  Lifetime life = makeLifetime();
  std::vector<std::string> heard;
  auto inter = ads.createInterstitial();
  inter->loaded.subscribe(life, [&] { heard.push_back("loaded"); });
  inter->error.subscribe(life, [&](int code) { heard.push_back("error " + std::to_string(code)); });
  inter->load();
  EXPECT_TRUE(heard.empty());  // never from inside the call
  rd.clock().advanceBy(headless::SimulatedAds::kLoadMs);
  EXPECT_EQ(heard, (std::vector<std::string>{"loaded"}));
  EXPECT_TRUE(inter->isLoaded());
  // The fill setting is changed after the advert was created and still decides its next load.
  ads.setFill(headless::SimulatedAds::Kind::Interstitial, false);
  inter->load();
  rd.clock().advanceBy(headless::SimulatedAds::kLoadMs);
  EXPECT_EQ(heard.back(), "error 3");
  inter->load();
  // Destroyed before the clock moves, so the answer is still pending. The size of 2 is the earlier
  // "loaded" and "error 3", with nothing added by this third load.
  inter->destroy();
  rd.clock().advanceBy(1000);
  EXPECT_EQ(heard.size(), 2u);
}

// show() is called before the load has finished and is not repeated, so the banner must remember
// the request and appear once loaded.
TEST(SimulatedAds, BannerShownOnlyWhenLoadedShownAndNotDestroyed) {
  RuntimeDevice rd;
  auto& ads = rd.dev->ads;
  auto banner = ads.createBanner();
  banner->load();
  banner->show();
  EXPECT_FALSE(ads.bannerShown());
  rd.clock().advanceBy(headless::SimulatedAds::kLoadMs);
  EXPECT_TRUE(ads.bannerShown());
  banner->destroy();
  EXPECT_FALSE(ads.bannerShown());
  // Repeats the same calls on a second banner with fill turned off, so the missing fill is what
  // keeps it hidden, not a missing show().
  ads.setFill(headless::SimulatedAds::Kind::Banner, false);
  auto empty = ads.createBanner();
  empty->load();
  empty->show();
  rd.clock().advanceBy(headless::SimulatedAds::kLoadMs);
  EXPECT_FALSE(ads.bannerShown());
}

}  // namespace
}  // namespace gv::test
