/*
 * Looks up the first word of an expectation in a table of clauses and hands the remaining tokens
 * to that clause's reader, which returns the Condition. A reader checks the number of arguments
 * first and then picks them by position, so the count check guards the indexing that follows.
 * Clauses that differ in one constant, such as a pair of opposites, share a reader template and
 * get that constant from the table. Nothing is evaluated here; a VALUE is stored as an expression
 * for later.
 */
#include "app/scenario/condition_parser.h"

#include <fmt/format.h>

#include <limits>
#include <string_view>

#include "app/scenario/arguments.h"

namespace ft::scenario {

namespace {

// Upper limit for clauses that end in a VALUE, which may spread over any number of tokens: `int
// lives >= 2 + 1` has five arguments.
constexpr std::size_t kOpen = std::numeric_limits<std::size_t>::max();
// Together with kAnyMost this lets wholeNumber accept the full 64-bit range, negative numbers
// included.
constexpr std::int64_t kAnyLeast = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kAnyMost = std::numeric_limits<std::int64_t>::max();

using VariableNames = std::set<std::string>;

// Shared by `ad`, `no-ad` and `count ad`, so a call added to this list is known to all three.
AdCall adCall(const Arguments& args, std::size_t i) {
  return args.keyword<AdCall>(i, "advert call",
                              {{"interstitial-requested", AdCall::InterstitialRequested},
                               {"interstitial-shown", AdCall::InterstitialShown},
                               {"rewarded-requested", AdCall::RewardedRequested},
                               {"rewarded-shown", AdCall::RewardedShown},
                               {"video-shown", AdCall::VideoShown},
                               {"banner-shown", AdCall::BannerShown},
                               {"banner-hidden", AdCall::BannerHidden},
                               {"native-shown", AdCall::NativeShown},
                               {"native-hidden", AdCall::NativeHidden},
                               {"rate-popup", AdCall::RatePopup}});
}

// What a clause reader gets: its arguments, the names bound so far, and for `count`, which
// builds the arguments of its second word, how the clause is introduced and ended.
struct ClauseInput {
  // These are references to objects owned by ConditionParser::parse or its caller, so a
  // ClauseInput is good only while the reader runs.
  const Arguments& args;
  const VariableNames& variables;
  const std::string& lead;
  const std::string& tail;
};

using Mode = Occurrence::Mode;

template <PrefKind kind>
Condition prefCompare(const ClauseInput& in) {
  in.args.requireCount(3, kOpen);
  // Members in braces are initialised from left to right, so with several faulty arguments the
  // leftmost is the one reported. The key is taken by its text alone, so it may be quoted.
  return PrefCompare{kind, in.args.text(0), in.args.compareOp(1), in.args.value(2, in.variables)};
}

Condition fieldCompare(const ClauseInput& in) {
  in.args.requireCount(3, kOpen);
  return FieldCompare{in.args.fieldPath(0), in.args.compareOp(1), in.args.value(2, in.variables)};
}

Condition activeScene(const ClauseInput& in) {
  in.args.requireCount(1);
  return ActiveScene{in.args.text(0)};
}

template <bool loaded>
Condition sceneLoaded(const ClauseInput& in) {
  in.args.requireCount(1);
  return SceneLoaded{in.args.text(0), loaded};
}

template <GameValue what>
Condition gameValue(const ClauseInput& in) {
  in.args.requireCount(2, kOpen);
  return GameValueCompare{what, in.args.compareOp(0), in.args.value(1, in.variables)};
}

Condition slot(const ClauseInput& in) {
  in.args.requireCount(4, kOpen);
  // The range ends at the largest int, so the cast cannot change the number. In `slot 2 ammo >= 5`
  // the positions are 0 for the slot, 1 for the property, 2 for the operator and 3 onwards for the
  // VALUE.
  const auto number = static_cast<int>(in.args.wholeNumber(0, 0, std::numeric_limits<int>::max()));
  const SlotProperty property = in.args.keyword<SlotProperty>(1, "slot property",
                                                              {{"owned", SlotProperty::Owned},
                                                               {"active", SlotProperty::Active},
                                                               {"ammo", SlotProperty::Ammo}});
  return SlotCompare{number, property, in.args.compareOp(2), in.args.value(3, in.variables)};
}

// N is a plain whole number here and not a VALUE, hence the exact count of two arguments and no
// use of the variables.
template <Side side>
Condition livingCount(const ClauseInput& in) {
  in.args.requireCount(2);
  return LivingCount{side, in.args.compareOp(0), in.args.wholeNumber(1, kAnyLeast, kAnyMost)};
}

// Serves events and logs alike: Check is the condition type to build and mode says whether an
// occurrence is wanted or forbidden. The operator and number of Occurrence are left out, as they
// belong to Mode::Count.
template <class Check, Mode mode>
Condition named(const ClauseInput& in) {
  in.args.requireCount(1);
  return Check{in.args.text(0), Occurrence{mode}};
}

template <Mode mode>
Condition ad(const ClauseInput& in) {
  in.args.requireCount(1);
  return AdCheck{adCall(in.args, 0), Occurrence{mode}};
}

template <bool given>
Condition trigger(const ClauseInput& in) {
  in.args.requireCount(2);
  return TriggerCheck{in.args.fieldPath(0), in.args.text(1), given};
}

template <bool played>
Condition playedCheck(const ClauseInput& in) {
  in.args.requireCount(1);
  return PlayedCheck{in.args.fieldPath(0), played};
}

// Has a second keyword, so it reads in two steps: the word after `count` picks what is counted,
// then a new Arguments over the remaining tokens starts again at position 0. For `count event Shot
// >= 3` that leaves Shot at 0, >= at 1 and 3 at 2.
Condition count(const ClauseInput& in) {
  in.args.requireCount(1, kOpen);
  enum class Counted { Event, Log, Ad };
  const Counted counted = in.args.keyword<Counted>(
      0, "count", {{"event", Counted::Event}, {"log", Counted::Log}, {"ad", Counted::Ad}});
  const std::string& what = in.args.text(0);
  const char* operand = counted == Counted::Event ? "NAME"
                        : counted == Counted::Log ? "TEXT"
                                                  : "WHAT";
  // Name and usage are rebuilt with the second word, so a fault under `until` reads "until count
  // event" and shows "until count event NAME OP N within S".
  const Arguments rest(in.args.from(1), fmt::format("{} count {}", in.lead, what),
                       fmt::format("{} count {} {} OP N{}", in.lead, what, operand, in.tail));
  rest.requireCount(3);
  const Occurrence occurrence{Mode::Count, rest.compareOp(1),
                              rest.wholeNumber(2, kAnyLeast, kAnyMost)};
  switch (counted) {
    case Counted::Event:
      return EventCheck{rest.text(0), occurrence};
    case Counted::Log:
      return LogCheck{rest.text(0), occurrence};
    // Leaves the switch for the return below it, where the advert word still has to be checked
    // against the list.
    case Counted::Ad:
      break;
  }
  return AdCheck{adCall(rest, 0), occurrence};
}

struct Clause {
  std::string_view name;
  std::string_view usage;  // after the clause name
  Condition (*read)(const ClauseInput&);
};

// One row for each clause. The usage text is shown when the argument count is wrong, so it has to
// match what the reader in the same row demands. Names must differ, because the lookup does not
// stop at the first match.
constexpr Clause kClauses[] = {
    {"int", "KEY OP VALUE", prefCompare<PrefKind::Int>},
    {"float", "KEY OP VALUE", prefCompare<PrefKind::Float>},
    {"field", "CLASS.PATH OP VALUE", fieldCompare},
    {"scene", "NAME", activeScene},
    {"loaded", "NAME", sceneLoaded<true>},
    {"not-loaded", "NAME", sceneLoaded<false>},
    {"timescale", "OP VALUE", gameValue<GameValue::TimeScale>},
    {"volume", "OP VALUE", gameValue<GameValue::Volume>},
    {"slot", "N owned|active|ammo OP VALUE", slot},
    {"soldiers", "OP N", livingCount<Side::Soldiers>},
    {"companions", "OP N", livingCount<Side::Companions>},
    {"event", "NAME", named<EventCheck, Mode::Some>},
    {"no-event", "NAME", named<EventCheck, Mode::None>},
    {"count", "event|log|ad NAME OP N", count},
    {"log", "TEXT", named<LogCheck, Mode::Some>},
    {"no-log", "TEXT", named<LogCheck, Mode::None>},
    {"trigger", "CLASS.PATH NAME", trigger<true>},
    {"no-trigger", "CLASS.PATH NAME", trigger<false>},
    {"played", "CLASS.PATH", playedCheck<true>},
    {"not-played", "CLASS.PATH", playedCheck<false>},
    {"look-sensitivity", "OP VALUE", gameValue<GameValue::LookSensitivity>},
    {"ad", "WHAT", ad<Mode::Some>},
    {"no-ad", "WHAT", ad<Mode::None>},
};

}  // namespace

Condition ConditionParser::parse(std::span<const Token> tokens, const std::string& lead,
                                 const std::string& tail, const VariableNames& variables) {
  // Must come before front(), which is undefined on an empty span.
  if (tokens.empty()) {
    throw SyntaxError(fmt::format("{0}: missing expectation (usage: {0} CLAUSE{1})", lead, tail));
  }
  const Token& head = tokens.front();
  const Clause* clause = nullptr;
  for (const Clause& c : kClauses) {
    // A quoted word is never a clause name, so `expect "int" ...` is reported as an unknown
    // expectation.
    if (head.kind != Token::Kind::Quoted && head.text == c.name) clause = &c;
  }
  if (!clause) {
    throw SyntaxError(fmt::format("{}: unknown expectation {}", lead, Arguments::describe(head)));
  }
  // The clause word is cut off, so readers count their arguments from 0.
  const Arguments args(tokens.subspan(1), fmt::format("{} {}", lead, clause->name),
                       fmt::format("{} {} {}{}", lead, clause->name, clause->usage, tail));
  return clause->read(ClauseInput{args, variables, lead, tail});
}

}  // namespace ft::scenario
