// Parsing of scenario scripts: tokens, the argument reader and the lookup of each line's row in
// the command table. Every fault names the line and says what was expected and what was found,
// before any command runs.
#include <charconv>
#include <cmath>
#include <optional>

#include "apps/headless/scenario.hpp"

namespace gv::harness {

namespace {

std::string quote(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// Joins the arguments from `from` on with single spaces, puts quoted tokens back in their quotes,
// then quotes the whole. When none are left it gives the bare word nothing, without quotes, so it
// can't be mistaken for an argument that was written in the script.
std::string shown(const std::vector<Token>& args, std::size_t from) {
  if (from >= args.size()) return "nothing";
  std::string out;
  for (std::size_t i = from; i < args.size(); ++i) {
    if (!out.empty()) out += ' ';
    out += args[i].quoted ? quote(args[i].text) : args[i].text;
  }
  return quote(out);
}

std::string shownNumber(double v) {
  // The size test comes first so that the cast to long long stays in range. 800 prints as 800,
  // while 2.5 goes to the line below and prints as 2.500000.
  if (std::fabs(v) < 1e15 && std::floor(v) == v) return std::to_string(static_cast<long long>(v));
  return std::to_string(v);
}

}  // namespace

std::optional<double> numberOf(const Token& t) {
  // A quoted "5" is a text, not a number. The empty test also protects the read of *first below.
  if (t.quoted || t.text.empty()) return std::nullopt;
  double v = 0;
  const char* first = t.text.data();
  const char* last = first + t.text.size();
  if (*first == '+') return std::nullopt;
  auto [ptr, ec] = std::from_chars(first, last, v);
  // from_chars stops at the first character it can't use, so 12px is refused because ptr falls
  // short of last. It also reads inf and nan, which is why isfinite is needed.
  if (ec != std::errc() || ptr != last || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string_view Command::name() const {
  return spec ? spec->word : std::string_view();
}

// --- Reader --------------------------------------------------------------------------------

const Token* Reader::next() {
  // After the first fault each read yields null, so a row's parse can go on calling readers
  // without testing each result; they return empty values or 0.
  if (failed()) return nullptr;
  if (at_ >= args_.size()) return fail(), nullptr;
  return &args_[at_++];
}

std::string Reader::word(std::initializer_list<std::string_view> allowed) {
  const Token* t = next();
  if (!t) return {};
  // A quoted token is refused even when its text equals an allowed word. With an empty `allowed`,
  // any bare word passes.
  bool ok = !t->quoted;
  if (ok && allowed.size()) {
    ok = false;
    for (auto w : allowed) ok = ok || t->text == w;
  }
  if (!ok) return fail(), std::string();
  return t->text;
}

std::string Reader::text() {
  const Token* t = next();
  if (!t) return {};
  if (!t->quoted) return fail(), std::string();
  return t->text;
}

std::string Reader::wordOrText() {
  const Token* t = next();
  return t ? t->text : std::string();
}

double Reader::num(bool whole, double min, double max) {
  const Token* t = next();
  if (!t) return 0;
  auto v = numberOf(*t);
  // Whole numbers beyond a billion are no count, frame or index of this game.
  if (v && whole && (std::floor(*v) != *v || std::fabs(*v) > 1e9)) v.reset();
  // A non-number, an unwanted fraction and a value below min share the usage message; only a value
  // above max gets the limit spelled out. With whole set and a range of 0 to 799, 2.5 and -1 end
  // here, while 900 reports "at most 799".
  if (!v || *v < min) return fail(), 0;
  if (*v > max) {
    failWith("expected " + quote(usage_) + " with at most " + shownNumber(max) + ", found " +
             quote(t->text));
    return 0;
  }
  return *v;
}

int Reader::bit() {
  // A refused word comes back empty and so gives 0, the same as a real 0; only failed() tells them
  // apart.
  return word({"0", "1"}) == "1" ? 1 : 0;
}

void Reader::end() {
  if (!failed() && at_ != args_.size()) fail();
}

void Reader::fail() {
  // Shows the arguments from from_, not at_, so the message holds the whole argument list
  // whichever token was at fault.
  failWith("expected " + quote(usage_) + ", found " + shown(args_, from_));
}

void Reader::failWith(std::string message) {
  // The first message wins, so later faults that follow from it can't hide it. failed() tests for
  // a non-empty error, so an empty message would not count as a failure.
  if (error_.empty()) error_ = std::move(message);
}

// --- lines -----------------------------------------------------------------------------------

Result<std::vector<Token>> tokenize(std::string_view line) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < line.size()) {
    const char ch = line[i];
    // Taking '\r' as a blank lets files with CRLF line ends parse like the rest.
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
        // A backslash escapes only a quote or another backslash. Before anything else it stays in
        // the text, so \n inside quotes is two characters.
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
        // A quote inside a bare word is an error, not the start of a new token: ab"c" is refused
        // with ab" as what was found.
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

namespace {

// The row of a line: its two words ("expect frame", "ads service") or its first; the number of
// words the row takes. Null with the error text when there is none.
const CommandSpec* findRow(const std::vector<Token>& tk, std::size_t& words, std::string& error) {
  // Needs at least one token; parseScript skips empty lines before it calls this.
  const Token& head = tk[0];
  if (head.quoted) {
    error = "expected a command, found " + quote(head.text);
    return nullptr;
  }
  const std::string second = tk.size() > 1 && !tk[1].quoted ? tk[1].text : std::string();
  const std::string both = head.text + " " + second;
  // Two-word rows are tried over the whole table first, so a one-word row with the same first word
  // can't take the line, whatever the table's order.
  for (const auto& row : commandTable()) {
    if (row.word == both) {
      words = 2;
      return &row;
    }
  }
  for (const auto& row : commandTable()) {
    if (row.word == head.text) {
      words = 1;
      return &row;
    }
  }
  error = head.text == "expect" ? "expected a check, found " + quote(both)
                                : "expected a command, found " + quote(head.text);
  return nullptr;
}

}  // namespace

Parsed parseScript(std::string_view text, std::string file) {
  Parsed out;
  out.script.file = std::move(file);
  int line = 0;
  int startLine = 0;  // where the first start was, for setup after it
  std::size_t pos = 0;
  // The test is <= so that an empty last line is still visited. Without a final newline, nl is
  // text.size() and pos becomes one more than that, which ends the loop.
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
    std::size_t words = 0;
    std::string err;
    // On failure `err` is set and `words` stays 0; no Reader is made, and the line goes straight
    // to the error list.
    c.spec = findRow(tokens.value(), words, err);
    if (c.spec) {
      Reader r(tokens.value(), words, std::string(c.spec->usage));
      c.spec->parse(r, c);
      // Catches arguments the row's parse left unread. If parse has already failed, this keeps its
      // message.
      r.end();
      err = r.error();
    }
    // Checked only when the line has no other fault, so each line adds at most one error.
    if (err.empty() && c.spec->setup && startLine != 0)
      err = "expected " + std::string(c.spec->word) +
            " before start, found it after the start on line " + std::to_string(startLine);
    if (!err.empty()) {
      out.errors.push_back({line, std::move(err)});
      continue;
    }
    // Lines count from 1, so 0 means no start yet. A faulty start has already been skipped above
    // and doesn't count, and a second start leaves the first one's line in place.
    if (c.name() == "start" && startLine == 0) startLine = line;
    out.script.commands.push_back(std::move(c));
  }
  return out;
}

}  // namespace gv::harness
