// The scenario language as data: one command a line, parsed and checked for its arguments before
// anything runs. The runner (runner.hpp) plays the commands on a headless device.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/result.hpp"

namespace gv::harness {

enum class Op {
  // setup, before start only
  AdsService,
  Setting,
  // running
  Start,
  Restart,
  Tap,
  Select,
  Key,
  Background,
  Foreground,
  Network,
  AdsFill,
  Wait,
  Settle,
  // checks
  ExpectFrame,
  ExpectVisible,
  ExpectHidden,
  ExpectAt,
  ExpectText,
  ExpectFlag,
  ExpectTaken,
  ExpectInventory,
  ExpectSelected,
  ExpectComplete,
  ExpectScore,
  ExpectCountdown,
  ExpectField,
  ExpectGate,
  ExpectRecord,
  ExpectLog,
  ExpectNoLog,
  ExpectMusic,
  ExpectSound,
  ExpectNoSound,
  ExpectOpened,
  ExpectBanner,
  ExpectExited,
  ExpectRunning,
};

// One parsed command. Which members are used depends on op:
//   path     Tap, ExpectFrame/Visible/Hidden/At/Text
//   word     the keyword argument (ads service state, key, network mode, ad kind, frame label,
//            on/off, field name, ...)
//   text     a quoted text (setting value, log line, sound, URL, expected text, field value)
//   numbers  numeric arguments in order (select N, wait MS, at X Y, flag N V, taken N I V, ...)
//   flag     ExpectFrame: word is a frame number; AdsFill: fill; ExpectSelected: none;
//            ExpectRecord: empty
struct Command {
  int line = 0;
  Op op = Op::Start;
  std::string source;  // the command as written, without comment
  std::string path, word, text;
  std::vector<double> numbers;
  bool flag = false;
};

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

// A word or a quoted text of one line.
struct Token {
  std::string text;
  bool quoted = false;
};

// Splits a line into tokens; '#' outside quotes starts a comment. Inside quotes \" and \\ stand
// for " and \. The error names what is wrong (an unterminated text).
Result<std::vector<Token>> tokenize(std::string_view line);

}  // namespace gv::harness
