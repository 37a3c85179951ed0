// Callback: what it holds is called, moved without copying and destroyed exactly once, in place or
// on the heap; and the holders of callbacks keep one alive while it runs, even when it unwires
// itself (run these under the sanitizer build to see a use after free).
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "platform/callback.hpp"
#include "platform/services.hpp"
#include "tests/runtime_fixture.hpp"

namespace gv::test {
namespace {

// Counts its own destruction, once for the one live copy however often it was moved.
struct Tally {
  int* destroyed;
  bool live = true;
  explicit Tally(int* d) : destroyed(d) {}
  Tally(Tally&& o) noexcept : destroyed(o.destroyed), live(std::exchange(o.live, false)) {}
  Tally& operator=(Tally&&) = delete;
  Tally(const Tally&) = delete;
  ~Tally() {
    if (live) ++*destroyed;
  }
};

// A callable of each kind the type stores differently, all answering 42 plus the argument.
struct Shape {
  const char* what;
  Callback<int(int)> (*make)(int* destroyed);
  bool destroys;  // whether the capture counts its destruction
};

const Shape kShapes[] = {
    {"a pointer (in place)",
     [](int*) -> Callback<int(int)> {
       static const int base = 42;
       return [p = &base](int x) { return *p + x; };
     },
     false},
    {"a large capture (heap, nothing to destroy)",
     [](int*) -> Callback<int(int)> {
       std::array<int, 16> a{};
       a[15] = 42;
       return [a](int x) { return a[15] + x; };
     },
     false},
    {"a capture with a destructor (heap)",
     [](int* destroyed) -> Callback<int(int)> {
       return [t = Tally(destroyed), s = std::string(40, '*')](int x) {
         return static_cast<int>(s.size()) + 2 + x + (t.live ? 0 : 1000);
       };
     },
     true},
};

TEST(CallbackTest, EachKindIsCalledMovedAndDestroyedOnce) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.what);
    int destroyed = 0;
    {
      Callback<int(int)> a = shape.make(&destroyed);
      ASSERT_TRUE(a);
      EXPECT_EQ(a(1), 43);
      Callback<int(int)> b = std::move(a);
      EXPECT_FALSE(a);  // NOLINT(bugprone-use-after-move): a moved-from Callback is empty
      EXPECT_EQ(b(2), 44);
      Callback<int(int)> c;
      c = std::move(b);
      EXPECT_FALSE(b);  // NOLINT(bugprone-use-after-move)
      EXPECT_EQ(c(3), 45);
      EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, shape.destroys ? 1 : 0);
  }
}

TEST(CallbackTest, ReplacingOrClearingDestroysWhatItHeldOnce) {
  int first = 0, second = 0;
  Callback<void()> f = [t = Tally(&first)] {};
  f = [t = Tally(&second)] {};
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  Callback<void()>& same = f;
  f = std::move(same);  // onto itself: keeps what it holds
  EXPECT_TRUE(f);
  EXPECT_EQ(second, 0);
  f = nullptr;
  EXPECT_FALSE(f);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST(CallbackTest, ThroughAConstReferenceItsStateCarriesFromCallToCall) {
  const Callback<int()> next = [n = 0]() mutable { return ++n; };
  const Callback<int()>& ref = next;
  EXPECT_EQ(ref(), 1);
  EXPECT_EQ(ref(), 2);
  EXPECT_EQ(next(), 3);
}

int twice(int x) {
  return 2 * x;
}

TEST(CallbackTest, ANullFunctionPointerIsEmptyAndAFunctionIsCalled) {
  int (*none)(int) = nullptr;
  const Callback<int(int)> empty = none;
  EXPECT_FALSE(empty);
  const Callback<int(int)> byPointer = &twice;
  const Callback<int(int)> byName = twice;
  EXPECT_EQ(byPointer(4), 8);
  EXPECT_EQ(byName(5), 10);
  EXPECT_FALSE(Callback<void()>{});
  EXPECT_FALSE(Callback<void()>{nullptr});
}

TEST(CallbackTest, ArgumentsAndResultsPassWithoutCopies) {
  const Callback<std::unique_ptr<int>(std::unique_ptr<int>, const std::string&)> f =
      [](std::unique_ptr<int> p, const std::string& s) {
        *p += static_cast<int>(s.size());
        return p;
      };
  const std::unique_ptr<int> out = f(std::make_unique<int>(40), "ab");
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, 42);
}

// The holders: each callback below lets go of itself while running and then reads its capture,
// which must still be there.
const std::string kWord(64, 'w');

TEST(CallbackHolders, AHandlerThatUnwiresItselfFinishesItsRun) {
  RuntimeDevice rd;
  const ClipPtr root = rd.start();
  const Lifetime life = makeLifetime();
  std::string seen;
  root->on(EventType::Click, life, "self", [&, word = kWord](const Event&) {
    root->off(EventType::Click, life, "self");
    seen = word;
  });
  root->dispatch(Event{});
  EXPECT_EQ(seen, kWord);
  EXPECT_FALSE(root->hasListener(EventType::Click, "self"));
}

TEST(CallbackHolders, AFrameActionThatRebindsItsFrameFinishesItsRun) {
  RuntimeDevice rd;
  const ClipPtr root = rd.start();
  const Lifetime life = makeLifetime();
  std::string seen;
  const int frame = root->currentFrame();
  root->setFrameAction(frame, life, "self", [&, word = kWord] {
    root->setFrameAction(frame, life, "next", [&] { seen = "next"; });
    seen = word;
  });
  EXPECT_TRUE(root->runCurrentAction());
  EXPECT_EQ(seen, kWord);
  EXPECT_TRUE(root->runCurrentAction());
  EXPECT_EQ(seen, "next");
}

TEST(CallbackHolders, AnIntervalThatClearsItselfFinishesItsRun) {
  RuntimeDevice rd;
  rd.start();
  const Lifetime life = makeLifetime();
  std::string seen;
  Scheduler::TimerId id = 0;
  id = rd.clock().setInterval(100, life, "self", [&, word = kWord] {
    rd.clock().clearTimer(id);
    seen += word;
  });
  rd.clock().advanceBy(350);
  EXPECT_EQ(seen, kWord);
  EXPECT_FALSE(rd.clock().timerActive(id));
}

TEST(CallbackHolders, ASubscriberThatUnsubscribesFinishesItsRun) {
  Notice<int> notice;
  const Lifetime life = makeLifetime();
  std::string seen;
  notice.subscribe(life, [&, word = kWord](int n) {
    notice.unsubscribe(life);
    seen = word + std::to_string(n);
  });
  notice.emit(7);
  notice.emit(8);
  EXPECT_EQ(seen, kWord + "7");
  EXPECT_TRUE(notice.empty());
}

}  // namespace
}  // namespace gv::test
