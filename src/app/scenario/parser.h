#pragma once
// Turns the text of a scenario file into a Script, checking every command's shape before
// anything runs. The scenario runner calls it once per file; the first fault of the file is
// thrown as a ParseError "path:line: message".

#include <string>
#include <string_view>

#include "app/scenario/script.h"

namespace ft::scenario {

class Parser {
 public:
  // path names the file in the Script and in errors.
  static Script parse(std::string_view text, const std::string& path);

  // Reads and parses the file; a file that cannot be read is a ParseError of line 0.
  static Script parseFile(const std::string& path);
};

}  // namespace ft::scenario
