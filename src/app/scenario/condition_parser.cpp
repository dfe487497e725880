#include "app/scenario/condition_parser.h"

#include <fmt/format.h>

#include <limits>
#include <string_view>

#include "app/scenario/arguments.h"

namespace ft::scenario {

namespace {

constexpr std::size_t kOpen = std::numeric_limits<std::size_t>::max();
constexpr std::int64_t kAnyLeast = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kAnyMost = std::numeric_limits<std::int64_t>::max();

using Variables = std::set<std::string>;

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

Condition prefCompare(PrefKind kind, const Arguments& args, const Variables& variables) {
  args.requireCount(3, kOpen);
  return PrefCompare{kind, args.text(0), args.compareOp(1), args.value(2, variables)};
}

Condition gameValue(GameValue what, const Arguments& args, const Variables& variables) {
  args.requireCount(2, kOpen);
  return GameValueCompare{what, args.compareOp(0), args.value(1, variables)};
}

Condition livingCount(Side side, const Arguments& args) {
  args.requireCount(2);
  return LivingCount{side, args.compareOp(0), args.wholeNumber(1, kAnyLeast, kAnyMost)};
}

template <class Check>
Condition named(Occurrence::Mode mode, const Arguments& args) {
  args.requireCount(1);
  return Check{args.text(0), Occurrence{mode}};
}

Condition ad(Occurrence::Mode mode, const Arguments& args) {
  args.requireCount(1);
  return AdCheck{adCall(args, 0), Occurrence{mode}};
}

Condition trigger(bool given, const Arguments& args) {
  args.requireCount(2);
  return TriggerCheck{args.fieldPath(0), args.text(1), given};
}

Condition played(bool wasPlayed, const Arguments& args) {
  args.requireCount(1);
  return PlayedCheck{args.fieldPath(0), wasPlayed};
}

Condition count(const Arguments& args, const std::string& lead, const std::string& tail) {
  args.requireCount(1, kOpen);
  enum class Counted { Event, Log, Ad };
  const Counted counted = args.keyword<Counted>(
      0, "count", {{"event", Counted::Event}, {"log", Counted::Log}, {"ad", Counted::Ad}});
  const std::string what = args.text(0);
  const std::string operand = counted == Counted::Event ? "NAME"
                              : counted == Counted::Log ? "TEXT"
                                                        : "WHAT";
  const Arguments rest(args.from(1), fmt::format("{} count {}", lead, what),
                       fmt::format("{} count {} {} OP N{}", lead, what, operand, tail));
  rest.requireCount(3);
  const Occurrence occurrence{Occurrence::Mode::Count, rest.compareOp(1),
                              rest.wholeNumber(2, kAnyLeast, kAnyMost)};
  switch (counted) {
    case Counted::Event:
      return EventCheck{rest.text(0), occurrence};
    case Counted::Log:
      return LogCheck{rest.text(0), occurrence};
    case Counted::Ad:
      break;
  }
  return AdCheck{adCall(rest, 0), occurrence};
}

struct Clause {
  std::string_view name;
  std::string_view usage;  // after the clause name
};

constexpr Clause kClauses[] = {
    {"int", "KEY OP VALUE"},
    {"float", "KEY OP VALUE"},
    {"field", "CLASS.PATH OP VALUE"},
    {"scene", "NAME"},
    {"loaded", "NAME"},
    {"not-loaded", "NAME"},
    {"timescale", "OP VALUE"},
    {"volume", "OP VALUE"},
    {"slot", "N owned|active|ammo OP VALUE"},
    {"soldiers", "OP N"},
    {"companions", "OP N"},
    {"event", "NAME"},
    {"no-event", "NAME"},
    {"count", "event|log|ad NAME OP N"},
    {"log", "TEXT"},
    {"no-log", "TEXT"},
    {"trigger", "CLASS.PATH NAME"},
    {"no-trigger", "CLASS.PATH NAME"},
    {"played", "CLASS.PATH"},
    {"not-played", "CLASS.PATH"},
    {"look-sensitivity", "OP VALUE"},
    {"ad", "WHAT"},
    {"no-ad", "WHAT"},
};

}  // namespace

Condition ConditionParser::parse(std::span<const Token> tokens, const std::string& lead,
                                 const std::string& tail, const Variables& variables) {
  if (tokens.empty()) {
    throw SyntaxError(fmt::format("{0}: missing expectation (usage: {0} CLAUSE{1})", lead, tail));
  }
  const Token& head = tokens.front();
  const Clause* clause = nullptr;
  for (const Clause& c : kClauses) {
    if (head.kind != Token::Kind::Quoted && head.text == c.name) clause = &c;
  }
  if (!clause) {
    throw SyntaxError(fmt::format("{}: unknown expectation {}", lead, Arguments::describe(head)));
  }
  const std::string name(clause->name);
  const Arguments args(tokens.subspan(1), fmt::format("{} {}", lead, name),
                       fmt::format("{} {} {}{}", lead, name, clause->usage, tail));
  using Mode = Occurrence::Mode;

  if (name == "int") return prefCompare(PrefKind::Int, args, variables);
  if (name == "float") return prefCompare(PrefKind::Float, args, variables);
  if (name == "field") {
    args.requireCount(3, kOpen);
    return FieldCompare{args.fieldPath(0), args.compareOp(1), args.value(2, variables)};
  }
  if (name == "scene") {
    args.requireCount(1);
    return ActiveScene{args.text(0)};
  }
  if (name == "loaded" || name == "not-loaded") {
    args.requireCount(1);
    return SceneLoaded{args.text(0), name == "loaded"};
  }
  if (name == "timescale") return gameValue(GameValue::TimeScale, args, variables);
  if (name == "volume") return gameValue(GameValue::Volume, args, variables);
  if (name == "look-sensitivity") return gameValue(GameValue::LookSensitivity, args, variables);
  if (name == "slot") {
    args.requireCount(4, kOpen);
    const auto slot = static_cast<int>(args.wholeNumber(0, 0, std::numeric_limits<int>::max()));
    const SlotProperty property = args.keyword<SlotProperty>(1, "slot property",
                                                             {{"owned", SlotProperty::Owned},
                                                              {"active", SlotProperty::Active},
                                                              {"ammo", SlotProperty::Ammo}});
    return SlotCompare{slot, property, args.compareOp(2), args.value(3, variables)};
  }
  if (name == "soldiers") return livingCount(Side::Soldiers, args);
  if (name == "companions") return livingCount(Side::Companions, args);
  if (name == "event") return named<EventCheck>(Mode::Some, args);
  if (name == "no-event") return named<EventCheck>(Mode::None, args);
  if (name == "log") return named<LogCheck>(Mode::Some, args);
  if (name == "no-log") return named<LogCheck>(Mode::None, args);
  if (name == "count") return count(args, lead, tail);
  if (name == "trigger" || name == "no-trigger") return trigger(name == "trigger", args);
  if (name == "played" || name == "not-played") return played(name == "played", args);
  if (name == "ad") return ad(Mode::Some, args);
  return ad(Mode::None, args);
}

}  // namespace ft::scenario
