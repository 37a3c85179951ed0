// Answers to moves that change nothing, and the marks of the hint's next step. Both only watch
// and draw: a move is judged by comparing the level's state when the finger went down with the
// state after every handler of the tap has run, so the logic never sees them.
// Map: the state key, the judging of a tap, the answer line, the next step.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "engine/level_engine.hpp"

namespace gv {

namespace {

// How long an answer stays on screen, and how often a repeating check looks (a repeating timer,
// so that `settle` in a scenario and the solver's settling never wait for an answer to go).
constexpr double kAnswerMs = 2200;
constexpr double kAnswerCheckMs = 200;
// The band holds two short lines: a longer answer breaks at the space nearest its middle.
constexpr std::size_t kAnswerLineChars = 42;
// How soon a finder that answered "later" is asked again: about a frame of the page, so that a
// search spread over frames goes on at each (the finder decides how much it does an ask).
constexpr double kHintAgainMs = 15;

// The number of a name that is a prefix and digits ("Clip3", "m12"), else nothing.
std::optional<int> numberAfter(std::string_view n, std::string_view prefix) {
  if (n.size() <= prefix.size() || !n.starts_with(prefix) ||
      !std::all_of(n.begin() + static_cast<std::ptrdiff_t>(prefix.size()), n.end(),
                   [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::atoi(std::string(n.substr(prefix.size())).c_str());
}
std::optional<int> roomNumber(std::string_view n) {
  return numberAfter(n, "Clip");
}
std::optional<int> spotNumber(std::string_view n) {
  return numberAfter(n, "m");
}
bool isRoom(std::string_view n) {
  return roomNumber(n).has_value();
}
bool isSpot(std::string_view n) {
  return spotNumber(n).has_value();
}

std::string lowerFirst(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
  return s;
}

// A Clip's state as far as a move can change it: stopped Clips by frame, playing ones as
// playing (decoration loops on by themselves), with visibility and place.
void viewKey(const Clip& c, std::string& out) {
  out += c.name();
  out += c.visible() ? ':' : '-';
  out += c.playing() ? std::string("p") : std::to_string(c.currentFrame());
  out +=
      '@' + std::to_string(static_cast<int>(c.x())) + ',' + std::to_string(static_cast<int>(c.y()));
  // A glow is a change the player sees (a picked tile, a pressed key).
  out += std::string(c.filters().size(), '*');
  out += '[';
  for (const ClipPtr& k : c.children()) viewKey(*k, out);
  out += ']';
}

}  // namespace

// What a move can change beside the record: the selection, the target, tweens and timers, the
// level's page and what the room and the window show.
std::string LevelEngine::moveKey() {
  std::string key =
      "sel" + std::to_string(selected().value_or(0)) + "|hit" + std::to_string(HIT_ID);
  key += "|tw" + std::to_string(platform().scheduler.tweenCount());
  key += platform().scheduler.oneShotPending() ? "|t" : "|-";
  if (GAME_LEVEL) {
    key += "|f" + std::to_string(GAME_LEVEL->currentFrame());
    if (ClipPtr room = roomClip(st_.CFRAME)) viewKey(*room, key);
    if (ClipPtr w = child("InWind")) viewKey(*w, key);
  }
  return key;
}

// The record apart from the score and the countdown, which run on by themselves. The record is
// made from the level state alone, so an unchanged state is an unchanged record; only a state
// that changed where it may not show in the record is put through the record itself.
bool LevelEngine::sameRecordAsAtPress() {
  pressState_.Score = st_.Score;
  pressState_.TIMECNT = st_.TIMECNT;
  if (pressState_ == st_) return true;
  auto moving = [](Json rec) {
    rec.erase("Score");
    rec.erase("TIMECNT");
    return rec.dump();
  };
  const std::string now = moving(recordJson());
  std::swap(st_, pressState_);
  const std::string then = moving(recordJson());
  std::swap(st_, pressState_);
  return now == then;
}

void LevelEngine::wireAnswers() {
  if (!GAME_LEVEL) return;
  // On the level Clip itself: every tap in the level passes it after its own handlers ran.
  GAME_LEVEL->off(EventType::Press, life_, "answerPress");
  GAME_LEVEL->off(EventType::Click, life_, "answerClick");
  GAME_LEVEL->on(EventType::Press, life_, "answerPress", [this](const Event& e) {
    // The step the marks showed counts as taken once its last mark is pressed.
    // A detour the engine marked itself (out of the window or the close-up) is not the finder's
    // step: the finder shows that step again once it can be reached.
    const std::string& last = hintThen_.empty() ? hintPath_ : hintThen_;
    if (!last.empty() && !hintDetour_ && e.target)
      for (const Clip* c = e.target; c; c = c->parent())
        if (c->path() == last) hintTaken_ = true;
    hideAnswer();
    hideNextStep();
    stopTimer(hintAgain_);  // the player moved on: a step still searched for is no longer asked
    pressKey_ = moveKey();
    pressState_ = st_;
  });
  GAME_LEVEL->on(EventType::Click, life_, "answerClick", [this](const Event& e) {
    if (!e.target || pressKey_.empty() || !shell_.started() || shell_.levelEnded()) return;
    if (moveKey() != pressKey_ || !sameRecordAsAtPress()) return;
    const std::string line = answerTo(*e.target);
    if (!line.empty()) showAnswer(line);
  });
}

std::string LevelEngine::itemName(int item) const {
  ClipPtr c = cell(item);
  if (c)
    for (const TextField& t : c->symbol().texts)
      if (!t.text.empty()) return lowerFirst(t.text);
  return "item";
}

std::string LevelEngine::spotTitle(const Clip& spot) {
  // The close-up's title; the spot's frames may not have made it yet, so it is read from the art.
  for (const ChildSpan& c : spot.symbol().children) {
    if (c.name != "title") continue;
    if (const Symbol* t = platform().stage.library().find(c.symbol))
      for (const TextField& f : t->texts)
        if (!f.text.empty()) return "the " + lowerFirst(f.text);
  }
  return {};
}

std::optional<int> LevelEngine::shownSelection() const {
  // A used-up item's parked cell keeps the frame it showed, so `selected()` can still name an
  // item the player no longer has; the answer speaks only of a held cell that is drawn.
  const std::optional<int> item = selected();
  if (!item) return item;
  ClipPtr c = cell(*item);
  const bool held =
      std::find(st_.GAME_Arr.begin(), st_.GAME_Arr.end(), *item) != st_.GAME_Arr.end();
  if (!held || !c || !c->visible()) return std::nullopt;
  return item;
}

const AnswerLine* LevelEngine::levelAnswer(int room, int spot, const Clip* content,
                                           std::string_view part, std::optional<int> item) const {
  const std::string label = content ? content->currentLabel() : std::string();
  for (const AnswerLine& a : cfg_->answers) {
    if (a.room != room || a.spot != spot || a.part != part) continue;
    if (!a.label.empty() && a.label != label) continue;
    const bool itemFits = a.item == AnswerLine::kAnyOrNone ||
                          (a.item == AnswerLine::kNoItem && !item) ||
                          (a.item == AnswerLine::kAnyItem && item) || (item && a.item == *item);
    if (itemFits) return &a;
  }
  return nullptr;
}

std::string LevelEngine::voiced(const AnswerLine& a, std::optional<int> item) const {
  std::string line = a.line;
  if (auto at = line.find("{item}"); at != std::string::npos && item)
    line.replace(at, 6, itemName(*item));
  return line;
}

bool LevelEngine::completionHolds(int roomNo, int spot) const {
  const auto ri = static_cast<std::size_t>(roomNo - 1);
  const auto si = static_cast<std::size_t>(spot - 1);
  return roomNo >= 1 && spot >= 1 && ri < cfg_->completeWhen.size() &&
         si < cfg_->completeWhen[ri].size() && holds(cfg_->completeWhen[ri][si]);
}

bool LevelEngine::contentWants(int room, int spot, const Clip& content, int item) const {
  const int state = numberAfter(content.currentLabel(), "a").value_or(0);
  for (const SpotScript& s : cfg_->spotTable) {
    if (s.room != room || s.spot != spot) continue;
    if (state < 1 || state > static_cast<int>(s.content.size())) return false;
    const Arm& arm = s.content[static_cast<std::size_t>(state - 1)].arm;
    return isTarget(arm) && targetItem(arm) == item;
  }
  return false;
}

// What the tap met, from the Clip it landed on up to the level Clip.
std::string LevelEngine::answerTo(const Clip& target) {
  const Clip* hitMc = nullptr;
  const Clip* spot = nullptr;
  const Clip* room = nullptr;
  const Clip* content = nullptr;  // m<k>_1 of the open spot, or in_<w> of the window
  const Clip* part = nullptr;     // the child of the content (or of the room) on the way up
  int window = 0;
  bool inWindow = false;
  const Clip* below = nullptr;
  for (const Clip* c = &target; c && c != GAME_LEVEL.get(); below = c, c = c->parent()) {
    const std::string& n = c->name();
    const Clip* p = c->parent();
    if (n == "hitMc" && !hitMc) hitMc = c;
    if (n == "InWind") inWindow = true;
    if (!content && p && p->name() == "InWind" && n.starts_with("in_")) {
      content = c;
      part = below;
      window = numberAfter(n, "in_").value_or(0);
    }
    if (!content && p && isSpot(p->name()) && n == p->name() + "_1") {
      content = c;
      part = below;
    }
    if (isRoom(n)) {
      room = c;
      if (!content) part = below;
    }
    if (!spot && p && isRoom(p->name()) && isSpot(n)) spot = c;
  }
  if (!room && !inWindow) return {};  // the HUD, the panel, the arrows: not moves on the level
  const std::optional<int> item = shownSelection();
  const bool closeUp = st_.GME_TOPCOUNT > 0;
  const int roomNo = room ? roomNumber(room->name()).value_or(0) : 0;
  const int spotNo = spot ? spotNumber(spot->name()).value_or(0) : 0;
  std::string where = spot ? spotTitle(*spot) : std::string();
  if (inWindow) {
    const auto w = static_cast<std::size_t>(window - 1);
    where = window >= 1 && w < st_.GME_IN_WIN_ARR.size() ? "the " + itemName(st_.GME_IN_WIN_ARR[w])
                                                         : std::string("what the window shows");
  }
  // The level's own line for what was tapped, where it has one.
  const int lineRoom = inWindow ? 0 : roomNo;
  const int lineSpot = inWindow ? window : spotNo;
  std::string partName = hitMc ? std::string("hitMc") : part ? part->name() : std::string();
  if (!hitMc && content && &target == content) partName = "drawing";
  if (!partName.empty())
    if (const AnswerLine* a = levelAnswer(lineRoom, lineSpot, content, partName, item))
      return voiced(*a, item);
  // A spot of the room view that is locked: complete until its lock opens, with all it holds
  // still to give. The level's line for the lock, if it has one, with an item or without.
  const bool spotComplete = !closeUp && !inWindow && spot && spot->props.num > 0 &&
                            complete(st_.CFRAME, spot->props.num).value_or(0) != 0;
  const bool spotGaveAll = spotComplete && completionHolds(st_.CFRAME, spot->props.num);
  if (spotComplete && !spotGaveAll)
    if (const AnswerLine* a = levelAnswer(roomNo, spotNo, nullptr, "locked", item))
      return voiced(*a, item);
  if (hitMc) {
    if (item)
      return "Not the " + itemName(*item) + ": " + (where.empty() ? "this" : where) +
             " needs something else.";
    return (where.empty() ? std::string("This") : "Here, " + where) +
           " needs something: choose an item first.";
  }
  if (item) {
    if (!closeUp && !inWindow) return "Look closer first.";
    // A near miss: the item is the one this close-up waits for, on its target.
    ClipPtr open = !inWindow && spot ? spot->child(spot->name() + "_1") : nullptr;
    if (open && open->visible() && contentWants(roomNo, spotNo, *open, *item))
      return "Not there, but the " + itemName(*item) + " is wanted somewhere here.";
    return "No use for the " + itemName(*item) + " here.";
  }
  // A spot of the room view that has given all it has (a locked one without its line says
  // nothing: it has all still to give).
  if (spotGaveAll)
    return "Nothing more to find" + (where.empty() ? std::string() : " at " + where) + ".";
  return {};
}

void LevelEngine::answerRefusal(std::string_view what, const Clip& content) {
  const Clip* spot = content.parent();
  const Clip* room = spot ? spot->parent() : nullptr;
  const int roomNo = room ? roomNumber(room->name()).value_or(0) : 0;
  const int spotNo = spot ? spotNumber(spot->name()).value_or(0) : 0;
  if (const AnswerLine* a = levelAnswer(roomNo, spotNo, &content, what, shownSelection())) {
    showAnswer(voiced(*a, shownSelection()));
    return;
  }
  if (what == "swap") showAnswer("Only neighbouring tiles swap.");
  if (what == "slide") showAnswer("Only a piece beside the gap can slide into it.");
  if (what == "sequence") showAnswer("Nothing happens. Step back and try again.");
  if (what == "clue") showAnswer("The lock won't give yet: its clue is still to be found.");
}

bool LevelEngine::rightBeforeClue(const std::vector<int>& flags, const Clip& content) {
  const std::string& rule = settings().unfound_clue;
  if (rule == "accept") {
    // The clue counts as found with the answer: what shows it follows the flags (looks and
    // skips), and nothing later waits for a flag that would never come.
    for (const int f : flags) setHit(f);
    return true;
  }
  if (rule == "name")
    for (const int f : flags)
      if (hit(f) == 0)
        if (std::string where = clueName(f); !where.empty()) {
          showAnswer("Study " + where + " first.");
          return false;
        }
  answerRefusal("clue", content);
  return false;
}

namespace {

bool setsFlag(const ContentScript& script, int flag) {
  return std::any_of(script.begin(), script.end(), [&](const ContentState& s) {
    if (s.setFlag == flag) return true;
    if (const auto* c = std::get_if<ClickArm>(&s.arm)) return c->flag == flag;
    if (const auto* t = std::get_if<PerTargetArm>(&s.arm))
      return t->flag == flag || t->flag2 == flag;
    return false;
  });
}

// The span of a child by name in a symbol, or null.
const ChildSpan* spanOf(const Symbol& sym, std::string_view name) {
  for (const ChildSpan& c : sym.children)
    if (c.name == name) return &c;
  return nullptr;
}

}  // namespace

std::string LevelEngine::clueName(int flag) {
  const Library& lib = platform().stage.library();
  auto titleOf = [&](int room, int spot) -> std::string {
    const ChildSpan* r =
        GAME_LEVEL ? spanOf(GAME_LEVEL->symbol(), "Clip" + std::to_string(room)) : nullptr;
    const Symbol* rs = r ? lib.find(r->symbol) : nullptr;
    const ChildSpan* k = rs ? spanOf(*rs, "m" + std::to_string(spot)) : nullptr;
    const Symbol* ks = k ? lib.find(k->symbol) : nullptr;
    const ChildSpan* t = ks ? spanOf(*ks, "title") : nullptr;
    const Symbol* ts = t ? lib.find(t->symbol) : nullptr;
    if (ts)
      for (const TextField& f : ts->texts)
        if (!f.text.empty()) return "the " + lowerFirst(f.text);
    return {};
  };
  for (const SpotScript& s : cfg_->spotTable)
    if (setsFlag(s.content, flag)) return titleOf(s.room, s.spot);
  for (std::size_t w = 0; w < cfg_->windows.size() && w < cfg_->inWin.size(); ++w)
    if (setsFlag(cfg_->windows[w], flag)) return "the " + itemName(cfg_->inWin[w]);
  return {};
}

void LevelEngine::showAnswer(const std::string& line) {
  ClipPtr a = child("answer");
  if (!a) return;
  // The art's place in every view (the HUD bar's free middle, where it covers no caption, no
  // arrow and nothing of the room), on two lines when it is long.
  std::string shown = line;
  if (shown.size() > kAnswerLineChars) {
    std::size_t best = std::string::npos;
    for (std::size_t i = 0; i < shown.size(); ++i)
      if (shown[i] == ' ' && (best == std::string::npos ||
                              std::abs(static_cast<double>(i) - shown.size() / 2.0) <
                                  std::abs(static_cast<double>(best) - shown.size() / 2.0)))
        best = i;
    if (best != std::string::npos) shown[best] = '\n';
  }
  setText(childOf(a, "txt"), shown);
  a->setVisible(true);
  playSound1("answer");
  answerUntil_ = platform().scheduler.nowMs() + kAnswerMs;
  if (!answerTimer_)
    answerTimer_ = platform().scheduler.setInterval(kAnswerCheckMs, life_, "answerFade", [this] {
      if (platform().scheduler.nowMs() >= answerUntil_) hideAnswer();
    });
}

void LevelEngine::hideAnswer() {
  stopTimer(answerTimer_);
  if (ClipPtr a = child("answer")) a->setVisible(false);
}

std::string LevelEngine::answerShown() const {
  ClipPtr a = child("answer");
  if (!a || !a->visible()) return {};
  ClipPtr t = childOf(a, "txt");
  std::string line = t && t->text ? *t->text : std::string();
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line;
}

void declareAnswerArt(ArtNeeds& needs, const LevelConfig& cfg, const std::string& levelPath,
                      const std::string& by) {
  // Each line names what it answers: the content's label and the tapped part must be drawn.
  for (const AnswerLine& a : cfg.answers) {
    const std::string r = std::to_string(a.room), k = std::to_string(a.spot);
    std::string content;
    if (a.room == 0)
      content = levelPath + "/a1:InWind/a" + k + ":in_" + k;
    else if (a.spot == 0)
      content = levelPath + "/a" + r + ":Clip" + r;
    else
      content = levelPath + "/a" + r + ":Clip" + r + "/m" + k + "/a2:m" + k + "_1";
    if (!a.label.empty()) needs.add({content, {a.label}, 0, by});
    if (a.part == "locked") {
      needs.add({levelPath + "/a" + r + ":Clip" + r + "/m" + k, {}, 0, by});
      continue;
    }
    if (a.part == "drawing" || a.part == "swap" || a.part == "slide" || a.part == "sequence" ||
        a.part == "clue")
      continue;
    needs.add(
        {content + "/" + (a.label.empty() ? std::string() : a.label + ":") + a.part, {}, 0, by});
  }
}

// --- the next step ----------------------------------------------------------------------------

void LevelEngine::markClip(const char* mark, const Clip* target) {
  ClipPtr m = child(mark);
  if (!m) return;
  if (!target) {
    m->setVisible(false);
    return;
  }
  const Rect r = target->stageBounds();
  if (r.empty()) {
    m->setVisible(false);
    return;
  }
  // The marks are drawn round a unit box of 100: fit them a little outside the Clip.
  const Matrix parent = GAME_LEVEL->globalMatrix().inverse();
  const Point c = parent.apply(r.centre());
  m->setPosition(c.x, c.y);
  m->setScaleX((r.w + 16) / 100);
  m->setScaleY((r.h + 16) / 100);
  m->setVisible(true);
}

void LevelEngine::showNextStep() {
  hideNextStep();
  stopTimer(hintAgain_);
  if (!nextStep_) return;
  // Read by the finder during the call: whether the last step shown was taken since.
  std::optional<HintStep> step = nextStep_(*this);
  if (step && step->later) {
    showAnswer("Looking for the next step...");
    askNextStepAgain();
    return;
  }
  markNextStep(std::move(step));
}

void LevelEngine::askNextStepAgain() {
  hintAgain_ = platform().scheduler.setTimeout(kHintAgainMs, life_, "hintAgain", [this] {
    hintAgain_ = 0;
    std::optional<HintStep> step = nextStep_(*this);
    if (step && step->later) {
      // The line that says it was heard stays while the search goes on.
      answerUntil_ = platform().scheduler.nowMs() + kAnswerMs;
      askNextStepAgain();
      return;
    }
    markNextStep(std::move(step));
  });
}

void LevelEngine::markNextStep(std::optional<HintStep> step) {
  Stage& stage = platform().stage;
  ClipPtr tapped = step && !step->path.empty() ? stage.resolve(step->path) : nullptr;
  if (!step || (!tapped && step->item == 0)) {
    showAnswer("No hint right now: look around a little.");
    return;
  }
  // A step in the room view while the window or a close-up covers it (the search plans from the
  // rooms): close the window or step back first, whichever a tap can reach. A Clip is reachable
  // when a tap at its centre lands on it or inside it.
  auto reachable = [&](const ClipPtr& c) {
    if (!c) return false;
    const Rect r = c->stageBounds();
    if (r.empty()) return false;
    for (const Clip* h = stage.hitTest(r.centre()); h; h = h->parent())
      if (h == c.get()) return true;
    return false;
  };
  const bool cellAlone = step->item != 0 && step->path.empty();
  bool detour = false;
  if (!cellAlone && !reachable(tapped))
    for (const char* back : {"CloseBtn", "DownBtn"})
      if (ClipPtr b = child(back); reachable(b)) {
        tapped = b;
        step->item = 0;
        detour = true;
        break;
      }
  ClipPtr first = step->item ? cell(step->item) : tapped;
  markClip("hintMark", first.get());
  if (step->item) markClip("hintMark2", tapped.get());
  hintPath_ = first ? first->path() : std::string();
  hintThen_ = step->item && tapped ? tapped->path() : std::string();
  hintTaken_ = false;
  hintDetour_ = detour;
  const std::string what =
      cellAlone    ? "Next: tap the " + itemName(step->item) + " in your items."
      : step->item ? "Next: select the " + itemName(step->item) + " and use it where marked."
                   : std::string("Next: tap where marked.");
  showAnswer(what);
}

void LevelEngine::hideNextStep() {
  hintPath_.clear();
  hintThen_.clear();
  for (const char* m : {"hintMark", "hintMark2"})
    if (ClipPtr c = child(m)) c->setVisible(false);
}

std::string LevelEngine::hintShown(bool then) const {
  ClipPtr m = child("hintMark");
  if (!m || !m->visible()) return {};
  return then ? hintThen_ : hintPath_;
}

}  // namespace gv
