// The scenario language as data: one command a line, parsed and checked for its arguments before
// anything runs. Every command is one row of the command table (commands.cpp): its words, its
// usage, how it reads its arguments and what it does on a running session (runner.hpp).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.hpp"

namespace gv::harness {

class Session;
struct CommandSpec;

// One parsed command. Which members are used is the command's own affair (its row in the table
// fills them when it parses, and reads them back when it runs):
//   path     the Clip a command names
//   word     a keyword argument (ads service state, key, network mode, ad kind, frame label,
//            on/off, field name, ...)
//   text     a quoted text (setting value, log line, sound, URL, expected text, field value)
//   numbers  numeric arguments in order (select N, wait MS, at X Y, flag N V, taken N I V, ...)
//   flag     a yes/no the command reads from its arguments (fill, none, empty, a frame number)
struct Command {
  int line = 0;
  const CommandSpec* spec = nullptr;
  std::string source;  // the command as written, without comment
  std::string path, word, text;
  std::vector<double> numbers;
  bool flag = false;

  // The command's words: "tap", "expect frame", "ads service".
  std::string_view name() const;
};

// A word or a quoted text of one line.
struct Token {
  std::string text;
  bool quoted = false;
};

// Reads one command's arguments (after its words) against its usage; the first fault becomes
// `expected "<usage>", found <the arguments>`.
class Reader {
 public:
  Reader(const std::vector<Token>& args, std::size_t from, std::string usage)
      : args_(args), at_(from), from_(from), usage_(std::move(usage)) {}

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  std::size_t left() const { return args_.size() - at_; }
  // The next token, if any, without taking it.
  const Token* peek() const { return at_ < args_.size() ? &args_[at_] : nullptr; }

  // A bare word, one of `allowed` when given.
  std::string word(std::initializer_list<std::string_view> allowed = {});
  std::string text();        // a quoted text
  std::string wordOrText();  // either
  // A number (whole when asked) from min up to max; outside it the error says the range.
  double num(bool whole, double min = -1e18, double max = 1e18);
  int bit();  // 0 or 1
  void end();
  void fail();
  void failWith(std::string message);
  // Another shape of the same command (`tap X Y` beside `tap PATH`).
  void setUsage(std::string usage) { usage_ = std::move(usage); }

 private:
  const Token* next();
  const std::vector<Token>& args_;
  std::size_t at_, from_;
  std::string usage_;
  std::string error_;
};

// A command's row. `parse` fills the command from its arguments (the reader stands after the
// command's words); `run` plays it and returns the failure text, or empty.
struct CommandSpec {
  std::string_view word;   // one or two words: "tap", "expect frame"
  std::string_view usage;  // as errors and docs/scenarios.md show it
  bool setup = false;      // allowed before `start` only
  void (*parse)(Reader&, Command&) = nullptr;
  std::string (*run)(Session&, const Command&) = nullptr;
};

// Every command the language knows, in the order docs/scenarios.md explains them.
std::span<const CommandSpec> commandTable();

struct Script {
  std::string file;
  std::vector<Command> commands;
};

// A parse failure names the line; the text is "<what was expected>, <what was found>".
struct ParseError {
  int line = 0;
  std::string message;
};

struct Parsed {
  Script script;
  std::vector<ParseError> errors;  // in line order; the runner reports the first
};

Parsed parseScript(std::string_view text, std::string file);

// Splits a line into tokens; '#' outside quotes starts a comment. Inside quotes \" and \\ stand
// for " and \. The error names what is wrong (an unterminated text).
Result<std::vector<Token>> tokenize(std::string_view line);

// Parses a number token as the scripts write them (no leading '+', finite), or nothing.
std::optional<double> numberOf(const Token& t);

}  // namespace gv::harness
