// Reading a stored record's text: bounded in size and depth, linear in its length. The depth is
// checked while parsing, so a record nested a hundred thousand deep is refused at its 17th
// bracket instead of costing the stack later (copying, writing and freeing JSON recurse). Every
// other JSON text is read by the same parser within the general depth bound (parseJsonText).
#include "platform/services.hpp"

namespace gv {

Result<Json> parseRecordText(std::string_view text) {
  if (text.size() > kMaxRecordBytes)
    return Result<Json>::fail("larger than " + std::to_string(kMaxRecordBytes) + " bytes (" +
                              std::to_string(text.size()) + ")");
  JsonFault fault;
  std::optional<Json> root =
      parseJson(text, fault, JsonLimits{.maxDepth = kMaxRecordDepth, .refuseRepeatedKeys = true});
  if (!root) {
    if (!fault.syntax) return Result<Json>::fail(fault.why);
    return Result<Json>::fail("not JSON at byte " + std::to_string(fault.byte) + " (line " +
                              std::to_string(fault.line) + ", column " +
                              std::to_string(fault.column) + ": " + fault.why + ")");
  }
  if (!root->isObject()) return Result<Json>::fail("not a set of keys");
  return std::move(*root);
}

std::optional<Json> parseJsonText(std::string_view text) {
  JsonFault fault;
  return parseJson(text, fault);
}

}  // namespace gv
