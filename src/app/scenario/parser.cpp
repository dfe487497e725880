#include "app/scenario/parser.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "app/scenario/arguments.h"
#include "app/scenario/condition_parser.h"
#include "app/scenario/expression_parser.h"
#include "app/scenario/lexer.h"
#include "app/scenario/parse_error.h"

namespace ft::scenario {

namespace {

constexpr std::size_t kOpen = std::numeric_limits<std::size_t>::max();
constexpr int kIntMost = std::numeric_limits<int>::max();
constexpr std::int64_t kInt64Most = std::numeric_limits<std::int64_t>::max();

using Variables = std::set<std::string>;
using Read = Instruction (*)(const Arguments&, Variables&);

struct CommandForm {
  std::string_view name;
  std::string_view usage;  // after the name
  Read read;
};

Instruction seed(const Arguments& args, Variables&) {
  args.requireCount(1);
  return Seed{static_cast<std::uint64_t>(args.wholeNumber(0, 0, kInt64Most))};
}

Instruction frameTime(const Arguments& args, Variables&) {
  args.requireCount(1);
  return FrameTime{args.seconds(0, true)};
}

template <PrefKind kind>
Instruction setPref(const Arguments& args, Variables& variables) {
  args.requireCount(2, kOpen);
  return SetPref{kind, args.text(0), args.value(1, variables)};
}

Instruction setField(const Arguments& args, Variables& variables) {
  args.requireCount(2, kOpen);
  return SetField{args.fieldPath(0), args.value(1, variables)};
}

Instruction network(const Arguments& args, Variables&) {
  args.requireCount(1);
  return SetNetwork{args.keyword<Reachability>(0, "network",
                                               {{"none", Reachability::None},
                                                {"carrier", Reachability::Carrier},
                                                {"lan", Reachability::Lan}})};
}

Instruction memory(const Arguments& args, Variables&) {
  args.requireCount(1);
  return SetMemory{args.wholeNumber(0, 0, kInt64Most)};
}

Instruction ads(const Arguments& args, Variables&) {
  args.requireCount(2);
  const AdKind kind = args.keyword<AdKind>(0, "advert kind",
                                           {{"interstitial", AdKind::Interstitial},
                                            {"rewarded", AdKind::Rewarded},
                                            {"video", AdKind::Video}});
  return SetAds{kind, args.keyword<bool>(1, "switch", {{"on", true}, {"off", false}})};
}

Instruction videoResult(const Arguments& args, Variables&) {
  args.requireCount(1);
  return SetVideoResult{args.keyword<VideoResult>(0, "video result",
                                                  {{"finished", VideoResult::Finished},
                                                   {"skipped", VideoResult::Skipped},
                                                   {"failed", VideoResult::Failed}})};
}

template <class Plain>
Instruction plain(const Arguments& args, Variables&) {
  args.requireCount(0);
  return Plain{};
}

Instruction load(const Arguments& args, Variables&) {
  args.requireCount(1);
  return Load{args.text(0)};
}

Instruction frames(const Arguments& args, Variables&) {
  args.requireCount(1);
  return RunFrames{args.wholeNumber(0, 0, kInt64Most)};
}

Instruction seconds(const Arguments& args, Variables&) {
  args.requireCount(1);
  return RunSeconds{args.seconds(0)};
}

Instruction until(const Arguments& args, Variables& variables) {
  const std::size_t n = args.size();
  if (n < 3 || args[n - 2].kind == Token::Kind::Quoted || args[n - 2].text != "within") {
    args.fail("expected a condition, then \"within S\" (usage: until CONDITION within S)");
  }
  Condition condition =
      ConditionParser::parse(args.from(0).first(n - 2), "until", " within S", variables);
  return Until{std::move(condition), args.seconds(n - 1)};
}

Instruction let(const Arguments& args, Variables& variables) {
  args.requireCount(2, kOpen);
  const Token& name = args[0];
  if (name.kind == Token::Kind::Quoted || !ExpressionParser::isIdentifier(name.text)) {
    args.fail(
        fmt::format("expected a name of letters, digits and _, got {}", Arguments::describe(name)));
  }
  Let bound{name.text, args.value(1, variables)};
  // Bound after its own VALUE, so `let x $x + 1` needs an earlier x.
  variables.insert(name.text);
  return bound;
}

Instruction call(const Arguments& args, Variables&) {
  args.requireCount(1, kOpen);
  const Token& target = args[0];
  std::optional<FieldPath> path;
  if (target.kind != Token::Kind::Quoted) {
    try {
      path = ExpressionParser::parseFieldPath(target.text);
    } catch (const SyntaxError&) {
    }
  }
  if (!path || path->segments.size() != 1 || path->segments[0].index) {
    args.fail(fmt::format("expected CLASS.OPERATION, got {}", Arguments::describe(target)));
  }
  Call result{path->className, path->segments[0].name, {}};
  for (std::size_t i = 1; i < args.size(); ++i) {
    const Token& token = args[i];
    switch (token.kind) {
      case Token::Kind::Quoted:
        result.args.emplace_back(token.text);
        break;
      case Token::Kind::Boolean:
        result.args.emplace_back(token.text == "true");
        break;
      case Token::Kind::Number:
        if (auto number = ExpressionParser::parseNumber(token.text)) {
          result.args.push_back(std::move(*number));
          break;
        }
        args.fail(fmt::format("bad number {}", Arguments::describe(token)));
      case Token::Kind::Word:
        args.fail(fmt::format("arguments are numbers, booleans or quoted texts, got {}",
                              Arguments::describe(token)));
    }
  }
  return result;
}

Instruction killSoldiers(const Arguments& args, Variables&) {
  args.requireCount(0, 1);
  KillSoldiers kill;
  if (args.size() == 1) kill.count = static_cast<int>(args.wholeNumber(0, 0, kIntMost));
  return kill;
}

Instruction playerHp(const Arguments& args, Variables& variables) {
  args.requireCount(1, kOpen);
  return PlayerHp{args.value(0, variables)};
}

Instruction press(const Arguments& args, Variables&) {
  args.requireCount(1);
  return Press{args.keyword<PressInput>(0, "input",
                                        {{"next", PressInput::Next},
                                         {"previous", PressInput::Previous},
                                         {"holster", PressInput::Holster},
                                         {"weapon1", PressInput::Weapon1},
                                         {"weapon2", PressInput::Weapon2},
                                         {"weapon3", PressInput::Weapon3},
                                         {"weapon4", PressInput::Weapon4},
                                         {"weapon5", PressInput::Weapon5},
                                         {"weapon6", PressInput::Weapon6},
                                         {"weapon7", PressInput::Weapon7},
                                         {"weapon8", PressInput::Weapon8},
                                         {"weapon9", PressInput::Weapon9},
                                         {"drop", PressInput::Drop},
                                         {"select-grenade", PressInput::SelectGrenade},
                                         {"dpad-left", PressInput::DpadLeft},
                                         {"dpad-right", PressInput::DpadRight},
                                         {"dpad-down", PressInput::DpadDown}})};
}

template <bool held>
Instruction hold(const Arguments& args, Variables&) {
  args.requireCount(1);
  return Hold{args.keyword<HoldInput>(
                  0, "input",
                  {{"grenade", HoldInput::Grenade}, {"toggle-camera", HoldInput::ToggleCamera}}),
              held};
}

Instruction scroll(const Arguments& args, Variables& variables) {
  args.requireCount(1, kOpen);
  return Scroll{args.value(0, variables)};
}

Instruction pickup(const Arguments& args, Variables&) {
  args.requireCount(1, 2);
  const PickupKind kind = args.keyword<PickupKind>(0, "pickup",
                                                   {{"gun", PickupKind::Gun},
                                                    {"grenade", PickupKind::Grenade},
                                                    {"power", PickupKind::Power},
                                                    {"crate", PickupKind::Crate}});
  // Only a gun names its slot.
  if (args.size() != (kind == PickupKind::Gun ? 2u : 1u)) args.failCount();
  Pickup result{kind, 0};
  if (kind == PickupKind::Gun) result.slot = static_cast<int>(args.wholeNumber(1, 0, kIntMost));
  return result;
}

Instruction claimDay(const Arguments& args, Variables&) {
  args.requireCount(1);
  return ClaimDay{static_cast<int>(args.wholeNumber(0, 0, kIntMost))};
}

Instruction expect(const Arguments& args, Variables& variables) {
  return Expect{ConditionParser::parse(args.from(0), "expect", "", variables)};
}

constexpr CommandForm kCommands[] = {
    {"seed", "N", seed},
    {"dt", "SECONDS", frameTime},
    {"set-int", "KEY VALUE", setPref<PrefKind::Int>},
    {"set-float", "KEY VALUE", setPref<PrefKind::Float>},
    {"set-field", "CLASS.PATH VALUE", setField},
    {"network", "none|carrier|lan", network},
    {"memory", "MB", memory},
    {"ads", "interstitial|rewarded|video on|off", ads},
    {"video-result", "finished|skipped|failed", videoResult},
    {"boot", "", plain<Boot>},
    {"load", "NAME", load},
    {"frames", "N", frames},
    {"seconds", "S", seconds},
    {"until", "CONDITION within S", until},
    {"let", "NAME VALUE", let},
    {"call", "CLASS.OPERATION [ARG...]", call},
    {"kill-soldiers", "[N]", killSoldiers},
    {"win-level", "", plain<WinLevel>},
    {"kill-companion", "", plain<KillCompanion>},
    {"head-hit", "", plain<HeadHit>},
    {"player-hp", "VALUE", playerHp},
    {"press", "INPUT", press},
    {"hold", "grenade|toggle-camera", hold<true>},
    {"release", "grenade|toggle-camera", hold<false>},
    {"scroll", "VALUE", scroll},
    {"pickup", "gun SLOT, or pickup grenade|power|crate", pickup},
    {"aim-at-soldier", "", plain<AimAtSoldier>},
    {"throw-grenade", "", plain<ThrowGrenade>},
    {"claim-day", "D", claimDay},
    {"clear", "", plain<Clear>},
    {"expect", "CLAUSE", expect},
};

const CommandForm* findCommand(const Token& head) {
  if (head.kind == Token::Kind::Quoted) return nullptr;
  for (const CommandForm& form : kCommands) {
    if (head.text == form.name) return &form;
  }
  return nullptr;
}

}  // namespace

Script Parser::parse(std::string_view text, const std::string& path) {
  Script script{path, {}};
  Variables variables;
  Lexer lexer(text, path);
  Line line;
  while (lexer.next(line)) {
    const Token& head = line.tokens.front();
    const CommandForm* form = findCommand(head);
    if (!form) {
      throw ParseError(path, line.number,
                       fmt::format("unknown command {}", Arguments::describe(head)));
    }
    const std::string usage = form->usage.empty() ? std::string(form->name)
                                                  : fmt::format("{} {}", form->name, form->usage);
    const Arguments args(std::span<const Token>(line.tokens).subspan(1), std::string(form->name),
                         usage);
    try {
      script.commands.push_back(Command{line.number, line.source, form->read(args, variables)});
    } catch (const SyntaxError& error) {
      throw ParseError(path, line.number, error.what());
    }
  }
  return script;
}

Script Parser::parseFile(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw ParseError(path, 0, "is a directory");
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in) throw ParseError(path, 0, "cannot read the file");
  return parse(text.str(), path);
}

}  // namespace ft::scenario
