// Fuzz target: a scenario file parsed against the game's names, and run on the game's content
// when it is short: at most 40 commands, no number above 10 in its text and no `win-level`
// (which plays a whole level), so that one input runs a few frames rather than minutes. A
// ParseError is a correct refusal, a failed or erroring run a correct report; a crash, a sanitizer
// report or a hang is a finding.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/scenario/parse_error.h"
#include "app/scenario/parser.h"
#include "app/scenario/runner.h"
#include "fuzz_support.h"
#include "platform/engine/content/content.h"

namespace {

std::shared_ptr<const ft::Content> content;

bool short_(std::string_view text, const ft::scenario::Script& script) {
  if (script.commands.size() > 40 || text.find("win-level") != std::string_view::npos) return false;
  long number = 0;
  bool inNumber = false;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      number = inNumber ? std::min(number * 10 + (c - '0'), 1000L) : c - '0';
      inNumber = true;
      if (number > 10) return false;
    } else {
      inNumber = false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ft::fuzz::silenceStreams();
  content = ft::Content::loadAndValidate(FIRETEAM_CONTENT_DIR);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ft::scenario::ParseNames names{content->buildList(), true};
  ft::scenario::Script script;
  try {
    script = ft::scenario::Parser::parse(text, "fuzz.scn", &names);
  } catch (const ft::scenario::ParseError&) {
    return 0;
  }
  if (!short_(text, script)) return 0;
  ft::scenario::Runner runner(content);
  (void)runner.runScript(script);
  return 0;
}
