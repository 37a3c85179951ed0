// Reading the art library from its JSON files (format: art/FORMAT.md). Everything the loader
// accepts is consistent: frame ranges inside timelines, known symbols, no symbol inside itself.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/art.hpp"
#include "platform/result.hpp"

namespace gv {

// A folder (every *.json in it, merged in file-name order) or a single JSON file. Sound files
// are looked up beside the JSON: one missing fails the load unless the sound has tones to stand
// in. Errors name the file, the symbol and what is wrong, one per line.
Result<Library> loadLibrary(const std::string& pathOrDir);

// The sounds whose file is not beside the art at pathOrDir, one line each (the art check's).
std::vector<std::string> missingSoundFiles(const Library& lib, const std::string& pathOrDir);

// One complete library from text; fileName only labels the errors. Sound files are not looked up.
Result<Library> parseLibrary(std::string_view json, std::string_view fileName);

// A library in two steps, so that a page can draw its first screen before the rest is read:
// the first part may name child symbols it does not define; completeLibrary adds the second
// part and checks the whole, as parseLibrary would. Nothing of the first part moves.
Result<Library> parseLibraryPart(std::string_view json, std::string_view fileName);
std::optional<std::string> completeLibrary(Library& lib, std::string_view json,
                                           std::string_view fileName);

// completeLibrary in steps: parts added one by one, each checked on its own and against what the
// library holds; then the checks of the whole (every child's symbol exists, no symbol holds
// itself) once the last is in. where names the library in the errors.
std::optional<std::string> addLibraryPart(Library& lib, std::string_view json,
                                          std::string_view fileName);
std::optional<std::string> checkLibrary(const Library& lib, std::string_view where);

// checkLibrary in steps, so that a page can draw between two: each step reads at most budget
// child entries of the library's symbols; the errors are the same, in the same order. The
// library must not change while it is checked.
class LibraryCheck {
 public:
  LibraryCheck(const Library& lib, std::string_view where);
  ~LibraryCheck();
  LibraryCheck(const LibraryCheck&) = delete;
  LibraryCheck& operator=(const LibraryCheck&) = delete;
  // False once the whole is checked; result() then holds what checkLibrary returns.
  bool step(std::size_t budget);
  std::optional<std::string> result() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace gv
