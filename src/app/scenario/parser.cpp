/*
 * Turns scenario text into a list of instructions and stops at the first fault. The first word of
 * each line is looked up in a table that gives a usage text and a reader function; the reader
 * checks the arguments and builds the instruction. A small state passes from line to line, so the
 * order of commands matters: a let must come before its use, and a dt changes the frame bound of
 * the commands after it. Reading from disk is a bounded step ahead of the same parse.
 */
#include "app/scenario/parser.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "app/exit_status.h"
#include "app/scenario/arguments.h"
#include "app/scenario/condition_parser.h"
#include "app/scenario/expression_parser.h"
#include "app/scenario/lexer.h"
#include "app/scenario/limits.h"
#include "app/scenario/name_check.h"
#include "app/scenario/parse_error.h"

namespace ft::scenario {

namespace {

// Passed as the upper bound of requireCount where an expression or a list of arguments may run
// over several tokens.
constexpr std::size_t kOpen = std::numeric_limits<std::size_t>::max();
constexpr int kIntMost = std::numeric_limits<int>::max();
constexpr std::int64_t kInt64Most = std::numeric_limits<std::int64_t>::max();

using VariableNames = std::set<std::string>;

// What the commands read so far tell the next one: the names bound by lets, and the frame
// time, which turns seconds into frames for the bound on one command's frames.
struct State {
  VariableNames variables;
  // The same starting value as Execution::dt_ in the runner. If they differed, a file without a dt
  // command would be bounded here by another frame time than the one it runs at.
  double dt = 1.0 / 60.0;
};

using Read = Instruction (*)(const Arguments&, State&);

// A number of seconds that, at the current frame time, stays within the frames one command
// may run.
double boundedSeconds(const Arguments& args, std::size_t i, const State& state) {
  const double s = args.seconds(i);
  // Written as a negated <= so that a NaN quotient is refused too. At dt 0.01, 5 s is 500 frames;
  // at dt 0.005 it is 1000, so the result depends on the last dt read.
  if (!(s / state.dt <= double(kMaxFramesPerCommand))) {
    args.fail(fmt::format("{} s at dt {:g} would be more than {} frames, the most one command runs",
                          args.text(i), state.dt, kMaxFramesPerCommand));
  }
  return s;
}

// One row of the command table. read is a plain function pointer and cannot capture anything, so
// what a reader needs from earlier lines comes to it through State.
struct CommandForm {
  std::string_view name;
  std::string_view usage;  // after the name
  Read read;
};

Instruction seed(const Arguments& args, State&) {
  args.requireCount(1);
  // The range ends at the largest signed 64-bit value, so the cast to unsigned leaves the number
  // as it is.
  return Seed{static_cast<std::uint64_t>(args.wholeNumber(0, 0, kInt64Most))};
}

Instruction frameTime(const Arguments& args, State& state) {
  args.requireCount(1);
  const double dt = args.seconds(0, true);
  // Checked before state.dt is set, so boundedSeconds does not divide by zero or by a negative
  // value. At the smallest dt, 0.0001, one second is already 10000 frames.
  if (dt < 0.0001 || dt > 1)
    args.fail(fmt::format("expected 0.0001 to 1 s, got \"{}\"", args.text(0)));
  state.dt = dt;
  return FrameTime{dt};
}

// One reader for set-int and set-float. The kind is a template argument because the table has room
// for a function pointer only.
template <PrefKind kind>
Instruction setPref(const Arguments& args, State& state) {
  args.requireCount(2, kOpen);
  return SetPref{kind, args.text(0), args.value(1, state.variables)};
}

Instruction setField(const Arguments& args, State& state) {
  args.requireCount(2, kOpen);
  return SetField{args.fieldPath(0), args.value(1, state.variables)};
}

Instruction network(const Arguments& args, State&) {
  args.requireCount(1);
  return SetNetwork{args.keyword<Reachability>(0, "network",
                                               {{"none", Reachability::None},
                                                {"carrier", Reachability::Carrier},
                                                {"lan", Reachability::Lan}})};
}

Instruction memory(const Arguments& args, State&) {
  args.requireCount(1);
  return SetMemory{args.wholeNumber(0, 0, kInt64Most)};
}

Instruction ads(const Arguments& args, State&) {
  args.requireCount(2);
  const AdKind kind = args.keyword<AdKind>(0, "advert kind",
                                           {{"interstitial", AdKind::Interstitial},
                                            {"rewarded", AdKind::Rewarded},
                                            {"video", AdKind::Video}});
  return SetAds{kind, args.keyword<bool>(1, "switch", {{"on", true}, {"off", false}})};
}

Instruction videoResult(const Arguments& args, State&) {
  args.requireCount(1);
  return SetVideoResult{args.keyword<VideoResult>(0, "video result",
                                                  {{"finished", VideoResult::Finished},
                                                   {"skipped", VideoResult::Skipped},
                                                   {"failed", VideoResult::Failed}})};
}

// Serves the commands without arguments; Plain is the instruction they yield. Another such command
// needs its type, a table row here and a run overload in the runner.
template <class Plain>
Instruction plain(const Arguments& args, State&) {
  args.requireCount(0);
  return Plain{};
}

Instruction load(const Arguments& args, State&) {
  args.requireCount(1);
  return Load{args.text(0)};
}

Instruction frames(const Arguments& args, State&) {
  args.requireCount(1);
  // Bounded by the count itself, so dt plays no part. 0 is accepted and runs no frame.
  return RunFrames{args.wholeNumber(0, 0, kMaxFramesPerCommand)};
}

Instruction seconds(const Arguments& args, State& state) {
  args.requireCount(1);
  return RunSeconds{boundedSeconds(args, 0, state)};
}

Instruction until(const Arguments& args, State& state) {
  const std::size_t n = args.size();
  // In `until loaded X within 5` n is 4: args[2] is the word and args[3] the time. The size is
  // tested first, because n - 2 would wrap round for fewer than two tokens. A quoted "within" is
  // text and does not count as the keyword.
  if (n < 3 || args[n - 2].kind == Token::Kind::Quoted || args[n - 2].text != "within") {
    args.fail("expected a condition, then \"within S\" (usage: until CONDITION within S)");
  }
  // first(n - 2) drops the word and the time, so the condition parser sees the condition's own
  // tokens only.
  Condition condition =
      ConditionParser::parse(args.from(0).first(n - 2), "until", " within S", state.variables);
  return Until{std::move(condition), boundedSeconds(args, n - 1, state)};
}

Instruction let(const Arguments& args, State& state) {
  args.requireCount(2, kOpen);
  const Token& name = args[0];
  // The name has to be a bare identifier, since later expressions refer to it as $name.
  if (name.kind == Token::Kind::Quoted || !ExpressionParser::isIdentifier(name.text)) {
    args.fail(
        fmt::format("expected a name of letters, digits and _, got {}", Arguments::describe(name)));
  }
  Let bound{name.text, args.value(1, state.variables)};
  // Bound after its own VALUE, so `let x $x + 1` needs an earlier x.
  state.variables.insert(name.text);
  return bound;
}

Instruction call(const Arguments& args, State&) {
  args.requireCount(1, kOpen);
  const Token& target = args[0];
  std::optional<FieldPath> path;
  if (target.kind != Token::Kind::Quoted) {
    // The path parser is borrowed to split CLASS.OPERATION: a valid target comes out as a class
    // name and one segment without an index. Its SyntaxError is swallowed, which leaves path
    // empty, so that a malformed text, a longer path and an indexed one all get the same message
    // below.
    try {
      path = ExpressionParser::parseFieldPath(target.text);
    } catch (const SyntaxError&) {
    }
  }
  // The tests run from left to right, so path is looked into only when it is set. The code after
  // this relies on fail throwing, as it dereferences path at once.
  if (!path || path->segments.size() != 1 || path->segments[0].index) {
    args.fail(fmt::format("expected CLASS.OPERATION, got {}", Arguments::describe(target)));
  }
  Call result{path->className, path->segments[0].name, {}};
  // Starts at 1, after the target. Each token stands alone as one literal; no expression is read
  // here, which is why State is not used.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const Token& token = args[i];
    switch (token.kind) {
      case Token::Kind::Quoted:
        result.args.emplace_back(token.text);
        break;
      case Token::Kind::Boolean:
        // Whatever is not "true" becomes false, which relies on the lexer giving this kind to true
        // and false alone.
        result.args.emplace_back(token.text == "true");
        break;
      case Token::Kind::Number:
        if (auto number = ExpressionParser::parseNumber(token.text)) {
          result.args.push_back(std::move(*number));
          break;
        }
        // Relies on fail throwing; if it returned, control would run on into the Word case.
        args.fail(fmt::format("bad number {}", Arguments::describe(token)));
      case Token::Kind::Word:
        args.fail(fmt::format("arguments are numbers, booleans or quoted texts, got {}",
                              Arguments::describe(token)));
    }
  }
  return result;
}

Instruction killSoldiers(const Arguments& args, State&) {
  args.requireCount(0, 1);
  KillSoldiers kill;
  // Without a number, count stays unset, which is different from 0: the runner passes -1 on for an
  // unset count.
  if (args.size() == 1) kill.count = static_cast<int>(args.wholeNumber(0, 0, kIntMost));
  return kill;
}

Instruction playerHp(const Arguments& args, State& state) {
  args.requireCount(1, kOpen);
  return PlayerHp{args.value(0, state.variables)};
}

Instruction press(const Arguments& args, State&) {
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

// hold and release share this reader and differ only in the flag stored in the instruction.
template <bool held>
Instruction hold(const Arguments& args, State&) {
  args.requireCount(1);
  return Hold{args.keyword<HoldInput>(
                  0, "input",
                  {{"grenade", HoldInput::Grenade}, {"toggle-camera", HoldInput::ToggleCamera}}),
              held};
}

Instruction scroll(const Arguments& args, State& state) {
  args.requireCount(1, kOpen);
  return Scroll{args.value(0, state.variables)};
}

Instruction pickup(const Arguments& args, State&) {
  args.requireCount(1, 2);
  // The kind has to be known before the exact count can be checked. So 1 or 2 arguments are let
  // through at first, and then both `gun` alone and `crate 2` are refused below.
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

Instruction claimDay(const Arguments& args, State&) {
  args.requireCount(1);
  return ClaimDay{static_cast<int>(args.wholeNumber(0, 0, kIntMost))};
}

Instruction expect(const Arguments& args, State& state) {
  // There is no count check, so an empty clause is left to ConditionParser.
  return Expect{ConditionParser::parse(args.from(0), "expect", "", state.variables)};
}

// Searched from the top, first match wins, so names must be distinct. The usage text is only shown
// and never interpreted: when a reader's checks or keywords change, its row has to be changed by
// hand. The names also feed the suggestion given for an unknown command.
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
  // A quoted word is text even when it spells a command, so "boot" in quotes is an unknown
  // command.
  if (head.kind == Token::Kind::Quoted) return nullptr;
  for (const CommandForm& form : kCommands) {
    if (head.text == form.name) return &form;
  }
  return nullptr;
}

}  // namespace

Script Parser::parse(std::string_view text, const std::string& path, const ParseNames* names) {
  // Removed before the size check, so the mark's 3 bytes do not count towards the limit.
  // readBounded leaves room for the same 3 bytes.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  if (text.size() > kMaxFileBytes) {
    throw ParseError(
        path, 0,
        fmt::format("larger than {} bytes, the most a scenario file may hold", kMaxFileBytes));
  }
  Script script{path, {}};
  // Lives for one parse, so variables and dt do not carry over from one file to the next.
  State state;
  Lexer lexer(text, path);
  Line line;
  while (lexer.next(line)) {
    // front() relies on the lexer returning true only for lines that hold at least one token.
    const Token& head = line.tokens.front();
    const CommandForm* form = findCommand(head);
    if (!form) {
      // The list is built only once a command is unknown. A quoted head gets no suggestion, since
      // its spelling may be right and the quotes the mistake.
      std::vector<std::string> known;
      for (const CommandForm& f : kCommands) known.emplace_back(f.name);
      throw ParseError(
          path, line.number,
          fmt::format("unknown command {}{}", Arguments::describe(head),
                      head.kind == Token::Kind::Quoted ? std::string()
                                                       : app::didYouMean(head.text, known)));
    }
    const std::string usage = form->usage.empty() ? std::string(form->name)
                                                  : fmt::format("{} {}", form->name, form->usage);
    // subspan(1) leaves out the command word, so argument 0 is the token after it. The span points
    // into line.tokens, which must stay unchanged until the reader returns; the next call of
    // lexer.next refills it.
    const Arguments args(std::span<const Token>(line.tokens).subspan(1), std::string(form->name),
                         usage);
    // The readers know neither path nor line, so they throw a SyntaxError with the bare message
    // and the position is added here.
    try {
      script.commands.push_back(Command{line.number, line.source, form->read(args, state)});
    } catch (const SyntaxError& error) {
      throw ParseError(path, line.number, error.what());
    }
    // Done for each command as soon as it is read, not after the loop, so that the first fault in
    // file order is reported, whether it is one of shape or of name.
    if (names) {
      if (auto known = checkNames(script.commands.back().instruction, *names); !known)
        throw ParseError(path, line.number, known.error());
    }
  }
  return script;
}

namespace {

// Returns the raw bytes, a byte-order mark included. Its limit is 3 bytes looser than the real
// one: a file without a mark that is 2 bytes too long passes here and is refused by parse.
std::string readBounded(const std::string& path) {
  std::error_code ec;
  // This form reports through ec and does not throw. A path that does not exist matches none of
  // the tests below and is reported when the open fails.
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (std::filesystem::is_directory(status)) throw ParseError(path, 0, "is a directory");
  // Opening a pipe waits for a writer that may never come.
  if (std::filesystem::is_fifo(status) || std::filesystem::is_socket(status)) {
    throw ParseError(path, 0, "is a pipe or a socket, not a scenario file");
  }
  // Binary mode keeps the bytes as stored, so the sizes compared are those of the file.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ParseError(path, 0, "cannot read the file");
  // Read in pieces up to one byte past the limit, so that /dev/zero or a huge file is refused
  // without reading it whole.
  std::string text;
  char buffer[1 << 16];
  // A file of 100 bytes gives one short read: the stream is then in a failed state, but gcount is
  // 100 and the piece is kept. The next read gives 0 and ends the loop.
  while (text.size() <= kMaxFileBytes + 3) {
    in.read(buffer, sizeof buffer);
    if (in.gcount() <= 0) break;
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  // Reaching the end sets eofbit and failbit but not badbit, so bad() tells a read error from the
  // normal end.
  if (in.bad()) throw ParseError(path, 0, "cannot read the file");
  if (text.size() > kMaxFileBytes + 3) {
    throw ParseError(
        path, 0,
        fmt::format("larger than {} bytes, the most a scenario file may hold", kMaxFileBytes));
  }
  return text;
}

}  // namespace

Script Parser::parseFile(const std::string& path, const ParseNames& names) {
  return parse(readBounded(path), path, &names);
}

Script Parser::parseFile(const std::string& path) { return parse(readBounded(path), path); }

}  // namespace ft::scenario
