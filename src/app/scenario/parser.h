#pragma once
// Turns the text of a scenario file into a Script, checking every command's shape before
// anything runs. The scenario runner calls it once per file; the first fault of the file is
// thrown as a ParseError "path:line: message".

#include <string>
#include <string_view>
#include <vector>

#include "app/scenario/script.h"

namespace ft::scenario {

// What a file's names are checked against while parsing: the build list for `load`,
// `expect scene`, `until loaded` and the like, and (when classes is set) the reflected
// component classes for CLASS.PATH and CLASS.OPERATION.
struct ParseNames {
  std::vector<std::string> scenes;
  bool classes = false;
};

class Parser {
 public:
  // path names the file in the Script and in errors. A leading byte-order mark is skipped.
  // Without names, scene and class names are left to the run.
  static Script parse(std::string_view text, const std::string& path,
                      const ParseNames* names = nullptr);

  // Reads and parses the file (at most kMaxFileBytes); a file that cannot be read is a
  // ParseError of line 0.
  static Script parseFile(const std::string& path, const ParseNames& names);
  static Script parseFile(const std::string& path);
};

}  // namespace ft::scenario
