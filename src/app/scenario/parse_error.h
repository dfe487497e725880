#pragma once
// The one error a scenario file can raise before it runs: where it is and what is wrong.
// Thrown by the Lexer and Parser; the scenario runner prints what() and exits with status 2.

#include <stdexcept>
#include <string>

namespace ft::scenario {

class ParseError : public std::runtime_error {
 public:
  // line 0 stands for the file as a whole (it could not be read).
  ParseError(std::string path, int line, std::string message);

  const std::string& path() const { return path_; }
  int line() const { return line_; }
  const std::string& message() const { return message_; }

 private:
  std::string path_;
  int line_;
  std::string message_;
};

}  // namespace ft::scenario
