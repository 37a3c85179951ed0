// The JSON value, its writer and its reader.
// Map: the value's accessors; dump; the lexer (one token at a time, with the byte that ended it);
// the parser (an explicit stack of open containers, so nesting costs no native stack).
#include "platform/json.hpp"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "platform/decimal.hpp"

namespace gv {

// ---- the value --------------------------------------------------------------------------------

Json Json::object(std::initializer_list<Member> members) {
  // Goes through operator[], so a repeated key keeps its first place and takes its last value:
  // a=1, b=2, a=3 gives a=3, b=2. Starting from an Object makes an empty list an empty object, not
  // null.
  Json out{Object{}};
  for (const Member& m : members) out[m.first] = m.second;
  return out;
}

// Integers convert, and beyond 2^53 they may round to a neighbouring double. Any value that is
// neither an integer nor a double makes std::get throw.
double Json::asDouble() const {
  if (isInt()) return static_cast<double>(asInt());
  return std::get<double>(v_);
}

// Counts elements or members; a string, like every other scalar, has size 0.
std::size_t Json::size() const {
  if (isArray()) return elements().size();
  if (isObject()) return members().size();
  return 0;
}

void Json::push_back(Json v) {
  // A null turns into an array on its first push, so a list can be built from a default value.
  if (isNull()) v_ = Array{};
  elements().push_back(std::move(v));
}

// Searches the members in order, so the cost grows with the object; a value that is not an object
// has no members and gives null. The pointer leads into the object itself, and erase() can shift
// another member under it.
const Json* Json::find(std::string_view key) const {
  if (!isObject()) return nullptr;
  for (const Member& m : members())
    if (m.first == key) return &m.second;
  return nullptr;
}

Json* Json::find(std::string_view key) {
  // Dropping const is sound here because this overload runs only on an object that is not const.
  return const_cast<Json*>(static_cast<const Json&>(*this).find(key));
}

// Looking up a missing key adds it at the end with a null value, and a null value first becomes an
// object. Use find() to ask without changing anything.
Json& Json::operator[](std::string_view key) {
  if (isNull()) v_ = Object{};
  if (Json* v = find(key)) return *v;
  Object& o = members();
  o.emplace_back(std::string(key), nullptr);
  return o.back().second;
}

void Json::erase(std::string_view key) {
  if (!isObject()) return;
  Object& o = members();
  // The members that stay keep their order, which is the order dump() writes.
  o.erase(std::remove_if(o.begin(), o.end(), [&](const Member& m) { return m.first == key; }),
          o.end());
}

// ---- writing ----------------------------------------------------------------------------------

namespace {

// Copies the text in runs and breaks off only at a byte that needs an escape. For a"b the quote at
// index 1 flushes "a", run moves to 2, and "b" is copied after the loop. Bytes from 0x80 up pass
// through as they are, so UTF-8 is neither escaped nor checked.
void writeString(std::string_view s, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = 0; i < s.size(); ++i) {
    // As a signed char, a byte from 0x80 up would be negative, fall below 0x20 and be escaped as a
    // control character.
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s, run, i - run);
    run = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(s, run, s.size() - run);
  out += '"';
}

}  // namespace

// The case numbers are the positions of the alternatives in v_, so reordering the variant means
// reordering these. All levels append to the same string, without spaces, and each nested
// container is one recursive call.
void Json::dumpTo(std::string& out) const {
  switch (v_.index()) {
    case 0:
      out += "null";
      return;
    case 1:
      out += asBool() ? "true" : "false";
      return;
    case 2:
      out += std::to_string(asInt());
      return;
    case 3:
      // A whole double keeps its ".0", so 3.0 is written "3.0" and comes back as a double, while
      // the integer 3 is written "3" and comes back as an integer.
      out += jsonNumberText(std::get<double>(v_));
      return;
    case 4:
      writeString(asString(), out);
      return;
    case 5: {
      out += '[';
      bool first = true;
      for (const Json& e : elements()) {
        if (!first) out += ',';
        first = false;
        e.dumpTo(out);
      }
      out += ']';
      return;
    }
    default: {
      out += '{';
      bool first = true;
      for (const auto& [key, value] : members()) {
        if (!first) out += ',';
        first = false;
        writeString(key, out);
        out += ':';
        value.dumpTo(out);
      }
      out += '}';
    }
  }
}

std::string Json::dump() const {
  std::string out;
  dumpTo(out);
  return out;
}

// ---- reading ----------------------------------------------------------------------------------

namespace {

// Value covers every scalar: string, number, true, false and null, with the result left in value_.
// Bad means that fail() has already filled in the fault.
enum class Token { BeginObject, EndObject, BeginArray, EndArray, Colon, Comma, Value, End, Bad };

std::string tokenName(Token t, std::string_view text) {
  switch (t) {
    case Token::BeginObject:
      return "'{'";
    case Token::EndObject:
      return "'}'";
    case Token::BeginArray:
      return "'['";
    case Token::EndArray:
      return "']'";
    case Token::Colon:
      return "':'";
    case Token::Comma:
      return "','";
    case Token::End:
      return "end of input";
    default:
      // Only scalars are left here, told apart by their first byte, so `text` must begin at the
      // token and not be empty.
      if (text.front() == '"') return "string";
      return text.front() == '-' || (text.front() >= '0' && text.front() <= '9') ? "number"
                                                                                 : "literal";
  }
}

}  // namespace

// Reads one token at a time; `i_` is where the last one ended. A fault is placed at the byte that
// showed it, as a reader going byte by byte meets it (a token out of place: at its last byte).
class JsonReader {
 public:
  // The text is viewed and the fault referenced, not copied, so both must outlive the reader.
  JsonReader(std::string_view text, JsonFault& fault, JsonLimits limits)
      : t_(text), fault_(fault), limits_(limits) {}

  std::optional<Json> read();

 private:
  // An open array or object; `key` and `slot` wait for an object member's value.
  struct Open {
    // The container as built so far; it is moved to its parent only when its closing bracket
    // comes.
    Json value;
    std::string key;
    std::size_t slot = SIZE_MAX;  // the member a repeated key replaces
    // Maps a key to its position among the members. It stays null until key() builds it; from then
    // on put() must enter every member it adds.
    std::unique_ptr<std::unordered_map<std::string, std::size_t>> index;  // of a large object
  };

  // Always returns false, so a check can end with "return fail(...)".
  bool fail(std::size_t at, std::string why, bool syntax = true);
  bool unexpected(Token t, const char* expected);
  Token next();
  bool literal(std::string_view word, Json v);
  bool number();
  bool string(std::string& out);
  bool hex4(std::size_t& i, unsigned& code);
  bool key(Open& o, std::string k);
  bool open(Json empty);
  void put(Json v);

  std::string_view t_;
  JsonFault& fault_;
  JsonLimits limits_;
  std::size_t i_ = 0;    // where the next token starts
  std::size_t tok_ = 0;  // where the last one started
  Json value_;           // the last Value token's value
  std::string text_;     // a string token's text
  std::vector<Open> stack_;
  std::optional<Json> root_;
};

bool JsonReader::fail(std::size_t at, std::string why, bool syntax) {
  fault_.byte = at;
  fault_.line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < at && i < t_.size(); ++i) {
    if (t_[i] == '\n') {
      ++fault_.line;
      lineStart = i + 1;
    }
  }
  fault_.column = at - lineStart;
  fault_.why = std::move(why);
  fault_.syntax = syntax;
  return false;
}

bool JsonReader::unexpected(Token t, const char* expected) {
  if (t == Token::Bad) return false;  // the lexer said why
  const std::string what = tokenName(t, t_.substr(tok_));
  // For "[1 2]" the fault is at byte 4, the 2; for "[1" it is at byte 3, one past the end.
  return fail(t == Token::End ? t_.size() + 1 : i_,
              "unexpected " + what + "; expected " + expected);
}

// The first byte decides the kind of token. Brackets, colon and comma move i_ on by one
// themselves; literal(), number() and string() move it past what they read and leave the result in
// value_.
Token JsonReader::next() {
  // JSON allows just these four bytes as white space, so isspace(), which takes more, would not
  // do.
  while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\n' || t_[i_] == '\r' || t_[i_] == '\t'))
    ++i_;
  tok_ = i_;
  if (i_ == t_.size()) return Token::End;
  const char c = t_[i_];
  bool ok = true;
  switch (c) {
    case '{':
      ++i_;
      return Token::BeginObject;
    case '}':
      ++i_;
      return Token::EndObject;
    case '[':
      ++i_;
      return Token::BeginArray;
    case ']':
      ++i_;
      return Token::EndArray;
    case ':':
      ++i_;
      return Token::Colon;
    case ',':
      ++i_;
      return Token::Comma;
    case 't':
      ok = literal("true", true);
      break;
    case 'f':
      ok = literal("false", false);
      break;
    case 'n':
      ok = literal("null", nullptr);
      break;
    case '"':
      // The text was moved out after the last string, which leaves its content unspecified, so it
      // is cleared before string() appends to it.
      text_.clear();
      ok = string(text_);
      if (ok) value_ = Json(std::move(text_));
      break;
    default:
      if (c == '-' || (c >= '0' && c <= '9')) {
        ok = number();
      } else {
        ok = fail(i_ + 1, "invalid literal");
      }
  }
  return ok ? Token::Value : Token::Bad;
}

// Matches byte by byte and faults at the first that differs: "trap" fails at byte 3. What follows
// the word is not looked at, so "truex" gives true, and the x is refused as the next token.
bool JsonReader::literal(std::string_view word, Json v) {
  for (std::size_t k = 0; k < word.size(); ++k)
    if (i_ + k >= t_.size() || t_[i_ + k] != word[k]) return fail(i_ + k + 1, "invalid literal");
  i_ += word.size();
  value_ = std::move(v);
  return true;
}

// Walks the number by the JSON grammar on a local index, then converts it. Without a fraction or
// exponent it becomes an integer if it fits in 64 signed bits; "1.0" and "1e3" are doubles
// whatever their value.
bool JsonReader::number() {
  const std::size_t start = i_;
  auto digit = [&](std::size_t at) { return at < t_.size() && t_[at] >= '0' && t_[at] <= '9'; };
  std::size_t i = i_;
  if (t_[i] == '-') ++i;
  // next() comes here only on '-' or a digit, so a missing digit means that a '-' was read.
  if (!digit(i)) return fail(i + 1, "invalid number: a digit must follow '-'");
  // A leading zero stands alone: "012" yields 0, and the parser then refuses the 12 as a token out
  // of place.
  if (t_[i] == '0') {
    ++i;
  } else {
    while (digit(i)) ++i;
  }
  bool whole = true;
  if (i < t_.size() && t_[i] == '.') {
    whole = false;
    if (!digit(++i)) return fail(i + 1, "invalid number: a digit must follow '.'");
    while (digit(i)) ++i;
  }
  if (i < t_.size() && (t_[i] == 'e' || t_[i] == 'E')) {
    whole = false;
    ++i;
    if (i < t_.size() && (t_[i] == '+' || t_[i] == '-')) {
      if (!digit(++i))
        return fail(i + 1, "invalid number: a digit must follow the exponent's sign");
    } else if (!digit(i)) {
      return fail(i + 1, "invalid number: '+', '-' or a digit must follow 'e'");
    }
    while (digit(i)) ++i;
  }
  i_ = i;
  const std::string_view text = t_.substr(start, i - start);
  if (whole) {
    // An integer as long as it fits; beyond, the nearest double.
    const bool negative = text[0] == '-';
    std::uint64_t u = 0;
    // Nineteen digits are at most 9999999999999999999, which is below 2^64, so the sum cannot
    // wrap; the check against the signed range comes after it.
    bool fits = text.size() - (negative ? 1 : 0) <= 19;
    for (std::size_t k = negative ? 1 : 0; fits && k < text.size(); ++k)
      u = u * 10 + static_cast<std::uint64_t>(text[k] - '0');
    // The negative side reaches one further: -9223372036854775808 stays an integer, while
    // 9223372036854775808 becomes a double.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    if (fits && u <= limit) {
      // Negated while still unsigned, because the magnitude 2^63 has no positive signed
      // counterpart to negate.
      value_ = Json(negative ? static_cast<std::int64_t>(0 - u) : static_cast<std::int64_t>(u));
      return true;
    }
  }
  const std::optional<double> v = readDecimal(text);
  // Reached by text such as 1e400. The message quotes at most 32 bytes, since a number may be of
  // any length.
  if (!v) return fail(i, "number overflow: " + std::string(text.substr(0, 32)));
  value_ = Json(*v);
  return true;
}

// Reads four hex digits from i and leaves i just past them, or on the byte that is not one. "00e9"
// runs through 0, 0, 14 and 14 * 16 + 9 = 233. The end of the text is treated as a byte that is no
// digit.
bool JsonReader::hex4(std::size_t& i, unsigned& code) {
  code = 0;
  for (int k = 0; k < 4; ++k, ++i) {
    const char c = i < t_.size() ? t_[i] : '\0';
    unsigned d = 0;
    if (c >= '0' && c <= '9') {
      d = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      d = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      d = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return fail(i + 1, "invalid string: '\\u' must be followed by 4 hex digits");
    }
    code = code * 16 + d;
  }
  return true;
}

// Starts on the opening quote and appends the decoded text to `out`. Plain ASCII only moves i
// along; any other byte first flushes the run before it, then is handled by kind: closing quote,
// control character, escape or UTF-8 sequence. i_ moves only when the closing quote is found.
bool JsonReader::string(std::string& out) {
  std::size_t i = i_ + 1;
  std::size_t run = i;  // start of the bytes not yet copied
  auto byteAt = [&](std::size_t at) {
    // The end of the text reads as 0x100, above any byte, so it cannot be mistaken for a real zero
    // byte, which is reported as a control character.
    return at < t_.size() ? static_cast<unsigned char>(t_[at]) : 0x100u;
  };
  for (;;) {
    const unsigned c = byteAt(i);
    if (c == 0x100) return fail(t_.size() + 1, "invalid string: missing closing quote");
    if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    out.append(t_, run, i - run);
    if (c == '"') {
      i_ = i + 1;
      return true;
    }
    if (c < 0x20) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      return fail(i + 1, std::string("invalid string: control character U+00") + kHex[c >> 4] +
                             kHex[c & 0xF] + " must be escaped");
    }
    if (c == '\\') {
      const unsigned e = byteAt(i + 1);
      // Moved past the escape's letter before the switch, so that i, counted from 1, is the
      // position of that letter for the fault below, and hex4() starts on the first digit.
      i += 2;
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          unsigned code = 0;
          if (!hex4(i, code)) return false;
          // A low half with no high half before it; a valid low half is consumed together with its
          // high half below.
          if (code >= 0xDC00 && code <= 0xDFFF)
            return fail(i, "invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF");
          if (code >= 0xD800 && code <= 0xDBFF) {
            const char* pair =
                "invalid string: surrogate U+D800..U+DBFF must be followed by "
                "U+DC00..U+DFFF";
            if (byteAt(i) != '\\') return fail(i + 1, pair);
            if (byteAt(i + 1) != 'u') return fail(i + 2, pair);
            i += 2;
            unsigned low = 0;
            if (!hex4(i, low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return fail(i, pair);
            // Each half carries ten bits: for D83D and DE00, 0x3D << 10 is 0xF400 and the low part
            // is 0x200, which with 0x10000 makes U+1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          // The code point is written as UTF-8 in one to four bytes: U+00E9 gives C3 A9, U+1F600
          // gives F0 9F 98 80.
          if (code < 0x80) {
            out += static_cast<char>(code);
          } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
          } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
          } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
          }
          break;
        }
        default:
          return fail(std::min(i, t_.size() + 1),
                      "invalid string: forbidden character after backslash");
      }
      // The escape has been written in decoded form, so the next run starts after it.
      run = i;
      continue;
    }
    // UTF-8 as RFC 3629 has it: no overlong forms, no surrogates, nothing above U+10FFFF.
    unsigned lo = 0x80, hi = 0xBF;
    int more = 0;
    // C0 and C1 could only begin overlong forms of ASCII, so two-byte sequences start at C2.
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      // The narrowed bounds apply to the second byte only: E0 starts at A0 (U+0800), ED ends at 9F
      // (U+D7FF), F0 starts at 90 (U+10000) and F4 ends at 8F (U+10FFFF).
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      // A continuation byte with no lead, C0, C1, or anything from F5 up.
      return fail(i + 1, "invalid string: ill-formed UTF-8 byte");
    }
    const std::size_t from = i;
    ++i;
    for (int k = 0; k < more; ++k, ++i) {
      const unsigned b = byteAt(i);
      if (b < lo || b > hi)
        return fail(std::min(i, t_.size()) + 1, "invalid string: ill-formed UTF-8 byte");
      // After the second byte the full continuation range holds again.
      lo = 0x80;
      hi = 0xBF;
    }
    run = from;  // copied with the run it belongs to
  }
}

// Finds out whether the object already has this key and notes where, for put() to use when the
// value is complete. The key waits in the Open entry meanwhile, because the value may itself be a
// container with many tokens.
bool JsonReader::key(Open& o, std::string k) {
  Json::Object& members = o.value.members();
  o.slot = SIZE_MAX;
  // Small objects are searched, a large one keeps an index: linear either way.
  constexpr std::size_t kIndexFrom = 16;
  // Built once, when the seventeenth member's key arrives; a plain search for each key of a large
  // object would cost the square of its size.
  if (!o.index && members.size() >= kIndexFrom) {
    o.index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
    for (std::size_t m = 0; m < members.size(); ++m) o.index->emplace(members[m].first, m);
  }
  if (o.index) {
    if (auto it = o.index->find(k); it != o.index->end()) o.slot = it->second;
  } else {
    for (std::size_t m = 0; m < members.size(); ++m)
      if (members[m].first == k) o.slot = m;
  }
  // When repeats are allowed, the last value wins in the first one's place: {"a":1,"b":2,"a":3}
  // reads as a=3, b=2.
  if (o.slot != SIZE_MAX && limits_.refuseRepeatedKeys)
    return fail(i_, "key \"" + k.substr(0, 64) + "\" appears twice", false);
  o.key = std::move(k);
  return true;
}

bool JsonReader::open(Json empty) {
  // Checked before the push, so maxDepth containers may be open at once: with a limit of 2, "[["
  // passes and the third bracket is refused.
  if (static_cast<int>(stack_.size()) >= limits_.maxDepth)
    return fail(i_, "nested deeper than " + std::to_string(limits_.maxDepth) + " levels", false);
  stack_.push_back(Open{std::move(empty), {}, SIZE_MAX, nullptr});
  return true;
}

// A finished value into the open container, or as the root.
void JsonReader::put(Json v) {
  if (stack_.empty()) {
    root_ = std::move(v);
    return;
  }
  Open& o = stack_.back();
  if (o.value.isArray()) {
    o.value.elements().push_back(std::move(v));
    return;
  }
  Json::Object& members = o.value.members();
  if (o.slot != SIZE_MAX) {
    // The member keeps its position, so the index needs no change.
    members[o.slot].second = std::move(v);
    return;
  }
  // Must come before the next line, which moves the key away and changes the size that serves as
  // the new member's position.
  if (o.index) o.index->emplace(o.key, members.size());
  members.emplace_back(std::move(o.key), std::move(v));
}

// One loop over the tokens, steered by `want`. In the switch, "continue" fetches the next token
// while a value is still under way; "break" goes on to the code below it, where a value is
// complete. For {"a":[1]} the 1 is put into the array, ']' puts the array under "a", and '}' puts
// the object as the root. A reader serves one text, as its position and stack are not reset.
std::optional<Json> JsonReader::read() {
  if (!t_.empty() && t_[0] == '\xEF') {  // a byte order mark, whole or not at all
    // Leaves i_ at 3, so the first token starts after the mark, while fault positions still count
    // its bytes.
    for (i_ = 1; i_ < 3; ++i_) {
      if (i_ >= t_.size() || t_[i_] != "\xEF\xBB\xBF"[i_]) {
        fail(i_ + 1, "invalid byte order mark");
        return std::nullopt;
      }
    }
  }
  // What the parser waits for after a value or an opening bracket.
  enum class Want { Value, FirstInArray, AfterElement, FirstKey, Key, Colon, AfterMember };
  Want want = Want::Value;
  for (;;) {
    const Token t = next();
    switch (want) {
      case Want::FirstInArray:
        // Only right after '[' may the array close without a value: "[]" is accepted, but after a
        // comma `want` is Value, so "[1,]" is refused.
        if (t == Token::EndArray) break;
        [[fallthrough]];
      case Want::Value:
        if (t == Token::BeginObject) {
          if (!open(Json(Json::Object{}))) return std::nullopt;
          want = Want::FirstKey;
          continue;
        }
        if (t == Token::BeginArray) {
          if (!open(Json(Json::Array{}))) return std::nullopt;
          want = Want::FirstInArray;
          continue;
        }
        if (t != Token::Value) {
          unexpected(t, "'[', '{' or a literal");
          return std::nullopt;
        }
        put(std::move(value_));
        break;
      case Want::FirstKey:
        // As with arrays, "{}" may close at once, but after a comma a key must follow.
        if (t == Token::EndObject) break;
        [[fallthrough]];
      case Want::Key:
        // A Value token may be any scalar; its first byte shows whether it is a string, which the
        // std::get below depends on.
        if (t != Token::Value || t_[tok_] != '"') {
          unexpected(t, "a string for a key");
          return std::nullopt;
        }
        if (!key(stack_.back(), std::get<std::string>(std::move(value_.v_)))) return std::nullopt;
        want = Want::Colon;
        continue;
      case Want::Colon:
        if (t != Token::Colon) {
          unexpected(t, "':'");
          return std::nullopt;
        }
        want = Want::Value;
        continue;
      case Want::AfterElement:
        if (t == Token::Comma) {
          want = Want::Value;
          continue;
        }
        if (t != Token::EndArray) {
          unexpected(t, "']'");
          return std::nullopt;
        }
        break;
      case Want::AfterMember:
        if (t == Token::Comma) {
          want = Want::Key;
          continue;
        }
        if (t != Token::EndObject) {
          unexpected(t, "'}'");
          return std::nullopt;
        }
        break;
    }
    // A value is complete here: a scalar put, or a container closed.
    if (t == Token::EndArray || t == Token::EndObject) {
      // Taken out before the pop destroys its entry; after the pop the top of the stack is the
      // parent, where put() places it.
      Json done = std::move(stack_.back().value);
      stack_.pop_back();
      put(std::move(done));
    }
    // Nothing is open any more, so the value just completed was the root.
    if (stack_.empty()) break;
    want = stack_.back().value.isArray() ? Want::AfterElement : Want::AfterMember;
  }
  // White space may follow the root but no further token: "1 2" is refused at the 2.
  const Token t = next();
  if (t != Token::End) {
    unexpected(t, "end of input");
    return std::nullopt;
  }
  return std::move(root_);
}

// The fault is written only on failure, so look at it only when nothing is returned.
std::optional<Json> parseJson(std::string_view text, JsonFault& fault, JsonLimits limits) {
  return JsonReader(text, fault, limits).read();
}

}  // namespace gv
