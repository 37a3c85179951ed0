// Reading a stored record's text: bounded in size and depth, linear in its length. The depth is
// checked while parsing, so a record nested a hundred thousand deep is refused at its 17th
// bracket instead of overflowing the stack later (copying, writing and freeing JSON recurse).
// Every other JSON text is read by the same builder without those bounds (parseJsonText), so that
// the web build holds one JSON parser.
#include <algorithm>
#include <climits>
#include <unordered_set>
#include <vector>

#include "platform/services.hpp"

namespace gv {

namespace {

// Builds the value as nlohmann's own DOM parser does, with two differences: a depth bound, and
// keys appended in order with a hash set for duplicates (an ordered object looks keys up one by
// one, which makes ten thousand keys cost a hundred million compares). A key met again is
// refused, or, as the DOM parser does, its value replaced where it stands.
class BoundedBuilder {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  enum class Twice { Refused, LastWins };
  BoundedBuilder(Json& root, int maxDepth, Twice twice)
      : root_(root), maxDepth_(maxDepth), twice_(twice) {}

  bool null() { return put(nullptr); }
  bool boolean(bool v) { return put(v); }
  bool number_integer(number_integer_t v) { return put(v); }
  bool number_unsigned(number_unsigned_t v) { return put(v); }
  bool number_float(number_float_t v, const string_t&) { return put(v); }
  bool string(string_t& v) { return put(std::move(v)); }
  bool binary(binary_t&) { return fail("binary values are no part of a record"); }

  bool start_object(std::size_t) { return open(Json::object()); }
  bool key(string_t& k) {
    Frame& f = stack_.back();
    auto& members = f.node->get_ref<Json::object_t&>();
    if (!f.keys.insert(k).second) {
      if (twice_ == Twice::Refused) return fail("key \"" + k.substr(0, 64) + "\" appears twice");
      f.pending = &std::find_if(members.begin(), members.end(), [&](const auto& m) {
                     return m.first == k;
                   })->second;
      return true;
    }
    members.emplace_back(std::move(k), nullptr);  // appended: the set above saw it is new
    f.pending = &members.back().second;
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t pos, const std::string&, const nlohmann::detail::exception& e) {
    return fail("not JSON at byte " + std::to_string(pos) + " (" + e.what() + ")");
  }

  const std::string& error() const { return error_; }

 private:
  struct Frame {
    Json* node;
    Json* pending = nullptr;  // an object's value slot after its key
    std::unordered_set<std::string> keys;
  };

  bool fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
    return false;
  }

  // Where the next value goes.
  Json* slot() {
    if (stack_.empty()) return &root_;
    Frame& f = stack_.back();
    if (f.node->is_array()) {
      f.node->push_back(nullptr);
      return &f.node->back();
    }
    Json* s = f.pending;
    f.pending = nullptr;
    return s;
  }

  bool put(Json v) {
    *slot() = std::move(v);
    return true;
  }

  bool open(Json empty) {
    if (static_cast<int>(stack_.size()) >= maxDepth_)
      return fail("nested deeper than " + std::to_string(maxDepth_) + " levels");
    Json* s = slot();
    *s = std::move(empty);
    stack_.push_back(Frame{s, nullptr, {}});
    return true;
  }

  bool close() {
    stack_.pop_back();
    return true;
  }

  Json& root_;
  int maxDepth_;
  Twice twice_;
  std::vector<Frame> stack_;
  std::string error_;
};

}  // namespace

Result<Json> parseRecordText(std::string_view text) {
  if (text.size() > kMaxRecordBytes)
    return Result<Json>::fail("larger than " + std::to_string(kMaxRecordBytes) + " bytes (" +
                              std::to_string(text.size()) + ")");
  Json root;
  BoundedBuilder builder(root, kMaxRecordDepth, BoundedBuilder::Twice::Refused);
  const bool ok = Json::sax_parse(text.begin(), text.end(), &builder,
                                  nlohmann::detail::input_format_t::json, true);
  if (!ok) {
    // A refused value may be half built; it goes without recursing through what it holds.
    std::string why = builder.error().empty() ? "not JSON" : builder.error();
    return Result<Json>::fail(std::move(why));
  }
  if (!root.is_object()) return Result<Json>::fail("not a set of keys");
  return root;
}

Json parseJsonText(std::string_view text) {
  Json root;
  BoundedBuilder builder(root, INT_MAX, BoundedBuilder::Twice::LastWins);
  if (!Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json,
                       true))
    return Json(Json::value_t::discarded);
  return root;
}

}  // namespace gv
