// The one JSON type: save records, settings, the art's text, the solver's states and the page's
// query answers.
// Map: the value (null, bool, integer, float, string, array, object with its keys in the order
// they were added); reading a text (parseJson: linear in the text, nesting bounded while
// reading); writing it (dump: compact, UTF-8 passed through, control characters escaped).
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace gv {

class Json {
 public:
  using Array = std::vector<Json>;
  using Member = std::pair<std::string, Json>;
  using Object = std::vector<Member>;  // in the order the keys were added, each key once

  Json() = default;
  Json(std::nullptr_t) {}  // NOLINT: implicit, as the other scalars
  Json(bool b) : v_(b) {}  // NOLINT
  template <std::integral I>
  requires(!std::same_as<I, bool>) Json(I i) : v_(static_cast<std::int64_t>(i)) {}  // NOLINT
  Json(double d) : v_(d) {}                                                         // NOLINT
  Json(std::string s) : v_(std::move(s)) {}                                         // NOLINT
  Json(const char* s) : v_(std::string(s)) {}                                       // NOLINT
  Json(std::string_view s) : v_(std::string(s)) {}                                  // NOLINT
  Json(Array a) : v_(std::move(a)) {}                                               // NOLINT
  template <class T>
  Json(const std::vector<T>& list) : v_(Array(list.begin(), list.end())) {}  // NOLINT

  static Json array(std::initializer_list<Json> elements = {}) { return Json(Array(elements)); }
  // Members given twice keep the first place and the last value.
  static Json object(std::initializer_list<Member> members = {});

  bool isNull() const { return v_.index() == 0; }
  bool isBool() const { return v_.index() == 1; }
  bool isInt() const { return v_.index() == 2; }
  bool isFloat() const { return v_.index() == 3; }
  bool isNumber() const { return isInt() || isFloat(); }
  bool isString() const { return v_.index() == 4; }
  bool isArray() const { return v_.index() == 5; }
  bool isObject() const { return v_.index() == 6; }

  // Each only for a value of its kind (asDouble: either number).
  bool asBool() const { return std::get<bool>(v_); }
  std::int64_t asInt() const { return std::get<std::int64_t>(v_); }
  double asDouble() const;
  const std::string& asString() const { return std::get<std::string>(v_); }
  const Array& elements() const { return std::get<Array>(v_); }
  Array& elements() { return std::get<Array>(v_); }
  const Object& members() const { return std::get<Object>(v_); }
  Object& members() { return std::get<Object>(v_); }

  // An array's elements or an object's members; 0 for anything else.
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  const Json& operator[](std::size_t i) const { return elements()[i]; }
  Json& operator[](std::size_t i) { return elements()[i]; }
  // A null becomes an empty array first.
  void push_back(Json v);

  // Objects: the member's value, or nothing (also for a value that is no object).
  const Json* find(std::string_view key) const;
  Json* find(std::string_view key);
  // The member's value, added at the end as null when it is not there; a null becomes an empty
  // object first.
  Json& operator[](std::string_view key);
  void erase(std::string_view key);

  // Same kind and same contents (an integer never equals a float); members in the same order.
  bool operator==(const Json& o) const = default;

  std::string dump() const;
  void dumpTo(std::string& out) const;

 private:
  explicit Json(Object o) : v_(std::move(o)) {}
  friend class JsonReader;

  std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Object> v_;
};

// Where and why a text is not read. `byte` counts the bytes read up to and including the one that
// showed the fault (the end of the text counts as one more); line and column are of that byte.
struct JsonFault {
  std::size_t byte = 0, line = 1, column = 0;
  std::string why;
  bool syntax = true;  // false: JSON, but beyond the limits asked for
};

// Far above the nesting of anything the game reads (the art is about eight deep); a deeper text
// is hostile or broken, and copying, writing and freeing a value recurse.
inline constexpr int kMaxJsonDepth = 256;

struct JsonLimits {
  int maxDepth = kMaxJsonDepth;
  // A key met again in one object: refused ("key "k" appears twice"), or its value replaced
  // where the key first stands.
  bool refuseRepeatedKeys = false;
};

std::optional<Json> parseJson(std::string_view text, JsonFault& fault, JsonLimits limits = {});

}  // namespace gv
