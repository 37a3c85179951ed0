// The level files both ways: one codec per table type (a struct's fields by name, omitted while
// they hold their default), the template words compiled into hooks, and the folder's reading.
#include "engine/level_data.hpp"

#include <algorithm>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>
#include <type_traits>

#include "engine/level_engine.hpp"
#include "platform/art_names.hpp"
#include "puzzles/click_sequence.hpp"
#include "puzzles/dial_lock.hpp"
#include "puzzles/tile_swap.hpp"
#include "puzzles/wheels.hpp"

namespace gv {

// Turns a level folder's five JSON files into one LevelData and back, then makes that data
// playable. Reading parses each text and hands it to the Codec of its table type, which recurses
// through fields and lists; problems gather in a shared fault list, each with its path, so one
// pass reports as many as it can. Writing runs the same codecs the other way and lays the result
// out for people. Once the data is read, registerLevelData fills the config's scripts, hooks and
// room lists, and run carries out the template words during play.
std::string LevelFault::text() const {
  return file + (path.empty() ? "" : " at " + path) + ": expected " + expected;
}

namespace {

// Where faults go while one file is read.
struct Reader {
  std::string file;
  std::vector<LevelFault>* faults = nullptr;
  void fault(const std::string& path, std::string expected) const {
    // The list belongs to the caller and must be set before the first fault. Nothing is thrown, so
    // a codec that reports a fault returns and its caller goes on with the next entry.
    faults->push_back({file, path, std::move(expected)});
  }
};

// Builds the path shown in a fault step by step from the root, which is the empty path, so the
// first key gets no leading dot: "spots", then "spots[2]", then "spots[2].room".
std::string at(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}
// Counts from 0. In a file whose root is a list, such as answers.json, the path starts with the
// index: "[3].line".
std::string at(const std::string& path, std::size_t i) {
  return path + "[" + std::to_string(i) + "]";
}

template <class T>
struct Codec;

// --- a struct's fields ----------------------------------------------------------------------

template <class T, class M>
struct Field {
  const char* name;
  M T::*ptr;
  bool always = false;  // written even when it holds its default
};
template <class T, class M>
constexpr Field<T, M> F(const char* name, M T::*ptr, bool always = false) {
  return {name, ptr, always};
}
// Specialised once for each table type. Its list() is the one place that ties file keys to
// members, so a new member reaches the files only when it is added there, and it serves reading,
// writing and the key lists in faults alike.
template <class T>
struct Fields;

// Picks the struct codec for the types that have a field list; scalars, lists, enums and the
// hand-written codecs have none and use their own specialisations.
template <class T>
concept HasFields = requires {
  Fields<T>::list();
};

template <class T>
std::string keysOf() {
  std::string out;
  // The fold visits the fields in list order and puts a comma before each but the first, so for
  // Pickup the result is "item, first, last".
  std::apply([&](auto... f) { ((out += (out.empty() ? "" : ", ") + std::string(f.name)), ...); },
             Fields<T>::list());
  return out;
}

// With full set, each listed field is written; otherwise a field is left out when it equals the
// one in a default-built T. Pickup {5, 0, 0} becomes item alone, while {7, 1, 3} also gets first
// and last. T must therefore be default constructible and each listed member comparable with ==.
// Changing a member's default changes what existing files mean, since an omitted key stands for
// it.
template <HasFields T>
Json writeStruct(const T& v, bool full) {
  Json out = Json::object();
  const T def{};
  std::apply(
      [&](auto... f) {
        (
            [&] {
              using M = std::remove_cvref_t<decltype(v.*(f.ptr))>;
              if (full || f.always || !(v.*(f.ptr) == def.*(f.ptr)))
                out[f.name] = Codec<M>::write(v.*(f.ptr));
            }(),
            ...);
      },
      Fields<T>::list());
  return out;
}

// Walks the keys the file has, not the fields the type has. A field whose key is absent keeps the
// value v came with, and no fault is raised for it, not even for one marked always; a key that
// must be there has to be tested by the caller.
template <HasFields T>
void readStruct(const Json& j, T& v, const Reader& r, const std::string& path) {
  if (!j.isObject()) return r.fault(path, "an object with the keys " + keysOf<T>());
  for (const Json::Member& member : j.members()) {
    const std::string& key = member.first;
    const Json& val = member.second;
    bool known = false;
    std::apply(
        [&](auto... f) {
          (
              [&] {
                using M = std::remove_cvref_t<decltype(v.*(f.ptr))>;
                // The fold cannot break off early, so once a field has matched, the remaining ones
                // return here at once.
                if (known || key != f.name) return;
                // Set before the value is read, so a known key with a bad value gives a fault
                // about the value and not a second one about an unknown key.
                known = true;
                Codec<M>::read(val, v.*(f.ptr), r, at(path, key));
              }(),
              ...);
        },
        Fields<T>::list());
    if (!known) r.fault(at(path, key), "one of the keys " + keysOf<T>());
  }
}

template <HasFields T>
struct Codec<T> {
  // Structs nested in other tables are written in the short form; the full form is used just for
  // the root objects that levelFiles writes.
  static Json write(const T& v) { return writeStruct(v, false); }
  static void read(const Json& j, T& v, const Reader& r, const std::string& p) {
    readStruct(j, v, r, p);
  }
};

// The fields of each table type, by the names the files use (the members' own names).
template <>
struct Fields<Pickup> {
  static constexpr auto list() {
    return std::tuple(F("item", &Pickup::item, true), F("first", &Pickup::first),
                      F("last", &Pickup::last));
  }
};
template <>
struct Fields<TargetArm> {
  static constexpr auto list() {
    return std::tuple(F("item", &TargetArm::item, true), F("use", &TargetArm::use));
  }
};
template <>
struct Fields<PerTargetArm> {
  static constexpr auto list() {
    return std::tuple(F("item", &PerTargetArm::item, true), F("flag", &PerTargetArm::flag),
                      F("flag2", &PerTargetArm::flag2), F("playFrom", &PerTargetArm::playFrom),
                      F("current", &PerTargetArm::current), F("handler", &PerTargetArm::handler));
  }
};
template <>
struct Fields<SubViewArm> {
  static constexpr auto list() {
    return std::tuple(F("label", &SubViewArm::label), F("deselect", &SubViewArm::deselect),
                      F("handler", &SubViewArm::handler));
  }
};
template <>
struct Fields<ClickArm> {
  static constexpr auto list() {
    return std::tuple(F("flag", &ClickArm::flag), F("goTo", &ClickArm::goTo),
                      F("play", &ClickArm::play), F("handler", &ClickArm::handler));
  }
};
template <>
struct Fields<Look> {
  static constexpr auto list() {
    return std::tuple(F("when", &Look::when, true), F("label", &Look::label, true));
  }
};
template <>
struct Fields<ChildLook> {
  static constexpr auto list() {
    return std::tuple(F("child", &ChildLook::child, true), F("looks", &ChildLook::looks, true));
  }
};
template <>
struct Fields<ContentState> {
  static constexpr auto list() {
    return std::tuple(
        F("skipIf", &ContentState::skipIf), F("skipTo", &ContentState::skipTo),
        F("stop", &ContentState::stop), F("gateClose", &ContentState::gateClose),
        F("gateOpen", &ContentState::gateOpen), F("endSubView", &ContentState::endSubView),
        F("setFlag", &ContentState::setFlag), F("arm", &ContentState::arm),
        F("pickups", &ContentState::pickups), F("childLooks", &ContentState::childLooks),
        F("removeItems", &ContentState::removeItems), F("hooks", &ContentState::hooks));
  }
};
template <>
struct Fields<SpotScript> {
  static constexpr auto list() {
    return std::tuple(F("room", &SpotScript::room, true), F("spot", &SpotScript::spot, true),
                      F("looks", &SpotScript::looks), F("looksOnSpot", &SpotScript::looksOnSpot),
                      F("pictureHides", &SpotScript::pictureHides),
                      F("pictureChildLooks", &SpotScript::pictureChildLooks),
                      F("pictureShowWhile", &SpotScript::pictureShowWhile),
                      F("spotHides", &SpotScript::spotHides), F("simple", &SpotScript::simple),
                      F("content", &SpotScript::content),
                      F("opensPuzzle", &SpotScript::opensPuzzle), F("door", &SpotScript::door));
  }
};
template <>
struct Fields<InRoomTarget> {
  static constexpr auto list() {
    return std::tuple(F("room", &InRoomTarget::room, true), F("child", &InRoomTarget::child, true),
                      F("onlyWithoutOpenSpot", &InRoomTarget::onlyWithoutOpenSpot),
                      F("content", &InRoomTarget::content));
  }
};
template <>
struct Fields<InRoomScript> {
  static constexpr auto list() {
    return std::tuple(F("name", &InRoomScript::name, true),
                      F("target", &InRoomScript::target, true));
  }
};
template <>
struct Fields<LevelContent> {
  static constexpr auto list() {
    return std::tuple(F("spots", &LevelContent::spots, true),
                      F("inRoom", &LevelContent::inRoom, true),
                      F("everyRoom", &LevelContent::everyRoom, true));
  }
};
template <>
struct Fields<DoorSpec> {
  static constexpr auto list() {
    return std::tuple(
        F("spot", &DoorSpec::spot), F("presentFlag", &DoorSpec::presentFlag),
        F("closeFlag", &DoorSpec::closeFlag), F("closeNeedsFlag", &DoorSpec::closeNeedsFlag),
        F("closeOpensGate", &DoorSpec::closeOpensGate), F("openFlag", &DoorSpec::openFlag),
        F("openedFlag", &DoorSpec::openedFlag), F("logAdHere", &DoorSpec::logAdHere));
  }
};
template <>
struct Fields<StackedSpec> {
  static constexpr auto list() {
    return std::tuple(F("room", &StackedSpec::room), F("spot", &StackedSpec::spot),
                      F("item", &StackedSpec::item), F("finalFlag", &StackedSpec::finalFlag),
                      F("playFrom", &StackedSpec::playFrom));
  }
};
template <>
struct Fields<WindowRule> {
  static constexpr auto list() {
    return std::tuple(F("kinds", &WindowRule::kinds, true), F("values", &WindowRule::values, true));
  }
};
template <>
struct Fields<AnswerLine> {
  static constexpr auto list() {
    return std::tuple(F("room", &AnswerLine::room, true), F("spot", &AnswerLine::spot, true),
                      F("label", &AnswerLine::label), F("part", &AnswerLine::part),
                      F("item", &AnswerLine::item), F("line", &AnswerLine::line, true));
  }
};
template <>
struct Fields<LevelSettings> {
  static constexpr auto list() {
    using S = LevelSettings;
    return std::tuple(F("clearTargetOnEntryAndDown", &S::clearTargetOnEntryAndDown, true),
                      F("deselectOnOpen", &S::deselectOnOpen, true),
                      F("downSetKeepsDown", &S::downSetKeepsDown, true),
                      F("room1WiresHud", &S::room1WiresHud, true),
                      F("windowSavesTarget", &S::windowSavesTarget, true),
                      F("logUse", &S::logUse, true),
                      F("multiPickupLaysOutAtClick", &S::multiPickupLaysOutAtClick, true));
  }
};
template <>
struct Fields<LevelConfig> {
  static constexpr auto list() {
    using C = LevelConfig;
    // Some members are left out on purpose: saveKeys is worked out from recordKeys, answers has
    // its own file, and the script, hook and spot tables are filled by registerLevelData. A key of
    // one of those names in level.json is reported as unknown.
    return std::tuple(
        F("number", &C::number), F("storeName", &C::storeName), F("rooms", &C::rooms),
        F("spots", &C::spots), F("btn", &C::btn), F("nav", &C::nav),
        F("completeStart", &C::completeStart), F("completeWhen", &C::completeWhen),
        F("items", &C::items), F("instances", &C::instances), F("hitFlags", &C::hitFlags),
        F("inWin", &C::inWin), F("inWinRule", &C::inWinRule), F("windows", &C::windows),
        F("sameObjHitVal", &C::sameObjHitVal), F("mHit", &C::mHit), F("objHit", &C::objHit),
        F("potClick", &C::potClick), F("mulObjHitVal", &C::mulObjHitVal),
        F("recountFlags", &C::recountFlags), F("recountFromMulObj", &C::recountFromMulObj),
        F("recountItem", &C::recountItem), F("behaviour", &C::behaviour), F("door", &C::door),
        F("stacked", &C::stacked));
  }
};
template <>
struct Fields<GlowFilter> {
  static constexpr auto list() {
    using G = GlowFilter;
    return std::tuple(F("color", &G::color, true), F("alpha", &G::alpha, true),
                      F("blurX", &G::blurX, true), F("blurY", &G::blurY, true),
                      F("strength", &G::strength, true), F("quality", &G::quality, true),
                      F("inner", &G::inner), F("knockout", &G::knockout));
  }
};
template <>
struct Fields<puzzles::PuzzleAction> {
  static constexpr auto list() {
    using A = puzzles::PuzzleAction;
    return std::tuple(F("kind", &A::kind, true), F("flag", &A::flag), F("item", &A::item),
                      F("instance", &A::instance));
  }
};
template <>
struct Fields<puzzles::TileSwapInstance> {
  static constexpr auto list() {
    using T = puzzles::TileSwapInstance;
    // The instance's level has no key here. It follows from the folder the file lies in, and
    // readLevelTexts sets it on all four kinds of puzzle after reading.
    return std::tuple(F("field", &T::field, true), F("room", &T::room, true),
                      F("spot", &T::spot, true), F("setupLabel", &T::setupLabel, true),
                      F("successLabel", &T::successLabel, true), F("variant", &T::variant, true),
                      F("start", &T::start, true), F("next", &T::next, true),
                      F("target", &T::target, true), F("glow", &T::glow, true),
                      F("precondition", &T::precondition), F("successFlag", &T::successFlag),
                      F("extras", &T::extras), F("delayMs", &T::delayMs),
                      F("setupName", &T::setupName, true), F("clickName", &T::clickName, true),
                      F("endName", &T::endName, true), F("checkName", &T::checkName, true));
  }
};
template <>
struct Fields<puzzles::ClickSequenceInstance> {
  static constexpr auto list() {
    using T = puzzles::ClickSequenceInstance;
    return std::tuple(F("id", &T::id, true), F("field", &T::field, true), F("room", &T::room, true),
                      F("spot", &T::spot, true), F("setupLabel", &T::setupLabel, true),
                      F("successLabel", &T::successLabel, true), F("clips", &T::clips, true),
                      F("order", &T::order, true), F("length", &T::length, true),
                      F("precondition", &T::precondition), F("glow", &T::glow, true),
                      F("clickName", &T::clickName, true), F("resetName", &T::resetName, true));
  }
};
template <>
struct Fields<puzzles::DialLockInstance> {
  static constexpr auto list() {
    using T = puzzles::DialLockInstance;
    return std::tuple(
        F("field", &T::field, true), F("room", &T::room, true), F("spot", &T::spot, true),
        F("variant", &T::variant, true), F("dials", &T::dials, true), F("wrap", &T::wrap),
        F("target", &T::target, true), F("preconditions", &T::preconditions),
        F("solvedFlag", &T::solvedFlag), F("atSolve", &T::atSolve), F("atA3", &T::atA3),
        F("delayMs", &T::delayMs), F("reward", &T::reward, true));
  }
};
template <>
struct Fields<puzzles::WheelsInstance> {
  static constexpr auto list() {
    using T = puzzles::WheelsInstance;
    return std::tuple(F("field", &T::field, true), F("room", &T::room, true),
                      F("spot", &T::spot, true), F("setupLabel", &T::setupLabel, true),
                      F("successLabel", &T::successLabel, true), F("start", &T::start, true),
                      F("target", &T::target, true), F("precondition", &T::precondition),
                      F("extras", &T::extras), F("stepDegrees", &T::stepDegrees));
  }
};
template <>
struct Fields<puzzles::InstanceTables> {
  static constexpr auto list() {
    using T = puzzles::InstanceTables;
    return std::tuple(F("tileSwaps", &T::tileSwaps), F("clickSequences", &T::clickSequences),
                      F("dialLocks", &T::dialLocks), F("wheels", &T::wheels));
  }
};

// --- scalars, lists, names ------------------------------------------------------------------

template <>
struct Codec<int> {
  static Json write(int v) { return v; }
  static void read(const Json& j, int& v, const Reader& r, const std::string& p) {
    // The range is tested on the wider integer before the cast, so 2147483648 is a fault instead
    // of a wrapped negative number, and v keeps its former value.
    if (!j.isInt() || j.asInt() < std::numeric_limits<int>::min() ||
        j.asInt() > std::numeric_limits<int>::max())
      return r.fault(p, "an integer");
    v = static_cast<int>(j.asInt());
  }
};
template <>
struct Codec<std::uint32_t> {
  // Goes through a signed 64-bit integer because the upper half of the range does not fit an int:
  // 4294967295 stays positive in the file.
  static Json write(std::uint32_t v) { return static_cast<std::int64_t>(v); }
  static void read(const Json& j, std::uint32_t& v, const Reader& r, const std::string& p) {
    if (!j.isInt() || j.asInt() < 0 || j.asInt() > 0xFFFFFFFFLL)
      return r.fault(p, "an integer 0..4294967295");
    v = static_cast<std::uint32_t>(j.asInt());
  }
};
template <>
struct Codec<bool> {
  static Json write(bool v) { return v; }
  static void read(const Json& j, bool& v, const Reader& r, const std::string& p) {
    if (!j.isBool()) return r.fault(p, "true or false");
    v = j.asBool();
  }
};
template <>
struct Codec<double> {
  static Json write(double v) {
    // A whole value is written as an integer, so 45.0 and a typed 45 give the same file, while
    // 22.5 stays a fraction.
    if (v == static_cast<double>(static_cast<std::int64_t>(v)) && v > -1e15 && v < 1e15)
      return static_cast<std::int64_t>(v);
    return v;
  }
  static void read(const Json& j, double& v, const Reader& r, const std::string& p) {
    if (!j.isNumber()) return r.fault(p, "a number");
    v = j.asDouble();
  }
};
template <>
struct Codec<std::string> {
  static Json write(const std::string& v) { return v; }
  static void read(const Json& j, std::string& v, const Reader& r, const std::string& p) {
    if (!j.isString()) return r.fault(p, "a text");
    v = j.asString();
  }
};
template <>
struct Codec<Json> {
  static Json write(const Json& v) { return v; }
  static void read(const Json& j, Json& v, const Reader&, const std::string&) { v = j; }
};
template <class T>
struct Codec<std::vector<T>> {
  static Json write(const std::vector<T>& v) {
    Json out = Json::array();
    for (const T& e : v) out.push_back(Codec<T>::write(e));
    return out;
  }
  static void read(const Json& j, std::vector<T>& v, const Reader& r, const std::string& p) {
    if (!j.isArray()) return r.fault(p, "a list");
    // Starts from fresh defaults, so the file's list replaces what v held and is not merged with
    // it. An entry with a fault keeps its slot, and the indices in later fault paths still match
    // the file.
    v.assign(j.size(), T{});
    for (std::size_t i = 0; i < j.size(); ++i) Codec<T>::read(j[i], v[i], r, at(p, i));
  }
};
template <class T, std::size_t N>
struct Codec<std::array<T, N>> {
  static Json write(const std::array<T, N>& v) {
    Json out = Json::array();
    for (const T& e : v) out.push_back(Codec<T>::write(e));
    return out;
  }
  static void read(const Json& j, std::array<T, N>& v, const Reader& r, const std::string& p) {
    // A list of the wrong length is refused whole and v stays as it was: a btn row needs exactly
    // four numbers, and with three none of them is taken over.
    if (!j.isArray() || j.size() != N)
      return r.fault(p, "a list of " + std::to_string(N) + " entries");
    for (std::size_t i = 0; i < N; ++i) Codec<T>::read(j[i], v[i], r, at(p, i));
  }
};
template <class A, class B>
struct Codec<std::pair<A, B>> {
  static Json write(const std::pair<A, B>& v) {
    // A pair is a plain list of two without keys, so an entry of pictureShowWhile reads as the
    // child's name followed by the flag number.
    return Json::array({Codec<A>::write(v.first), Codec<B>::write(v.second)});
  }
  static void read(const Json& j, std::pair<A, B>& v, const Reader& r, const std::string& p) {
    if (!j.isArray() || j.size() != 2) return r.fault(p, "a list of 2 entries");
    Codec<A>::read(j[0], v.first, r, at(p, 0));
    Codec<B>::read(j[1], v.second, r, at(p, 1));
  }
};
template <class T>
struct Codec<std::optional<T>> {
  // An empty optional becomes null, and null empties it again on reading. Inside a struct written
  // in the short form the empty value is the default, so the key is simply missing.
  static Json write(const std::optional<T>& v) { return v ? Codec<T>::write(*v) : Json(); }
  static void read(const Json& j, std::optional<T>& v, const Reader& r, const std::string& p) {
    if (j.isNull()) {
      v.reset();
      return;
    }
    // The value has to exist before the inner codec can fill it. After a fault the optional
    // therefore holds a default value and is not empty, and it is the fault list that tells the
    // two cases apart.
    v.emplace();
    Codec<T>::read(j, *v, r, p);
  }
};

// An enum by its names, in the order of its values.
template <class E>
struct Names;
template <class E>
requires std::is_enum_v<E>
struct Codec<E> {
  // Uses the enum value as an index into its name list. The values must run from 0 without gaps
  // and the list must keep their order: UseKind::HideCell is 1 and gives "hideCell". A new
  // enumerator needs its name at the same position.
  static Json write(E v) { return std::string(Names<E>::list[static_cast<std::size_t>(v)]); }
  static void read(const Json& j, E& v, const Reader& r, const std::string& p) {
    std::string all;
    // Collects the names while it searches, so that the fault can offer the full choice when the
    // loop ends without a match. The comparison is exact, including upper and lower case.
    for (std::size_t i = 0; i < std::size(Names<E>::list); ++i) {
      if (j.isString() && j.asString() == Names<E>::list[i]) {
        v = static_cast<E>(i);
        return;
      }
      all += (i ? ", " : "") + std::string(Names<E>::list[i]);
    }
    r.fault(p, "one of " + all);
  }
};
template <>
struct Names<UseKind> {
  static constexpr std::string_view list[] = {"plain", "hideCell", "stacked"};
};
template <>
struct Names<puzzles::TileVariant> {
  static constexpr std::string_view list[] = {"plain", "blank", "shrinking", "sliding"};
};
template <>
struct Names<puzzles::DialVariant> {
  static constexpr std::string_view list[] = {"fixedWrap", "fullCycle", "keypad"};
};
template <>
struct Names<puzzles::PuzzleAction::Kind> {
  static constexpr std::string_view list[] = {"setFlag",    "clearDownClip", "openSubView",
                                              "removeItem", "offerPickup",   "offerMultiple"};
};

// --- the level's own types ------------------------------------------------------------------

// A condition as a short text: "set 31" (a hit flag), "taken 5" or "taken 5 2" (an instance).
template <>
struct Codec<StateRef> {
  // The instance is left out when it is 1, which is also what reading assumes: hit(31) gives "set
  // 31", taken(5, 1) gives "taken 5" and taken(5, 2) gives "taken 5 2".
  static Json write(const StateRef& v) {
    if (v.kind == StateRef::Kind::Hit) return "set " + std::to_string(v.n);
    return "taken " + std::to_string(v.n) +
           (v.instance != 1 ? " " + std::to_string(v.instance) : "");
  }
  static void read(const Json& j, StateRef& v, const Reader& r, const std::string& p) {
    const char* expected =
        "a condition: \"set <flag>\", \"taken <item>\" or \"taken <item> <instance>\"";
    if (!j.isString()) return r.fault(p, expected);
    std::istringstream in(j.asString());
    std::string word;
    int n = 0, inst = 1;
    // The word ends at white space, so "set31" is read as one word, finds no number after it and
    // is refused.
    if (!(in >> word >> n) || (word != "set" && word != "taken")) return r.fault(p, expected);
    // Only "taken" may carry a second number. For "taken 5" the text ends after the blanks are
    // skipped, the last test is not made and inst stays 1; "taken 5 x" has more text that is not a
    // number and fails.
    if (word == "taken" && !(in >> std::ws).eof() && !(in >> inst)) return r.fault(p, expected);
    // Whatever is left makes the text a fault, so "set 31 2" and "taken 5 2 9" are refused and not
    // cut short.
    if (!(in >> std::ws).eof()) return r.fault(p, expected);
    v = word == "set" ? StateRef::hit(n) : StateRef::taken(n, inst);
  }
};

// An interaction as an object of one key naming its kind.
template <>
struct Codec<Arm> {
  static constexpr const char* kKinds = "an object of one key: target, perTarget, subView or click";
  // A variant holds one alternative, so at most one of these tests adds a key. An arm of none
  // would give an object without keys, which read does not accept; in a content state it does not
  // get this far, because it equals the field's default and is omitted.
  static Json write(const Arm& v) {
    Json out = Json::object();
    if (const auto* a = std::get_if<TargetArm>(&v)) out["target"] = Codec<TargetArm>::write(*a);
    if (const auto* a = std::get_if<PerTargetArm>(&v))
      out["perTarget"] = Codec<PerTargetArm>::write(*a);
    if (const auto* a = std::get_if<SubViewArm>(&v)) out["subView"] = Codec<SubViewArm>::write(*a);
    if (const auto* a = std::get_if<ClickArm>(&v)) out["click"] = Codec<ClickArm>::write(*a);
    return out;
  }
  template <class A>
  static void as(const Json& j, Arm& v, const Reader& r, const std::string& p) {
    // Starts from the kind's defaults, so the body needs just the keys that differ. The arm takes
    // this kind even when the body had faults.
    A a;
    Codec<A>::read(j, a, r, p);
    v = std::move(a);
  }
  static void read(const Json& j, Arm& v, const Reader& r, const std::string& p) {
    if (j.isNull()) {
      v = std::monostate{};
      return;
    }
    if (!j.isObject() || j.size() != 1) return r.fault(p, kKinds);
    // The size was tested above, so there is exactly one member; its key picks the kind and its
    // value is the body. The key joins the path, giving for example "arm.perTarget.flag".
    const auto& [kind, body] = j.members().front();
    if (kind == "target") return as<TargetArm>(body, v, r, at(p, kind));
    if (kind == "perTarget") return as<PerTargetArm>(body, v, r, at(p, kind));
    if (kind == "subView") return as<SubViewArm>(body, v, r, at(p, kind));
    if (kind == "click") return as<ClickArm>(body, v, r, at(p, kind));
    r.fault(p, kKinds);
  }
};

// A template word as an object of one key naming it.
template <>
struct Codec<LevelWord> {
  using K = LevelWord::Kind;
  static constexpr const char* kWords =
      "a word: an object of one key, restoreCell, takeOutWhenSet, playFrom, stopAt, unlockSpot, "
      "cellLookFollows or deselect";
  static Json write(const LevelWord& w) {
    Json out = Json::object();
    switch (w.kind) {
      case K::RestoreCell:
        out["restoreCell"] = w.item;
        break;
      case K::TakeOutWhenSet:
        out["takeOutWhenSet"] = Json::object({{"item", w.item}, {"flags", Json(w.flags)}});
        break;
      case K::PlayFrom:
        out["playFrom"] = w.label;
        break;
      case K::StopAt:
        out["stopAt"] = w.label;
        break;
      case K::UnlockSpot:
        out["unlockSpot"] = Json::object({{"room", w.room}, {"spot", w.spot}, {"flag", w.flag}});
        break;
      case K::CellLookFollows:
        out["cellLookFollows"] = Json::object({{"flag", w.flag}, {"item", w.item}});
        break;
      case K::Deselect:
        out["deselect"] = true;
        break;
    }
    return out;
  }
  // The members of a word's object, each an integer (or "flags", a list of them).
  static void members(const Json& j, LevelWord& w, const Reader& r, const std::string& p,
                      std::initializer_list<std::string_view> keys) {
    std::string all;
    for (std::string_view k : keys) all += (all.empty() ? "" : ", ") + std::string(k);
    if (!j.isObject()) return r.fault(p, "an object with the keys " + all);
    // Unlike a struct's fields, a word's members have no default to fall back on, so each one
    // missing is a fault of its own: takeOutWhenSet with just an item is reported at its "flags".
    for (std::string_view k : keys)
      if (!j.find(k)) r.fault(at(p, k), "a value (the word needs " + all + ")");
    for (const auto& [key, val] : j.members()) {
      const std::string here = at(p, key);
      if (key == "item")
        Codec<int>::read(val, w.item, r, here);
      else if (key == "room")
        Codec<int>::read(val, w.room, r, here);
      else if (key == "spot")
        Codec<int>::read(val, w.spot, r, here);
      else if (key == "flag")
        Codec<int>::read(val, w.flag, r, here);
      else if (key == "flags")
        Codec<std::vector<int>>::read(val, w.flags, r, here);
      else
        r.fault(here, "one of the keys " + all);
    }
  }
  // The kind is set before the body is read, and the body fills just the members that kind uses;
  // the others keep LevelWord's defaults.
  static void read(const Json& j, LevelWord& w, const Reader& r, const std::string& p) {
    if (!j.isObject() || j.size() != 1) return r.fault(p, kWords);
    const auto& [word, body] = j.members().front();
    const std::string here = at(p, word);
    if (word == "restoreCell") {
      w.kind = K::RestoreCell;
      Codec<int>::read(body, w.item, r, here);
    } else if (word == "takeOutWhenSet") {
      w.kind = K::TakeOutWhenSet;
      members(body, w, r, here, {"item", "flags"});
    } else if (word == "playFrom" || word == "stopAt") {
      w.kind = word == "playFrom" ? K::PlayFrom : K::StopAt;
      Codec<std::string>::read(body, w.label, r, here);
    } else if (word == "unlockSpot") {
      w.kind = K::UnlockSpot;
      members(body, w, r, here, {"room", "spot", "flag"});
    } else if (word == "cellLookFollows") {
      w.kind = K::CellLookFollows;
      members(body, w, r, here, {"flag", "item"});
    } else if (word == "deselect") {
      w.kind = K::Deselect;
      // The word takes no argument, and true merely fills the place of a value. Anything else,
      // false included, is refused: an operation that should not deselect leaves the word out.
      if (!body.isBool() || !body.asBool()) r.fault(here, "true");
    } else {
      r.fault(p, kWords);
    }
  }
};

}  // namespace

// --- the record's keys --------------------------------------------------------------------

namespace {
constexpr std::string_view kEachRoom = "<r>";
// These keys open each level's record, in this order. ownRecordKeys strips them by count and not
// by name, so both directions have to use this one list.
const std::vector<std::string>& firstKeys() {
  static const std::vector<std::string> keys = {"GME_TOPCOUNT", "GME_ID",     "CFRAME",
                                                "GAME_Arr",     "GAME_Total", "ARROW_BTN_ARRAY"};
  return keys;
}
}  // namespace

// Puts the level's own keys between a fixed head and tail and replaces a trailing room mark by
// each room number in turn. With 2 rooms and the single own key "COMPLETE_ARR<r>" the result is 6
// fixed keys, COMPLETE_ARR1 and 2, ZOOM_COMPLETE_ARR1 and 2, TIMECNT and Score: 12 keys.
std::vector<std::string> recordKeys(int rooms, const std::vector<std::string>& own) {
  std::vector<std::string> keys = firstKeys();
  std::vector<std::string> all = own;
  all.insert(all.end(), {"ZOOM_COMPLETE_ARR<r>", "TIMECNT", "Score"});
  for (const std::string& key : all) {
    if (!key.ends_with(kEachRoom)) {
      keys.push_back(key);
      continue;
    }
    const std::string stem = key.substr(0, key.size() - kEachRoom.size());
    // With no rooms the loop does not run, and a per-room key adds nothing at all.
    for (int r = 1; r <= rooms; ++r) keys.push_back(stem + std::to_string(r));
  }
  return keys;
}

// Reverses recordKeys: cuts off the fixed head and tail by their lengths and folds the numbered
// runs between them back into one key with the room mark.
std::vector<std::string> ownRecordKeys(int rooms, const std::vector<std::string>& all) {
  const std::size_t first = firstKeys().size();
  // The tail is one ZOOM_COMPLETE_ARR key per room plus TIMECNT and Score. For 2 rooms that is 4,
  // so of 12 keys those at index 6 and 7 are the level's own.
  const std::size_t last = static_cast<std::size_t>(std::max(rooms, 0)) + 2;
  // A list too short for head and tail has no own part; the test also keeps the unsigned
  // subtraction below from wrapping.
  if (all.size() < first + last) return {};
  std::vector<std::string> own;
  for (std::size_t i = first; i < all.size() - last; ++i) {
    const std::string& key = all[i];
    // A run "<stem>1" .. "<stem><rooms>" is one key of each room.
    if (rooms > 0 && key.ends_with("1") &&
        i + static_cast<std::size_t>(rooms) <= all.size() - last) {
      const std::string stem = key.substr(0, key.size() - 1);
      bool run = true;
      // All numbers from 1 to rooms must follow one another with the same stem; if one is missing
      // or out of order, the keys are kept one by one. In a level of one room any key ending in 1
      // counts as a run, and expanding it gives the same name back.
      for (int r = 1; r <= rooms && run; ++r)
        run = all[i + static_cast<std::size_t>(r - 1)] == stem + std::to_string(r);
      if (run) {
        own.push_back(stem + std::string(kEachRoom));
        // Skips the rest of the run; the loop's own step accounts for the last key of it.
        i += static_cast<std::size_t>(rooms - 1);
        continue;
      }
    }
    own.push_back(key);
  }
  return own;
}

// --- the files both ways ------------------------------------------------------------------

std::vector<std::pair<std::string, Json>> levelFiles(const LevelData& d) {
  // The full form shows each listed setting in level.json, even those at their defaults, so a
  // reader of the file sees what can be set.
  Json level = writeStruct(d.config, true);
  // The record's keys stand after the store they are written to.
  Json withKeys = Json::object();
  for (auto& [k, v] : level.members()) {
    withKeys[k] = v;
    // The full form always contains storeName, so this is reached once for each level.
    // readLevelTexts takes the key out again before it reads the struct.
    if (k == "storeName") withKeys["recordKeys"] = Json(d.recordKeys);
  }
  Json ops = Json::object();
  for (const LevelOperation& op : d.operations)
    ops[op.name] = Codec<std::vector<LevelWord>>::write(op.words);
  puzzles::InstanceTables p = d.puzzles;
  // The level of each instance is the folder's.
  for (auto& t : p.tileSwaps) t.level = 0;
  for (auto& t : p.clickSequences) t.level = 0;
  for (auto& t : p.dialLocks) t.level = 0;
  for (auto& t : p.wheels) t.level = 0;
  return {{"level.json", withKeys},
          {"rooms.json", writeStruct(d.content, true)},
          {"operations.json", ops},
          {"answers.json", Codec<std::vector<AnswerLine>>::write(d.config.answers)},
          {"puzzles.json", writeStruct(p, true)}};
}

namespace {

// Appends v to out. The caller has already written the indent or the key in front of it, so the
// first line gets no padding here, and indent only counts for the lines that follow and the
// closing bracket.
void pretty(const Json& v, int indent, std::string& out) {
  const std::string pad(static_cast<std::size_t>(indent), ' ');
  const std::string inner(static_cast<std::size_t>(indent + 2), ' ');
  const std::string flat = v.dump();
  // Short values, and lists of numbers, stay on one line.
  const bool numbers = v.isArray() && std::all_of(v.elements().begin(), v.elements().end(),
                                                  [](const Json& e) { return e.isNumber(); });
  // The width is the flat text plus the indent, without the key before it: at indent 4 a value of
  // up to 94 characters stays on one line. A list of numbers stays flat at any length, and an
  // empty list counts as one.
  if ((!v.isArray() && !v.isObject()) || flat.size() + static_cast<std::size_t>(indent) <= 98 ||
      numbers) {
    out += flat;
    return;
  }
  if (v.isArray()) {
    out += "[\n";
    for (std::size_t i = 0; i < v.size(); ++i) {
      out += inner;
      pretty(v[i], indent + 2, out);
      out += i + 1 < v.size() ? ",\n" : "\n";
    }
    out += pad + "]";
    return;
  }
  out += "{\n";
  const auto& m = v.members();
  for (std::size_t i = 0; i < m.size(); ++i) {
    // The key goes through Json as well, so that it is quoted and escaped by the same rules as any
    // text.
    out += inner + Json(m[i].first).dump() + ": ";
    pretty(m[i].second, indent + 2, out);
    out += i + 1 < m.size() ? ",\n" : "\n";
  }
  out += pad + "}";
}

}  // namespace

std::string prettyJson(const Json& v) {
  std::string out;
  pretty(v, 0, out);
  out += "\n";
  return out;
}

// The folder must exist already, as opening a stream does not create it. Files are written one
// after the other, and the first failure ends the work with its reason in why; files written
// before it stay changed.
bool writeLevelFolder(const LevelData& d, const std::string& dir, std::string& why) {
  for (const auto& [name, json] : levelFiles(d)) {
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out << prettyJson(json);
    // Also catches a file that could not be opened, since writing to a failed stream leaves it
    // failed.
    if (!out) {
      why = "cannot write " + dir + "/" + name;
      return false;
    }
  }
  return true;
}

// Takes the texts in the order of kLevelFiles, whatever order they are passed in, and ignores
// other names. A missing or unreadable file gives a fault and the next one is still read, so the
// result may be partly filled: use it only when no faults were added.
LevelData readLevelTexts(const std::vector<std::pair<std::string, std::string>>& files,
                         const std::string& shown, std::vector<LevelFault>& faults) {
  LevelData d;
  for (std::string_view name : kLevelFiles) {
    const Reader r{shown + "/" + std::string(name), &faults};
    const std::string* text = nullptr;
    for (const auto& [n, t] : files)
      if (n == name) text = &t;
    if (!text) {
      r.fault("", "the file (a level folder holds " + std::string(name) + ")");
      continue;
    }
    JsonFault jf;
    JsonLimits limits;
    limits.refuseRepeatedKeys = true;
    const std::optional<Json> json = parseJson(*text, jf, limits);
    if (!json) {
      // A text that does not parse has no keys to name, so the place in the file stands where the
      // path otherwise would.
      r.fault("line " + std::to_string(jf.line) + " column " + std::to_string(jf.column),
              "JSON (" + jf.why + ")");
      continue;
    }
    if (name == "level.json") {
      if (!json->isObject()) {
        r.fault("", "an object");
        continue;
      }
      // Works on a copy without recordKeys, because that key belongs to LevelData and not to
      // LevelConfig, and readStruct would report it as unknown.
      Json rest = *json;
      if (const Json* keys = json->find("recordKeys")) {
        Codec<std::vector<std::string>>::read(*keys, d.recordKeys, r, "recordKeys");
        rest.erase("recordKeys");
      } else {
        r.fault("recordKeys", "the record's own keys");
      }
      // readStruct says nothing about absent keys, so those without a sensible default are asked
      // for here. Any other key may be missing and then means its default.
      for (const char* key : {"number", "storeName", "rooms", "spots", "items", "hitFlags"})
        if (!json->find(key)) r.fault(key, "a value (every level names it)");
      readStruct(rest, d.config, r, "");
    } else if (name == "rooms.json") {
      readStruct(*json, d.content, r, "");
    } else if (name == "operations.json") {
      if (!json->isObject()) {
        r.fault("", "an object: each operation's name and its words");
        continue;
      }
      // The operation's name is the root of the path, so a fault in its first word reads like
      // "name[0].unlockSpot.flag".
      for (const auto& [opName, words] : json->members()) {
        LevelOperation op{opName, {}};
        Codec<std::vector<LevelWord>>::read(words, op.words, r, opName);
        d.operations.push_back(std::move(op));
      }
    } else if (name == "answers.json") {
      Codec<std::vector<AnswerLine>>::read(*json, d.config.answers, r, "");
    } else if (name == "puzzles.json") {
      readStruct(*json, d.puzzles, r, "");
    }
  }
  // Has to wait until the loop is done, as it needs both the room count and the own keys from
  // level.json. If that file failed, rooms still has its default of 1.
  d.config.saveKeys = recordKeys(d.config.rooms, d.recordKeys);
  const int n = d.config.number;
  // The instances do not carry their level in the file, so it is stamped on here from the config's
  // number.
  for (auto& t : d.puzzles.tileSwaps) t.level = n;
  for (auto& t : d.puzzles.clickSequences) t.level = n;
  for (auto& t : d.puzzles.dialLocks) t.level = n;
  for (auto& t : d.puzzles.wheels) t.level = n;
  return d;
}

// A file that cannot be opened is just left out of the list, and readLevelTexts then reports it by
// name. The shown path goes into the faults while dir is used for opening, so the two may differ.
LevelData readLevelFolder(const std::string& dir, const std::string& shown,
                          std::vector<LevelFault>& faults) {
  std::vector<std::pair<std::string, std::string>> files;
  for (std::string_view name : kLevelFiles) {
    std::ifstream in(dir + "/" + std::string(name), std::ios::binary);
    if (!in) continue;
    std::ostringstream text;
    text << in.rdbuf();
    files.emplace_back(std::string(name), text.str());
  }
  // With none of the files there, one fault about the folder takes the place of five about its
  // files.
  if (files.empty()) {
    faults.push_back({shown, "",
                      "a level folder holding level.json, rooms.json, operations.json, "
                      "answers.json and puzzles.json"});
    return {};
  }
  return readLevelTexts(files, shown, faults);
}

// --- the words at run time ----------------------------------------------------------------

namespace {

// Carries out one word. The content is the hook's Clip or, for an operation bound at room entry,
// the level Clip, which may be null; playFrom and stopAt then do nothing, while the other words
// work through the engine and do not need it.
void run(const LevelWord& w, LevelEngine& e, Clip* content) {
  using K = LevelWord::Kind;
  switch (w.kind) {
    case K::RestoreCell:
      e.restoreCell(w.item);
      break;
    case K::TakeOutWhenSet: {
      bool all = true;
      // Each flag must be exactly 1. With flags 12 and 15 the item leaves the panel once both are
      // set, and while either is not its cell is restored. An empty list counts as all set, so the
      // item is taken out at once.
      for (int f : w.flags) all = all && e.hit(f) == 1;
      if (all)
        e.OBJECT_SPLICE_FUN(w.item);
      else
        e.restoreCell(w.item);
      break;
    }
    case K::PlayFrom:
      if (content) content->playFrom(w.label);
      break;
    case K::StopAt:
      if (content) content->stopAt(w.label);
      break;
    case K::UnlockSpot:
      // Comes before the flag test because the picture has to be set each time the word runs, also
      // when the spot was unlocked earlier. The flag and the unlocking below it happen only while
      // the flag is still 0.
      if (ClipPtr locked = e.zoomClip(spotField(w.room, w.spot))) locked->stopAt(3);
      if (e.hit(w.flag) != 0) break;
      e.setHit(w.flag);
      e.unlockZoomSpot(w.room, w.spot);
      break;
    case K::CellLookFollows: {
      // Works in one direction: with the flag at any value but 1 the cell keeps the look it has
      // and is not set back.
      if (e.hit(w.flag) != 1) break;
      if (ClipPtr c = e.cell(w.item))
        if (ClipPtr h = c->child("hit1")) h->stopAt(2);
      // The enlarged item is optional: without a level Clip, or without a child of this name, only
      // the cell changes.
      ClipPtr called = e.levelClip() ? e.levelClip()->child("called") : nullptr;
      if (called) {
        // The move comes before the lookup, so the copy is sought among the children that called
        // has once it stands at this item.
        called->stopAt(w.item);
        if (ClipPtr copy = called->child(cellName(w.item)))
          if (ClipPtr h = copy->child("hit1")) h->stopAt(2);
      }
      break;
    }
    case K::Deselect:
      e.ObjectClickInventry();
      break;
  }
}

}  // namespace

// Changes only the config part of d. Call it once for each level read: roomScripts is built anew,
// but spotTable and inRoomTable are appended to, and a second call would list their entries twice.
void registerLevelData(LevelData& d) {
  LevelConfig& c = d.config;
  std::set<std::string, std::less<>> everyRoom(d.content.everyRoom.begin(),
                                               d.content.everyRoom.end());
  for (const LevelOperation& op : d.operations) {
    // The lambda keeps its own copy of the words, so the hook goes on working after d is moved or
    // destroyed. The words run in the order of the file, and a later one sees the effects of those
    // before it.
    c.addHook(op.name, [words = op.words](LevelEngine& e, Clip& content) {
      for (const LevelWord& w : words) run(w, e, &content);
    });
    // Bound at each room entry, the operation works on the level Clip.
    if (everyRoom.count(op.name))
      c.addScript(op.name, [words = op.words](LevelEngine& e) {
        // Fetched at each run and not at registration, so the words act on the level Clip the
        // engine has at that moment.
        Clip* level = e.levelClip().get();
        for (const LevelWord& w : words) run(w, e, level);
      });
  }
  // One list per room, sized before the helper below hands out pointers into it; resizing it later
  // would leave those pointers dangling. A negative room count gives no lists.
  c.roomScripts.assign(static_cast<std::size_t>(std::max(c.rooms, 0)), {});
  auto inRoom = [&c](int room) -> std::vector<std::string>* {
    // Room numbers start at 1. An entry naming a room outside the level gets null and joins no
    // room's list, but it still goes into its table and scripts, where a check can find it.
    if (room < 1 || room > static_cast<int>(c.roomScripts.size())) return nullptr;
    return &c.roomScripts[static_cast<std::size_t>(room - 1)];
  };
  for (const SpotScript& s : d.content.spots) {
    c.spotTable.push_back(s);
    // The same binding name serves as the key in scripts and as the entry in the room's list; if
    // the two differed, the room would name a script that was not registered.
    c.addSpot(spotBinding(s.room, s.spot), s);
    if (auto* names = inRoom(s.room)) names->push_back(spotBinding(s.room, s.spot));
  }
  for (const InRoomScript& t : d.content.inRoom) {
    c.inRoomTable.push_back(t.target);
    c.addInRoom(t.name, t.target);
    if (auto* names = inRoom(t.target.room)) names->push_back(t.name);
  }
  // Added last, so in each room the bindings run in this order: spots as in the file, then in-room
  // targets, then the operations of every room, which thus find the room's own bindings done.
  for (auto& names : c.roomScripts)
    names.insert(names.end(), d.content.everyRoom.begin(), d.content.everyRoom.end());
}

}  // namespace gv
