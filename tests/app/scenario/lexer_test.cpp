/*
 * Checks how scenario text is cut into tokens and how a text of several lines is walked. Single
 * lines go through the static tokenize and are compared as whole token lists, while the walker
 * refills one Line per call until it returns false. Failures are compared by exact message, so
 * rewording one breaks a test here.
 */
#include "app/scenario/lexer.h"

#include <gtest/gtest.h>

#include "app/scenario/parse_error.h"

namespace ft::scenario {
namespace {

using Kind = Token::Kind;

std::vector<Token> tokens(std::string_view line) { return Lexer::tokenize(line, "t.scn", 1); }

// Line number 7 is passed in so that the expected messages prove the caller's number is the one
// reported.
std::string errorOf(std::string_view line) {
  try {
    Lexer::tokenize(line, "t.scn", 7);
  } catch (const ParseError& error) {
    return error.what();
  }
  return "no error";
}

// A decimal point needs digits on both sides and may occur once, so .5, 5. and 1.5.2 stay words.
// Quotes win over content: "true" in quotes is Quoted, not Boolean.
TEST(ScenarioLexer, ClassifiesWordsNumbersBooleansAndQuotedTexts) {
  const std::vector<Token> expected = {
      {Kind::Word, "set-int"}, {Kind::Quoted, "a b"},    {Kind::Number, "-0.5"},
      {Kind::Boolean, "true"}, {Kind::Boolean, "false"}, {Kind::Number, "2.25"},
      {Kind::Number, "17"},    {Kind::Quoted, "true"},   {Kind::Word, "1.5.2"},
      {Kind::Word, ".5"},      {Kind::Word, "5."},       {Kind::Word, "-"},
      {Kind::Word, "True"},    {Kind::Quoted, ""},       {Kind::Word, "(a+b)*150"},
  };
  EXPECT_EQ(tokens("set-int \"a b\" -0.5 true false 2.25 17 \"true\" 1.5.2 .5 5. - True \"\" "
                   "(a+b)*150"),
            expected);
}

TEST(ScenarioLexer, QuotedTextsResolveTheirEscapesAndKeepBlanksAndHashes) {
  const std::vector<Token> expected = {
      {Kind::Word, "log"}, {Kind::Quoted, "say \"hi\" \\ # not a comment"}, {Kind::Quoted, "\t"}};
  // The second literal puts a real tab between the quotes; a backslash followed by t would be a
  // bad escape.
  EXPECT_EQ(tokens(R"(log "say \"hi\" \\ # not a comment" )"
                   "\"\t\""),
            expected);
}

TEST(ScenarioLexer, CommentsEndTheLineOutsideQuotes) {
  const std::vector<Token> twoTokens = {{Kind::Word, "frames"}, {Kind::Number, "2"}};
  EXPECT_EQ(tokens("frames 2 # let it settle"), twoTokens);
  // A hash needs no blank before it to start a comment.
  EXPECT_EQ(tokens("frames 2#glued"), twoTokens);
  EXPECT_EQ(tokens("  \tframes   2\t"), twoTokens);
  EXPECT_EQ(tokens("frames 2\r"), twoTokens);
  EXPECT_TRUE(tokens("# only a comment").empty());
  EXPECT_TRUE(tokens("   ").empty());
  const std::vector<Token> quotedThenComment = {{Kind::Word, "log"}, {Kind::Quoted, "x"}};
  EXPECT_EQ(tokens("log \"x\"# after"), quotedThenComment);
}

TEST(ScenarioLexer, LinesKeepTheirNumbersAndSourceAcrossBlanksAndComments) {
  const std::string text = "# header\n\nboot   # start\r\n  \n  frames 2\nlog \"a # b\" # c";
  Lexer lexer(text, "t.scn");
  Line line;
  ASSERT_TRUE(lexer.next(line));
  EXPECT_EQ(line.number, 3);
  EXPECT_EQ(line.source, "boot");
  ASSERT_TRUE(lexer.next(line));
  EXPECT_EQ(line.number, 5);
  EXPECT_EQ(line.source, "frames 2");
  ASSERT_TRUE(lexer.next(line));
  EXPECT_EQ(line.number, 6);
  EXPECT_EQ(line.source, "log \"a # b\"");
  EXPECT_FALSE(lexer.next(line));
}

TEST(ScenarioLexer, MalformedQuotesAreErrorsAtTheirLine) {
  // An escaped quote does not close the text, so the third case runs off its line.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"(log "never closed)", "t.scn:7: unterminated quoted text"},
      {R"(log "ends in a backslash\)", "t.scn:7: unterminated quoted text"},
      {R"(log "escaped close\")", "t.scn:7: unterminated quoted text"},
      {R"(log "a\nb")", R"(t.scn:7: bad escape \n in quoted text (only \" and \\ are escapes))"},
      {R"(log "a\'b")", R"(t.scn:7: bad escape \' in quoted text (only \" and \\ are escapes))"},
      {R"(log "a"b)", "t.scn:7: expected a blank after the closing quote"},
      {R"(log ab"c")",
       "t.scn:7: unexpected quote after \"ab\" (a quoted text must be a token of its own)"},
  };
  for (const auto& [line, message] : cases) EXPECT_EQ(errorOf(line), message) << line;
}

}  // namespace
}  // namespace ft::scenario
