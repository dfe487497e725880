/*
 * Turns scenario text into token lines on demand, working on a view of the caller's text. Each
 * call to next cuts one raw line, counts it and hands it to tokenize, which strips the comment,
 * resolves quotes and classifies bare words. Lines without tokens are skipped but still counted,
 * so line numbers in errors match the file.
 */
#include "app/scenario/lexer.h"

#include <fmt/format.h>

#include <utility>

#include "app/scenario/limits.h"
#include "app/scenario/parse_error.h"

namespace ft::scenario {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Digits are required on both sides of the point: `-3.5` and `7` pass, while `-`, `.5` and `1.`
// stay words.
bool looksNumeric(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  const std::size_t intStart = i;
  while (i < s.size() && isDecimalDigit(s[i])) ++i;
  if (i == intStart) return false;
  if (i == s.size()) return true;
  if (s[i] != '.') return false;
  const std::size_t fracStart = ++i;
  while (i < s.size() && isDecimalDigit(s[i])) ++i;
  return i > fracStart && i == s.size();
}

// Sees bare words only; quoted text bypasses it, so "true" in quotes stays Quoted.
Token classify(std::string word) {
  Token token;
  if (word == "true" || word == "false") {
    token.kind = Token::Kind::Boolean;
  } else if (looksNumeric(word)) {
    token.kind = Token::Kind::Number;
  }
  token.text = std::move(word);
  return token;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

Lexer::Lexer(std::string_view text, std::string path) : text_(text), path_(std::move(path)) {}

bool Lexer::next(Line& line) {
  while (pos_ < text_.size()) {
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    const std::string_view raw = text_.substr(pos_, end - pos_);
    // Steps past the newline. On the last line this may exceed the text size, which ends the loop
    // on the next call.
    pos_ = end + 1;
    ++lineNumber_;
    // Measured on the raw line, so comments and a trailing carriage return count towards the
    // limit.
    if (raw.size() > kMaxLineLength) {
      throw ParseError(path_, lineNumber_,
                       fmt::format("line longer than {} characters", kMaxLineLength));
    }
    std::string source;
    std::vector<Token> tokens = tokenize(raw, path_, lineNumber_, &source);
    if (tokens.empty()) continue;
    line.number = lineNumber_;
    line.source = std::move(source);
    line.tokens = std::move(tokens);
    return true;
  }
  return false;
}

std::vector<Token> Lexer::tokenize(std::string_view line, const std::string& path, int lineNumber,
                                   std::string* source) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  // Without a comment the source runs to the end of the line.
  std::size_t commentAt = line.size();
  while (i < line.size()) {
    const char c = line[i];
    if (isBlank(c)) {
      ++i;
      continue;
    }
    if (c == '#') {
      commentAt = i;
      break;
    }
    if (c == '"') {
      Token token{Token::Kind::Quoted, {}};
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char q = line[i++];
        if (q == '"') {
          closed = true;
          break;
        }
        if (q != '\\') {
          token.text += q;
          continue;
        }
        // A backslash as the last character has nothing to escape; leaving the loop here reports
        // the text as unterminated.
        if (i == line.size()) break;
        const char escaped = line[i++];
        if (escaped != '"' && escaped != '\\') {
          throw ParseError(
              path, lineNumber,
              fmt::format("bad escape \\{} in quoted text (only \\\" and \\\\ are escapes)",
                          escaped));
        }
        token.text += escaped;
      }
      if (!closed) throw ParseError(path, lineNumber, "unterminated quoted text");
      // A closing quote glued to more text would leave it unclear where the token ends.
      if (i < line.size() && !isBlank(line[i]) && line[i] != '#') {
        throw ParseError(path, lineNumber, "expected a blank after the closing quote");
      }
      tokens.push_back(std::move(token));
      continue;
    }
    const std::size_t start = i;
    // `#` ends a word even without a blank before it: `a#b` yields the token `a`.
    while (i < line.size() && !isBlank(line[i]) && line[i] != '#') {
      if (line[i] == '"') {
        throw ParseError(path, lineNumber,
                         fmt::format("unexpected quote after \"{}\" (a quoted text must be a "
                                     "token of its own)",
                                     line.substr(start, i - start)));
      }
      ++i;
    }
    tokens.push_back(classify(std::string(line.substr(start, i - start))));
  }
  // commentAt is set only by a `#` outside quotes, so one inside quoted text survives in the
  // source.
  if (source) *source = std::string(trimmed(line.substr(0, commentAt)));
  return tokens;
}

}  // namespace ft::scenario
