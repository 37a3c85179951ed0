// Parsing of scenario scripts: tokens, commands and their argument rules. Every fault names the
// line and says what was expected and what was found, before any command runs.
#include "apps/headless/scenario.hpp"

#include <charconv>
#include <cmath>
#include <optional>

namespace gv::harness {

namespace {

std::string quote(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

std::optional<double> number(const Token& t) {
  if (t.quoted || t.text.empty()) return std::nullopt;
  double v = 0;
  const char* first = t.text.data();
  const char* last = first + t.text.size();
  if (*first == '+') return std::nullopt;
  auto [ptr, ec] = std::from_chars(first, last, v);
  if (ec != std::errc() || ptr != last || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<double> integer(const Token& t) {
  auto v = number(t);
  if (!v || std::floor(*v) != *v || std::fabs(*v) > 1e9) return std::nullopt;
  return v;
}

bool oneOf(const Token& t, std::initializer_list<std::string_view> words) {
  if (t.quoted) return false;
  for (auto w : words)
    if (t.text == w) return true;
  return false;
}

std::string shown(const std::vector<Token>& args, std::size_t from) {
  if (from >= args.size()) return "nothing";
  std::string out;
  for (std::size_t i = from; i < args.size(); ++i) {
    if (!out.empty()) out += ' ';
    out += args[i].quoted ? quote(args[i].text) : args[i].text;
  }
  return quote(out);
}

// A command's shape: how it reads its arguments (after the command words).
class Reader {
 public:
  Reader(const std::vector<Token>& args, std::size_t from, std::string usage)
      : args_(args), at_(from), from_(from), usage_(std::move(usage)) {}

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  std::size_t left() const { return args_.size() - at_; }

  std::string word(std::initializer_list<std::string_view> allowed = {}) {
    const Token* t = next();
    if (!t) return {};
    if (t->quoted || (allowed.size() && !oneOf(*t, allowed))) return fail(), std::string();
    return t->text;
  }
  std::string text() {
    const Token* t = next();
    if (!t) return {};
    if (!t->quoted) return fail(), std::string();
    return t->text;
  }
  std::string wordOrText() {
    const Token* t = next();
    return t ? t->text : std::string();
  }
  double num(bool whole, double min = -1e18) {
    const Token* t = next();
    if (!t) return 0;
    auto v = whole ? integer(*t) : number(*t);
    if (!v || *v < min) return fail(), 0;
    return *v;
  }
  void end() {
    if (!failed() && at_ != args_.size()) fail();
  }
  void fail() {
    if (error_.empty()) error_ = "expected " + quote(usage_) + ", found " + shown(args_, from_);
  }

 private:
  const Token* next() {
    if (failed()) return nullptr;
    if (at_ >= args_.size()) return fail(), nullptr;
    return &args_[at_++];
  }
  const std::vector<Token>& args_;
  std::size_t at_, from_;
  std::string usage_;
  std::string error_;
};

bool isSetup(Op op) {
  return op == Op::AdsService || op == Op::Setting;
}

// Parses one tokenised command; returns the error text or empty.
std::string parseCommand(const std::vector<Token>& tk, Command& c) {
  const Token& head = tk[0];
  if (head.quoted) return "expected a command, found " + quote(head.text);
  const std::string& w = head.text;
  auto sub = [&](std::size_t i) -> std::string {
    return i < tk.size() && !tk[i].quoted ? tk[i].text : std::string();
  };

  auto simple = [&](Op op, std::string usage) {
    c.op = op;
    Reader r(tk, 1, std::move(usage));
    r.end();
    return r.error();
  };
  auto pathOnly = [&](Op op, std::string usage, std::size_t from) {
    c.op = op;
    Reader r(tk, from, std::move(usage));
    c.path = r.word();
    r.end();
    return r.error();
  };

  if (w == "start") return simple(Op::Start, "start");
  if (w == "restart") return simple(Op::Restart, "restart");
  if (w == "settle") return simple(Op::Settle, "settle");
  if (w == "background") return simple(Op::Background, "background");
  if (w == "foreground") return simple(Op::Foreground, "foreground");
  if (w == "tap") return pathOnly(Op::Tap, "tap PATH", 1);
  if (w == "select") {
    c.op = Op::Select;
    Reader r(tk, 1, "select N (N from 1)");
    c.numbers.push_back(r.num(true, 1));
    r.end();
    return r.error();
  }
  if (w == "key") {
    c.op = Op::Key;
    Reader r(tk, 1, "key back|menu|search");
    c.word = r.word({"back", "menu", "search"});
    r.end();
    return r.error();
  }
  if (w == "network") {
    c.op = Op::Network;
    Reader r(tk, 1, "network on|off|unlisted");
    c.word = r.word({"on", "off", "unlisted"});
    r.end();
    return r.error();
  }
  if (w == "wait") {
    c.op = Op::Wait;
    Reader r(tk, 1, "wait MS (MS from 0)");
    c.numbers.push_back(r.num(false, 0));
    r.end();
    return r.error();
  }
  if (w == "settings") {
    c.op = Op::Setting;
    Reader r(tk, 1, "settings KEY \"VALUE\"");
    c.word = r.word();
    c.text = r.text();
    r.end();
    return r.error();
  }
  if (w == "ads") {
    const std::string kind = sub(1);
    if (kind == "service") {
      c.op = Op::AdsService;
      Reader r(tk, 2, "ads service ready|absent|unsupported|late");
      c.word = r.word({"ready", "absent", "unsupported", "late"});
      r.end();
      return r.error();
    }
    c.op = Op::AdsFill;
    Reader r(tk, 1, "ads interstitial|rewarded|banner fill|nofill");
    c.word = r.word({"interstitial", "rewarded", "banner"});
    c.flag = r.word({"fill", "nofill"}) == "fill";
    r.end();
    return r.error();
  }
  if (w != "expect") return "expected a command, found " + quote(w);

  const std::string what = sub(1);
  auto reader = [&](Op op, std::string usage) {
    c.op = op;
    return Reader(tk, 2, "expect " + usage);
  };
  // 0|1 arguments
  auto bit = [](Reader& r) { return r.word({"0", "1"}) == "1" ? 1.0 : 0.0; };

  if (what == "frame") {
    Reader r = reader(Op::ExpectFrame, "frame PATH LABEL|NUMBER");
    c.path = r.word();
    c.word = r.word();
    r.end();
    if (!r.failed()) {
      if (const auto n = integer(Token{c.word, false})) {
        if (*n < 1) r.fail();
        c.flag = true;
        c.numbers.push_back(*n);
      }
    }
    return r.error();
  }
  if (what == "visible") return pathOnly(Op::ExpectVisible, "expect visible PATH", 2);
  if (what == "hidden") return pathOnly(Op::ExpectHidden, "expect hidden PATH", 2);
  if (what == "at") {
    Reader r = reader(Op::ExpectAt, "at PATH X Y");
    c.path = r.word();
    c.numbers.push_back(r.num(false));
    c.numbers.push_back(r.num(false));
    r.end();
    return r.error();
  }
  if (what == "text") {
    Reader r = reader(Op::ExpectText, "text PATH \"TEXT\"");
    c.path = r.word();
    c.text = r.text();
    r.end();
    return r.error();
  }
  if (what == "flag") {
    Reader r = reader(Op::ExpectFlag, "flag N 0|1");
    c.numbers.push_back(r.num(true, 0));
    c.numbers.push_back(bit(r));
    r.end();
    return r.error();
  }
  if (what == "taken") {
    Reader r = reader(Op::ExpectTaken, "taken N [INSTANCE] 0|1");
    c.numbers.push_back(r.num(true, 1));
    if (r.left() == 2) {
      c.numbers.push_back(r.num(true, 1));
    } else {
      c.numbers.push_back(1);
    }
    c.numbers.push_back(bit(r));
    r.end();
    return r.error();
  }
  if (what == "inventory") {
    Reader r = reader(Op::ExpectInventory, "inventory N...");
    while (r.left() > 0 && !r.failed()) c.numbers.push_back(r.num(true, 1));
    return r.error();
  }
  if (what == "selected") {
    Reader r = reader(Op::ExpectSelected, "selected N|none");
    if (r.left() == 1 && oneOf(tk[2], {"none"})) {
      c.flag = true;
      r.word();
    } else {
      c.numbers.push_back(r.num(true, 1));
    }
    r.end();
    return r.error();
  }
  if (what == "complete") {
    Reader r = reader(Op::ExpectComplete, "complete ROOM SPOT 0|1");
    c.numbers.push_back(r.num(true, 1));
    c.numbers.push_back(r.num(true, 1));
    c.numbers.push_back(bit(r));
    r.end();
    return r.error();
  }
  if (what == "score" || what == "countdown") {
    Reader r = reader(what == "score" ? Op::ExpectScore : Op::ExpectCountdown, what + " N");
    c.numbers.push_back(r.num(true));
    r.end();
    return r.error();
  }
  if (what == "field") {
    Reader r = reader(Op::ExpectField, "field NAME VALUE");
    c.word = r.word();
    c.text = r.wordOrText();
    r.end();
    return r.error();
  }
  if (what == "gate") {
    Reader r = reader(Op::ExpectGate, "gate on|off");
    c.flag = r.word({"on", "off"}) == "on";
    r.end();
    return r.error();
  }
  if (what == "record") {
    Reader r = reader(Op::ExpectRecord, "record LEVEL empty|KEYS (LEVEL 1..3)");
    const double level = r.num(true, 1);
    if (level > 3) r.fail();
    c.numbers.push_back(level);
    if (r.left() == 1 && oneOf(tk.back(), {"empty"})) {
      c.flag = true;
      r.word();
    } else {
      c.numbers.push_back(r.num(true, 0));
    }
    r.end();
    return r.error();
  }
  struct TextCheck {
    std::string_view name;
    Op op;
  };
  static constexpr TextCheck kTextChecks[] = {
      {"log", Op::ExpectLog},         {"nolog", Op::ExpectNoLog},   {"sound", Op::ExpectSound},
      {"nosound", Op::ExpectNoSound}, {"opened", Op::ExpectOpened},
  };
  for (const auto& tc : kTextChecks) {
    if (what != tc.name) continue;
    Reader r = reader(
        tc.op, std::string(tc.name) + (tc.op == Op::ExpectOpened ? " \"URL\"" : " \"TEXT\""));
    c.text = r.text();
    r.end();
    return r.error();
  }
  if (what == "music") {
    Reader r = reader(Op::ExpectMusic, "music playing|stopped");
    c.flag = r.word({"playing", "stopped"}) == "playing";
    r.end();
    return r.error();
  }
  if (what == "banner") {
    Reader r = reader(Op::ExpectBanner, "banner shown|none");
    c.flag = r.word({"shown", "none"}) == "shown";
    r.end();
    return r.error();
  }
  if (what == "exited" || what == "running") {
    Reader r = reader(what == "exited" ? Op::ExpectExited : Op::ExpectRunning, what);
    r.end();
    return r.error();
  }
  return "expected a check, found " + quote("expect " + what);
}

}  // namespace

Result<std::vector<Token>> tokenize(std::string_view line) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < line.size()) {
    const char ch = line[i];
    if (ch == ' ' || ch == '\t' || ch == '\r') {
      ++i;
      continue;
    }
    if (ch == '#') break;
    Token t;
    if (ch == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char q = line[i++];
        if (q == '"') {
          closed = true;
          break;
        }
        if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          t.text += line[i++];
          continue;
        }
        t.text += q;
      }
      if (!closed)
        return Result<std::vector<Token>>::fail("expected a closing \", found the end of the line");
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
        return Result<std::vector<Token>>::fail("expected a space after a quoted text, found " +
                                                quote(std::string(1, line[i])));
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
             line[i] != '#') {
        if (line[i] == '"')
          return Result<std::vector<Token>>::fail("expected a space before a quoted text, found " +
                                                  quote(t.text + "\""));
        t.text += line[i++];
      }
    }
    out.push_back(std::move(t));
  }
  return out;
}

}  // namespace gv::harness

namespace gv::harness {

Parsed parseScript(std::string_view text, std::string file) {
  Parsed out;
  out.script.file = std::move(file);
  int line = 0;
  int startLine = 0;  // where the first start was, for setup after it
  std::size_t pos = 0;
  while (pos <= text.size()) {
    const std::size_t nl = std::min(text.find('\n', pos), text.size());
    const std::string_view raw = text.substr(pos, nl - pos);
    pos = nl + 1;
    ++line;
    auto tokens = tokenize(raw);
    if (!tokens) {
      out.errors.push_back({line, tokens.error()});
      continue;
    }
    if (tokens->empty()) continue;
    Command c;
    c.line = line;
    std::string src;
    for (const auto& t : tokens.value()) {
      if (!src.empty()) src += ' ';
      src += t.quoted ? quote(t.text) : t.text;
    }
    c.source = std::move(src);
    std::string err = parseCommand(tokens.value(), c);
    if (err.empty() && isSetup(c.op) && startLine != 0)
      err = std::string("expected ") + (c.op == Op::Setting ? "settings" : "ads service") +
            " before start, found it after the start on line " + std::to_string(startLine);
    if (!err.empty()) {
      out.errors.push_back({line, std::move(err)});
      continue;
    }
    if (c.op == Op::Start && startLine == 0) startLine = line;
    out.script.commands.push_back(std::move(c));
  }
  return out;
}

}  // namespace gv::harness
