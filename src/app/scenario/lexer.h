#pragma once
// Splits a scenario file into lines of tokens: blanks separate tokens, `#` starts a comment
// outside quotes, double quotes hold blanks with the escapes \" and \\. The Parser pulls
// one command line at a time; lexical faults are thrown as ParseError.

#include <string>
#include <string_view>
#include <vector>

namespace ft::scenario {

struct Token {
  // Number: -?digits(.digits)?; Boolean: true or false; Quoted: written in double quotes
  // (text holds the content with escapes resolved); Word: anything else.
  enum class Kind { Word, Number, Boolean, Quoted };

  Kind kind = Kind::Word;
  std::string text;

  bool operator==(const Token&) const = default;
};

struct Line {
  int number = 0;             // 1-based
  std::string source;         // without the comment and outer blanks
  std::vector<Token> tokens;  // never empty
};

class Lexer {
 public:
  // text must outlive the lexer; path names the file in errors.
  Lexer(std::string_view text, std::string path);

  // Moves to the next line holding tokens; false once the text is used up.
  bool next(Line& line);

  // The tokens of one line; lineNumber and path only serve the error message.
  static std::vector<Token> tokenize(std::string_view line, const std::string& path, int lineNumber,
                                     std::string* source = nullptr);

 private:
  std::string_view text_;
  std::string path_;
  std::size_t pos_ = 0;
  int lineNumber_ = 0;
};

}  // namespace ft::scenario
