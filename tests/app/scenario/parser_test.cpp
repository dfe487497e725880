/*
 * Checks that scenario text becomes the right list of typed commands, and that faulty text stops
 * with a precise message. Small helpers do the unpacking: a one-line script is parsed, its single
 * instruction is taken out of a variant, and for expectations the condition is taken out of that
 * in turn. Faults pass through a helper that turns the thrown ParseError into text, so tables of
 * lines and messages can be compared in a loop. Later tests cover files on disk, limits on size
 * and nesting, and checks of scene and class names.
 */
#include "app/scenario/parser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/scenario/limits.h"
#include "app/scenario/parse_error.h"

namespace ft::scenario {
namespace {

constexpr std::string_view kExample = R"(# first run seeds the store, and a tapped level starts
boot
until scene LevelSelection within 5
expect int grenade_ammo = 2
expect float Sensitivity = 1.5
call LevelSelection.MapSelection 1
call LevelSelection.CurrentLevel 4
expect int NCurrentLevelM2 = 4
until loaded GamePlay within 10
frames 2
expect event M1E2L5P
expect field GamePlayManger.LevelsHudDisplayText.text = "5/20"
)";

// The size check only records a failure and carries on, so at(0) is used for the access: on an
// empty script it throws and ends the test instead of reading past the end. The instruction is
// returned by value because the script is local.
Instruction only(std::string_view line) {
  const Script script = Parser::parse(line, "t.scn");
  EXPECT_EQ(script.commands.size(), 1u) << line;
  return script.commands.at(0).instruction;
}

// A wrong type is reported twice over: the expectation names the offending line, then std::get
// throws and ends the test. Without the first check the failure would not say which line caused
// it.
template <class T>
T as(std::string_view line) {
  const Instruction instruction = only(line);
  EXPECT_TRUE(std::holds_alternative<T>(instruction)) << line;
  return std::get<T>(instruction);
}

// Goes one level deeper than as: the line must parse to an Expect, and its condition must then
// hold T. Lines given to it therefore start with "expect"; conditions of an until are unpacked by
// hand in the tests.
template <class T>
T expectation(std::string_view line) {
  const Condition condition = as<Expect>(line).condition;
  EXPECT_TRUE(std::holds_alternative<T>(condition)) << line;
  return std::get<T>(condition);
}

// Only ParseError is turned into text. Another exception type leaves the helper and fails the
// test, so a stray standard library error cannot pass for a parse message. The text "no error" is
// also used as an expected value, where a test shows that a line is accepted.
std::string errorOf(std::string_view text) {
  try {
    Parser::parse(text, "t.scn");
  } catch (const ParseError& error) {
    return error.what();
  }
  return "no error";
}

// The parameter converts a plain 2 to std::int64_t before the Literal is built, so tests need not
// spell out the integer type at each use.
Literal whole(std::int64_t value) { return Literal{value}; }
// Wraps a literal for comparison with the leaf of a parsed expression. It suits values without
// operators; those with operators are compared through toString, which shows the grouping.
Expr::Leaf leaf(Literal literal) { return Expr::Leaf{std::move(literal)}; }

TEST(ScenarioParser, ParsesTheDocumentedExample) {
  const Script script = Parser::parse(kExample, "first_run.scn");
  EXPECT_EQ(script.path, "first_run.scn");
  // Fatal on purpose: the indexing below is unchecked, so a shorter list must stop the test here.
  ASSERT_EQ(script.commands.size(), 11u);
  const auto& c = script.commands;

  EXPECT_EQ(c[0].line, 2);
  EXPECT_TRUE(std::holds_alternative<Boot>(c[0].instruction));

  const auto& wait = std::get<Until>(c[1].instruction);
  EXPECT_EQ(std::get<ActiveScene>(wait.condition).scene, "LevelSelection");
  // The limit is written as a whole number, 5, but is held as a number of seconds that may have a
  // fraction; another test uses 2.5.
  EXPECT_EQ(wait.within, 5.0);

  const auto& ammo = std::get<PrefCompare>(std::get<Expect>(c[2].instruction).condition);
  EXPECT_EQ(ammo.kind, PrefKind::Int);
  EXPECT_EQ(ammo.key, "grenade_ammo");
  EXPECT_EQ(ammo.op, CompareOp::Equal);
  EXPECT_EQ(ammo.value.leaf, leaf(whole(2)));

  const auto& sensitivity = std::get<PrefCompare>(std::get<Expect>(c[3].instruction).condition);
  EXPECT_EQ(sensitivity.kind, PrefKind::Float);
  EXPECT_EQ(sensitivity.value.leaf, leaf(Literal{1.5}));

  const auto& map = std::get<Call>(c[4].instruction);
  EXPECT_EQ(map.className, "LevelSelection");
  EXPECT_EQ(map.operation, "MapSelection");
  EXPECT_EQ(map.args, std::vector<Literal>{whole(1)});
  EXPECT_EQ(std::get<Call>(c[5].instruction).operation, "CurrentLevel");

  const auto& loaded = std::get<SceneLoaded>(std::get<Until>(c[7].instruction).condition);
  EXPECT_EQ(loaded.scene, "GamePlay");
  EXPECT_TRUE(loaded.loaded);
  EXPECT_EQ(std::get<RunFrames>(c[8].instruction).count, 2);
  EXPECT_EQ(std::get<EventCheck>(std::get<Expect>(c[9].instruction).condition).name, "M1E2L5P");

  EXPECT_EQ(c[10].line, 12);
  EXPECT_EQ(c[10].source, R"(expect field GamePlayManger.LevelsHudDisplayText.text = "5/20")");
  const auto& hud = std::get<FieldCompare>(std::get<Expect>(c[10].instruction).condition);
  EXPECT_EQ(toString(hud.path), "GamePlayManger.LevelsHudDisplayText.text");
  // The path has three dotted parts but two segments, because the class name in front is kept
  // apart from the segments. Code that walks the segments must not expect the class at index 0.
  EXPECT_EQ(hud.path.segments.size(), 2u);
  EXPECT_EQ(hud.value.leaf, leaf(Literal{std::string("5/20")}));
}

// Each expected value is the variant index of a default-built instruction, so the table does not
// depend on the order of the alternatives, but each instruction type must stay
// default-constructible. Some commands share a type: set-int and set-float both give SetPref, and
// hold and release both give Hold. This test proves only the type; the arguments are checked in
// the tests that follow.
TEST(ScenarioParser, EveryCommandParsesToItsInstruction) {
  const std::pair<std::string_view, std::size_t> cases[] = {
      {"seed 42", Instruction(Seed{}).index()},
      {"dt 0.02", Instruction(FrameTime{}).index()},
      {"set-int HighScore 10", Instruction(SetPref{}).index()},
      {"set-float Sensitivity 2.5", Instruction(SetPref{}).index()},
      {"set-field Menu.Slider.value 0.5", Instruction(SetField{}).index()},
      {"network none", Instruction(SetNetwork{}).index()},
      {"memory 512", Instruction(SetMemory{}).index()},
      {"ads rewarded off", Instruction(SetAds{}).index()},
      {"video-result skipped", Instruction(SetVideoResult{}).index()},
      {"boot", Instruction(Boot{}).index()},
      {"load \"Map 1\"", Instruction(Load{}).index()},
      {"frames 0", Instruction(RunFrames{}).index()},
      {"seconds 1.5", Instruction(RunSeconds{}).index()},
      {"until soldiers = 0 within 30", Instruction(Until{}).index()},
      {"let ammo PlayerWeapons.Ammo", Instruction(Let{}).index()},
      {"call Menu.Play", Instruction(Call{}).index()},
      {"kill-soldiers", Instruction(KillSoldiers{}).index()},
      {"win-level", Instruction(WinLevel{}).index()},
      {"kill-companion", Instruction(KillCompanion{}).index()},
      {"head-hit", Instruction(HeadHit{}).index()},
      {"player-hp 0", Instruction(PlayerHp{}).index()},
      {"press next", Instruction(Press{}).index()},
      {"hold grenade", Instruction(Hold{}).index()},
      {"release toggle-camera", Instruction(Hold{}).index()},
      {"scroll -0.5", Instruction(Scroll{}).index()},
      {"pickup crate", Instruction(Pickup{}).index()},
      {"aim-at-soldier", Instruction(AimAtSoldier{}).index()},
      {"throw-grenade", Instruction(ThrowGrenade{}).index()},
      {"claim-day 3", Instruction(ClaimDay{}).index()},
      {"clear", Instruction(Clear{}).index()},
      {"expect scene Map1", Instruction(Expect{}).index()},
  };
  for (const auto& [line, index] : cases) EXPECT_EQ(only(line).index(), index) << line;
}

TEST(ScenarioParser, SetupCommandsCarryTheirArguments) {
  // Zero is the lowest seed accepted; -1 is rejected in the table of bad lines. The unsigned
  // literal matches the type the seed is compared as.
  EXPECT_EQ(as<Seed>("seed 0").seed, 0u);
  EXPECT_EQ(as<FrameTime>("dt 0.02").seconds, 0.02);
  // One second is the longest frame time allowed, so this also covers the upper bound, as well as
  // a whole number being accepted where a fraction is usual.
  EXPECT_EQ(as<FrameTime>("dt 1").seconds, 1.0);
  // Quoting lets a key hold a blank. Unquoted, odd and key would be two tokens, and the second
  // would be taken as the start of the value.
  const auto setFloat = as<SetPref>("set-float \"odd key\" 2.5");
  EXPECT_EQ(setFloat.kind, PrefKind::Float);
  EXPECT_EQ(setFloat.key, "odd key");
  EXPECT_EQ(setFloat.value.leaf, leaf(Literal{2.5}));
  // The value needs no quotes although it spans three tokens: what follows the key is read as one
  // expression, so int:HighScore + 5 does not count as too many arguments.
  EXPECT_EQ(as<SetPref>("set-int HighScore int:HighScore + 5").kind, PrefKind::Int);
  const auto active = as<SetField>("set-field LevelSelection.Loading.child[1].active false");
  // Printing the path back as it was written shows that the index in child[1] was read as part of
  // the path and not lost.
  EXPECT_EQ(toString(active.path), "LevelSelection.Loading.child[1].active");
  EXPECT_EQ(active.value.leaf, leaf(Literal{false}));
  EXPECT_EQ(as<SetNetwork>("network none").reachability, Reachability::None);
  EXPECT_EQ(as<SetNetwork>("network carrier").reachability, Reachability::Carrier);
  EXPECT_EQ(as<SetNetwork>("network lan").reachability, Reachability::Lan);
  EXPECT_EQ(as<SetMemory>("memory 1024").megabytes, 1024);
  const auto ads = as<SetAds>("ads video off");
  EXPECT_EQ(ads.kind, AdKind::Video);
  EXPECT_FALSE(ads.on);
  EXPECT_EQ(as<SetAds>("ads interstitial on").kind, AdKind::Interstitial);
  EXPECT_TRUE(as<SetAds>("ads rewarded on").on);
  EXPECT_EQ(as<SetVideoResult>("video-result finished").result, VideoResult::Finished);
  EXPECT_EQ(as<SetVideoResult>("video-result skipped").result, VideoResult::Skipped);
  EXPECT_EQ(as<SetVideoResult>("video-result failed").result, VideoResult::Failed);
}

TEST(ScenarioParser, FlowAndActionCommandsCarryTheirArguments) {
  EXPECT_EQ(as<Load>("load \"Map 1\"").scene, "Map 1");
  EXPECT_EQ(as<RunSeconds>("seconds 0").seconds, 0.0);
  // The limit is taken from the end of the line, the word within and one number, and what stands
  // between until and within is the condition. That is how the value can be an expression of
  // several tokens here.
  const auto wait = as<Until>("until int HighScore >= 1000 + 5 * 2 within 2.5");
  EXPECT_EQ(wait.within, 2.5);
  const auto& score = std::get<PrefCompare>(wait.condition);
  EXPECT_EQ(score.op, CompareOp::GreaterEqual);
  // The printed parentheses show that multiplication binds tighter than addition. The expression
  // is kept as a tree and not folded to 1010 while parsing.
  EXPECT_EQ(toString(score.value), "(1000 + (5 * 2))");

  // Call arguments are separate literals split at blanks, not expressions, so -0.5 is one negative
  // number and not a subtraction from 3. The escaped quotes inside the last argument arrive as
  // plain quotes.
  const auto call = as<Call>(R"(call Shop.Buy 3 -0.5 true "Gun \"X\"")");
  EXPECT_EQ(call.className, "Shop");
  EXPECT_EQ(call.operation, "Buy");
  const std::vector<Literal> args = {whole(3), Literal{-0.5}, Literal{true},
                                     Literal{std::string("Gun \"X\"")}};
  EXPECT_EQ(call.args, args);
  EXPECT_TRUE(as<Call>("call Menu.Play").args.empty());

  // A missing count stays empty instead of becoming 0, so whoever runs the command can tell the
  // bare form from kill-soldiers 0.
  EXPECT_FALSE(as<KillSoldiers>("kill-soldiers").count.has_value());
  EXPECT_EQ(as<KillSoldiers>("kill-soldiers 3").count, 3);
  // With blanks around it the minus is an operator between a field and a number. The printed form
  // shows one subtraction with the field on its left.
  EXPECT_EQ(toString(as<PlayerHp>("player-hp PlayerController.hp - 10").value),
            "(PlayerController.hp - 10)");
  EXPECT_EQ(as<Hold>("hold toggle-camera").input, HoldInput::ToggleCamera);
  // hold and release produce the same type and differ only in this flag, so code handling Hold
  // must look at held and not take the type alone as a press.
  EXPECT_TRUE(as<Hold>("hold grenade").held);
  EXPECT_FALSE(as<Hold>("release grenade").held);
  EXPECT_EQ(as<Scroll>("scroll 1").value.leaf, leaf(whole(1)));
  const auto gun = as<Pickup>("pickup gun 4");
  EXPECT_EQ(gun.kind, PickupKind::Gun);
  EXPECT_EQ(gun.slot, 4);
  EXPECT_EQ(as<Pickup>("pickup grenade").kind, PickupKind::Grenade);
  EXPECT_EQ(as<Pickup>("pickup power").kind, PickupKind::Power);
  EXPECT_EQ(as<Pickup>("pickup crate").kind, PickupKind::Crate);
  EXPECT_EQ(as<ClaimDay>("claim-day 7").day, 7);
}

TEST(ScenarioParser, ExpectationsCarryTheirArguments) {
  const auto field = expectation<FieldCompare>("expect field A.list[2].count > 0");
  EXPECT_EQ(field.op, CompareOp::Greater);
  // For A.list[2].count the first segment is list, carrying index 2. A is the class and is not
  // among the segments.
  EXPECT_EQ(field.path.segments[0].index, 2);
  // Negative forms such as not-loaded have no type of their own; they reuse the positive one with
  // its flag cleared. The same holds for no-trigger and not-played below.
  EXPECT_FALSE(expectation<SceneLoaded>("expect not-loaded Map2").loaded);
  EXPECT_EQ(expectation<GameValueCompare>("expect timescale = 0.1").what, GameValue::TimeScale);
  EXPECT_EQ(expectation<GameValueCompare>("expect volume != 0").op, CompareOp::NotEqual);
  EXPECT_EQ(expectation<GameValueCompare>("expect look-sensitivity <= 2").what,
            GameValue::LookSensitivity);

  // The slot number is a plain whole number, while the compared value is a full expression that
  // may read a stored key, here int:grenade_ammo less 1.
  const auto slot = expectation<SlotCompare>("expect slot 10 ammo = int:grenade_ammo - 1");
  EXPECT_EQ(slot.slot, 10);
  EXPECT_EQ(slot.property, SlotProperty::Ammo);
  EXPECT_EQ(toString(slot.value), "(int:grenade_ammo - 1)");
  EXPECT_EQ(expectation<SlotCompare>("expect slot 1 owned = true").property, SlotProperty::Owned);
  EXPECT_EQ(expectation<SlotCompare>("expect slot 1 active = false").property,
            SlotProperty::Active);

  // The living count is compared with a plain number, not an expression, which is why count equals
  // 3 directly. The table of bad lines rejects "expect soldiers = 1 + 1" for that reason.
  const auto soldiers = expectation<LivingCount>("expect soldiers < 3");
  EXPECT_EQ(soldiers.side, Side::Soldiers);
  EXPECT_EQ(soldiers.op, CompareOp::Less);
  EXPECT_EQ(soldiers.count, 3);
  EXPECT_EQ(expectation<LivingCount>("expect companions = 2").side, Side::Companions);

  using Mode = Occurrence::Mode;
  // An event name may end in a punctuation mark without needing quotes. The no- form is stored as
  // a mode of the occurrence, next to the count mode checked below, and not as a comparison with
  // 0.
  EXPECT_EQ(expectation<EventCheck>("expect no-event AutoAssistFire!").occurrence.mode, Mode::None);
  const auto counted = expectation<EventCheck>("expect count event M1E1L1P >= 2").occurrence;
  EXPECT_EQ(counted.mode, Mode::Count);
  EXPECT_EQ(counted.op, CompareOp::GreaterEqual);
  EXPECT_EQ(counted.count, 2);
  const auto log = expectation<LogCheck>(R"(expect count log "Level started" = 1)");
  EXPECT_EQ(log.text, "Level started");
  EXPECT_EQ(log.occurrence.mode, Mode::Count);
  // The first hash is inside quotes and stays in the text; the second starts a comment. Were the
  // comment kept, the line would have too many arguments and fail.
  EXPECT_EQ(expectation<LogCheck>("expect log \"a # b\" # said once").text, "a # b");
  EXPECT_EQ(expectation<LogCheck>("expect no-log Oops").occurrence.mode, Mode::None);

  const auto trigger = expectation<TriggerCheck>("expect no-trigger PlayerWeapons.anim Reload");
  EXPECT_EQ(toString(trigger.path), "PlayerWeapons.anim");
  EXPECT_EQ(trigger.trigger, "Reload");
  EXPECT_FALSE(trigger.given);
  EXPECT_TRUE(expectation<TriggerCheck>("expect trigger A.b Fire").given);
  EXPECT_TRUE(expectation<PlayedCheck>("expect played A.shot").played);
  EXPECT_FALSE(expectation<PlayedCheck>("expect not-played A.shot").played);

  const auto ad = expectation<AdCheck>("expect count ad rate-popup != 0");
  EXPECT_EQ(ad.call, AdCall::RatePopup);
  EXPECT_EQ(ad.occurrence.mode, Mode::Count);
  EXPECT_EQ(expectation<AdCheck>("expect no-ad banner-shown").occurrence.mode, Mode::None);
}

TEST(ScenarioParser, EveryComparisonIsKnown) {
  const std::pair<std::string_view, CompareOp> ops[] = {
      {"=", CompareOp::Equal},      {"!=", CompareOp::NotEqual}, {"<", CompareOp::Less},
      {"<=", CompareOp::LessEqual}, {">", CompareOp::Greater},   {">=", CompareOp::GreaterEqual}};
  // Each sign is checked in both directions: parsed into its CompareOp and printed back by
  // toString. A new operator needs support in both, and a row in this table.
  for (const auto& [op, expected] : ops) {
    const auto line = "expect volume " + std::string(op) + " 1";
    EXPECT_EQ(expectation<GameValueCompare>(line).op, expected) << line;
    EXPECT_EQ(toString(expected), op);
  }
  // The doubled sign is read as one word and looked up whole, so it is refused rather than taken
  // as "=" followed by a stray token.
  EXPECT_EQ(errorOf("expect volume == 1"),
            "t.scn:1: expect volume: unknown comparison \"==\" (expected one of =, !=, <, <=, "
            ">, >=)");
}

TEST(ScenarioParser, EveryInputIsKnownAndOthersAreRejected) {
  const std::pair<std::string_view, PressInput> presses[] = {
      {"next", PressInput::Next},          {"previous", PressInput::Previous},
      {"holster", PressInput::Holster},    {"weapon1", PressInput::Weapon1},
      {"weapon2", PressInput::Weapon2},    {"weapon3", PressInput::Weapon3},
      {"weapon4", PressInput::Weapon4},    {"weapon5", PressInput::Weapon5},
      {"weapon6", PressInput::Weapon6},    {"weapon7", PressInput::Weapon7},
      {"weapon8", PressInput::Weapon8},    {"weapon9", PressInput::Weapon9},
      {"drop", PressInput::Drop},          {"select-grenade", PressInput::SelectGrenade},
      {"dpad-left", PressInput::DpadLeft}, {"dpad-right", PressInput::DpadRight},
      {"dpad-down", PressInput::DpadDown},
  };
  for (const auto& [name, input] : presses) {
    EXPECT_EQ(as<Press>("press " + std::string(name)).input, input) << name;
  }
  // These are near misses: numbers just outside 1 to 9, a missing direction, an input that belongs
  // to hold, wrong case, and a right name in quotes. Only the shared start of the message is
  // compared, because what follows names the rejected input.
  for (std::string_view bad : {"weapon0", "weapon10", "dpad-up", "grenade", "Next", "\"next\""}) {
    const std::string message = errorOf("press " + std::string(bad));
    EXPECT_TRUE(message.starts_with("t.scn:1: press: unknown input ")) << message;
  }
  // The whole message is checked once, which also fixes the order in which the names are listed. A
  // new input has to be added here as well as to the table above.
  EXPECT_EQ(errorOf("press weapon10"),
            "t.scn:1: press: unknown input \"weapon10\" (expected one of next, previous, holster, "
            "weapon1, weapon2, weapon3, weapon4, weapon5, weapon6, weapon7, weapon8, weapon9, "
            "drop, select-grenade, dpad-left, dpad-right, dpad-down)");
  // press and hold keep separate lists: next is valid for press but not here. The same list serves
  // release, with the command's own name in front.
  EXPECT_EQ(errorOf("hold next"),
            "t.scn:1: hold: unknown input \"next\" (expected one of grenade, toggle-camera)");
  EXPECT_EQ(errorOf("release fire"),
            "t.scn:1: release: unknown input \"fire\" (expected one of grenade, toggle-camera)");
}

TEST(ScenarioParser, EveryAdvertCallIsKnownAndOthersAreRejected) {
  const std::pair<std::string_view, AdCall> calls[] = {
      {"interstitial-requested", AdCall::InterstitialRequested},
      {"interstitial-shown", AdCall::InterstitialShown},
      {"rewarded-requested", AdCall::RewardedRequested},
      {"rewarded-shown", AdCall::RewardedShown},
      {"video-shown", AdCall::VideoShown},
      {"banner-shown", AdCall::BannerShown},
      {"banner-hidden", AdCall::BannerHidden},
      {"native-shown", AdCall::NativeShown},
      {"native-hidden", AdCall::NativeHidden},
      {"rate-popup", AdCall::RatePopup},
  };
  // Each name is tried in the plain, the negative and the counting form, so a name known to one
  // form but not to another would show up.
  for (const auto& [name, call] : calls) {
    const std::string what(name);
    EXPECT_EQ(expectation<AdCheck>("expect ad " + what).call, call) << name;
    EXPECT_EQ(expectation<AdCheck>("expect no-ad " + what).call, call) << name;
    EXPECT_EQ(expectation<AdCheck>("expect count ad " + what + " = 1").call, call) << name;
  }
  // The tail is the same for the three messages below, so they differ only in the prefix and the
  // rejected name.
  const std::string listed =
      " (expected one of interstitial-requested, interstitial-shown, rewarded-requested, "
      "rewarded-shown, video-shown, banner-shown, banner-hidden, native-shown, native-hidden, "
      "rate-popup)";
  EXPECT_EQ(errorOf("expect ad video-requested"),
            "t.scn:1: expect ad: unknown advert call \"video-requested\"" + listed);
  EXPECT_EQ(errorOf("expect no-ad interstitial"),
            "t.scn:1: expect no-ad: unknown advert call \"interstitial\"" + listed);
  // The prefix names the full form, "until count ad", so a condition reports its fault under the
  // command it stands in. The shared parsing of conditions must therefore be told whether expect
  // or until came first.
  EXPECT_EQ(errorOf("until count ad banner = 1 within 3"),
            "t.scn:1: until count ad: unknown advert call \"banner\"" + listed);
}

// The messages leave out path and line, which the loop adds. Some rows fix rules that are easy to
// miss. "let x $x + 1" fails because x is not yet bound while its own value is read. A number with
// twenty nines does not fit 64 bits, and frames answers with its usual range message instead of
// wrapping round. A quoted "within" is text and not the keyword. Names are matched by exact case,
// so Boot only earns a hint. For until, the usage text ends in "within S", where the expect form
// of the same condition does not.
TEST(ScenarioParser, BadLinesReportTheFirstFaultWithPathAndLine) {
  // Each case is the second line of its file, after a good first line.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"jump", R"~(unknown command "jump")~"},
      {"\"boot\"", R"~(unknown command quoted "boot")~"},
      {"Boot", R"~(unknown command "Boot" (did you mean "boot"?))~"},
      {"boot now", "boot: wrong number of arguments (usage: boot)"},
      {"seed", "seed: wrong number of arguments (usage: seed N)"},
      {"seed -1", R"~(seed: expected a whole number from 0, got "-1")~"},
      {"seed 1.5", R"~(seed: expected a whole number from 0, got "1.5")~"},
      {"dt 0", R"~(dt: expected a number of seconds above 0, got "0")~"},
      {"dt fast", R"~(dt: expected a number of seconds above 0, got "fast")~"},
      {"set-int HighScore", "set-int: wrong number of arguments (usage: set-int KEY VALUE)"},
      {"set-float Sensitivity 1 +",
       R"~(set-float: bad expression "1 +": expected a value after "+")~"},
      {"set-field Menu 1", R"~(set-field: expected CLASS.PATH, got "Menu")~"},
      {"set-field \"Menu.x\" 1", R"~(set-field: expected CLASS.PATH, got quoted "Menu.x")~"},
      {"network wifi", R"~(network: unknown network "wifi" (expected one of none, carrier, lan))~"},
      {"network", "network: wrong number of arguments (usage: network none|carrier|lan)"},
      {"memory lots", R"~(memory: expected a whole number from 0, got "lots")~"},
      {"ads banner on",
       R"~(ads: unknown advert kind "banner" (expected one of interstitial, rewarded, video))~"},
      {"ads video yes", R"~(ads: unknown switch "yes" (expected one of on, off))~"},
      {"ads video",
       "ads: wrong number of arguments (usage: ads interstitial|rewarded|video on|off)"},
      {"video-result done",
       R"~(video-result: unknown video result "done" (expected one of finished, skipped, failed))~"},
      {"load", "load: wrong number of arguments (usage: load NAME)"},
      {"load Map 1", "load: wrong number of arguments (usage: load NAME)"},
      {"frames", "frames: wrong number of arguments (usage: frames N)"},
      {"frames 2 3", "frames: wrong number of arguments (usage: frames N)"},
      {"frames two", R"~(frames: expected a whole number from 0 to 360000, got "two")~"},
      {"frames -1", R"~(frames: expected a whole number from 0 to 360000, got "-1")~"},
      {"frames 99999999999999999999",
       R"~(frames: expected a whole number from 0 to 360000, got "99999999999999999999")~"},
      {"seconds -0.5", R"~(seconds: expected a number of seconds from 0, got "-0.5")~"},
      {"until scene Map1",
       R"~(until: expected a condition, then "within S" (usage: until CONDITION within S))~"},
      {"until within 5",
       R"~(until: expected a condition, then "within S" (usage: until CONDITION within S))~"},
      {"until scene Map1 within",
       R"~(until: expected a condition, then "within S" (usage: until CONDITION within S))~"},
      {"until scene Map1 \"within\" 5",
       R"~(until: expected a condition, then "within S" (usage: until CONDITION within S))~"},
      {"until scene Map1 within soon",
       R"~(until: expected a number of seconds from 0, got "soon")~"},
      {"until expect scene Map1 within 5", R"~(until: unknown expectation "expect")~"},
      {"until scene Map 1 within 5",
       "until scene: wrong number of arguments (usage: until scene NAME within S)"},
      {"until count event E 1 within 5",
       "until count event: wrong number of arguments (usage: until count event NAME OP N within "
       "S)"},
      {"let 1x 5", R"~(let: expected a name of letters, digits and _, got "1x")~"},
      {"let $x 5", R"~(let: expected a name of letters, digits and _, got "$x")~"},
      {"let x", "let: wrong number of arguments (usage: let NAME VALUE)"},
      {"let x $x + 1", R"~(let: bad expression "$x + 1": $x is not defined by an earlier let)~"},
      {"call", "call: wrong number of arguments (usage: call CLASS.OPERATION [ARG...])"},
      {"call Menu", R"~(call: expected CLASS.OPERATION, got "Menu")~"},
      {"call Menu.panel.Open", R"~(call: expected CLASS.OPERATION, got "Menu.panel.Open")~"},
      {"call Menu.Open[0]", R"~(call: expected CLASS.OPERATION, got "Menu.Open[0]")~"},
      {"call Menu.Open level",
       R"~(call: arguments are numbers, booleans or quoted texts, got "level")~"},
      {"call Menu.Open 99999999999999999999", R"~(call: bad number "99999999999999999999")~"},
      {"kill-soldiers all", R"~(kill-soldiers: expected a whole number from 0, got "all")~"},
      {"kill-soldiers 1 2", "kill-soldiers: wrong number of arguments (usage: kill-soldiers [N])"},
      {"win-level 1", "win-level: wrong number of arguments (usage: win-level)"},
      {"player-hp", "player-hp: wrong number of arguments (usage: player-hp VALUE)"},
      {"player-hp \"full\" + 1",
       R"~(player-hp: bad expression ""full" + 1": a quoted text cannot be part of arithmetic)~"},
      {"scroll $delta",
       R"~(scroll: bad expression "$delta": $delta is not defined by an earlier let)~"},
      {"press", "press: wrong number of arguments (usage: press INPUT)"},
      {"hold", "hold: wrong number of arguments (usage: hold grenade|toggle-camera)"},
      {"pickup gun",
       "pickup: wrong number of arguments (usage: pickup gun SLOT, or pickup grenade|power|crate)"},
      {"pickup grenade 2",
       "pickup: wrong number of arguments (usage: pickup gun SLOT, or pickup grenade|power|crate)"},
      {"pickup gun x", R"~(pickup: expected a whole number from 0, got "x")~"},
      {"pickup medkit",
       R"~(pickup: unknown pickup "medkit" (expected one of gun, grenade, power, crate))~"},
      {"claim-day", "claim-day: wrong number of arguments (usage: claim-day D)"},
      {"claim-day 99999999999",
       R"~(claim-day: expected a whole number from 0, got "99999999999")~"},
      {"clear all", "clear: wrong number of arguments (usage: clear)"},
      {"expect", "expect: missing expectation (usage: expect CLAUSE)"},
      {"expect health > 0", R"~(expect: unknown expectation "health")~"},
      {"expect int HighScore =",
       "expect int: wrong number of arguments (usage: expect int KEY OP VALUE)"},
      {"expect int HighScore 5",
       "expect int: wrong number of arguments (usage: expect int KEY OP VALUE)"},
      {"expect float Sensitivity ~ 1",
       R"~(expect float: unknown comparison "~" (expected one of =, !=, <, <=, >, >=))~"},
      {"expect field A.b[x] = 1",
       R"~(expect field: bad index in field path "A.b[x]" (expected [N] with N a whole number from 0))~"},
      {"expect field A.b = (1", R"~(expect field: bad expression "(1": missing ')')~"},
      {"expect scene", "expect scene: wrong number of arguments (usage: expect scene NAME)"},
      {"expect loaded A B", "expect loaded: wrong number of arguments (usage: expect loaded NAME)"},
      {"expect timescale 0.1",
       "expect timescale: wrong number of arguments (usage: expect timescale OP VALUE)"},
      {"expect slot x ammo = 1", R"~(expect slot: expected a whole number from 0, got "x")~"},
      {"expect slot 1 ammunition = 1",
       R"~(expect slot: unknown slot property "ammunition" (expected one of owned, active, ammo))~"},
      {"expect slot 1 ammo =",
       "expect slot: wrong number of arguments (usage: expect slot N owned|active|ammo OP VALUE)"},
      {"expect soldiers = 1 + 1",
       "expect soldiers: wrong number of arguments (usage: expect soldiers OP N)"},
      {"expect companions = some", R"~(expect companions: expected a whole number, got "some")~"},
      {"expect event", "expect event: wrong number of arguments (usage: expect event NAME)"},
      {"expect log Level started",
       "expect log: wrong number of arguments (usage: expect log TEXT)"},
      {"expect count",
       "expect count: wrong number of arguments (usage: expect count event|log|ad NAME OP N)"},
      {"expect count trigger A.b X = 1",
       R"~(expect count: unknown count "trigger" (expected one of event, log, ad))~"},
      {"expect count event E = 1.5", R"~(expect count event: expected a whole number, got "1.5")~"},
      {"expect count log \"x\" 1",
       "expect count log: wrong number of arguments (usage: expect count log TEXT OP N)"},
      {"expect trigger A.b",
       "expect trigger: wrong number of arguments (usage: expect trigger CLASS.PATH NAME)"},
      {"expect played Audio", R"~(expect played: expected CLASS.PATH, got "Audio")~"},
      {"expect not-played A.b c",
       "expect not-played: wrong number of arguments (usage: expect not-played CLASS.PATH)"},
      {"expect ad", "expect ad: wrong number of arguments (usage: expect ad WHAT)"},
      {"expect look-sensitivity = $s",
       R"~(expect look-sensitivity: bad expression "$s": $s is not defined by an earlier let)~"},
      {"log \"open", "unterminated quoted text"},
      {"expect log \"a\\tb\"", R"~(bad escape \t in quoted text (only \" and \\ are escapes))~"},
  };
  for (const auto& [line, message] : cases) {
    const std::string text = "boot # fine\n" + std::string(line) + "\nthis line is never read";
    EXPECT_EQ(errorOf(text), "t.scn:2: " + std::string(message)) << line;
  }
}

TEST(ScenarioParser, OnlyTheFirstBadLineIsReported) {
  EXPECT_EQ(errorOf("boot\n\n# note\nframes x\njump\n"),
            R"~(t.scn:4: frames: expected a whole number from 0 to 360000, got "x")~");
}

TEST(ScenarioParser, VariablesMustBeBoundByAnEarlierLet) {
  EXPECT_EQ(
      errorOf("expect slot 1 ammo = $before\nlet before 3"),
      R"~(t.scn:1: expect slot: bad expression "$before": $before is not defined by an earlier let)~");
  const Script script = Parser::parse(
      "let before PlayerWeapons.Weapons[1].ammo\n"
      "pickup gun 1\n"
      "expect slot 1 ammo = $before + 30\n"
      "until slot 1 ammo > $before within 1\n"
      "let before $before * 2  # rebinding uses the old value\n"
      "set-int Saved $before",
      "t.scn");
  // Parsing to the end is itself the main check: $before is used in an expect, in an until, in its
  // own rebinding and in a set-int, each time after the first let.
  ASSERT_EQ(script.commands.size(), 6u);
  const auto& rebound = std::get<Let>(script.commands[4].instruction);
  EXPECT_EQ(rebound.name, "before");
  // The old name stays in the expression as a reference. Nothing is put in its place while
  // parsing, so the running code must work out the value before it stores the new one.
  EXPECT_EQ(toString(rebound.value), "($before * 2)");
  // The kept source ends before the comment, and the blanks in front of the hash are gone too.
  EXPECT_EQ(script.commands[4].source, "let before $before * 2");
}

TEST(ScenarioParser, ReadsFilesAndReportsOnesThatCannotBeRead) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("scenario_parser_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "example.scn").string();
  // The stream is a temporary, so it is flushed and closed at the end of this statement. With a
  // named stream still open, the parse below could read an empty or partial file.
  std::ofstream(file) << kExample;
  EXPECT_EQ(Parser::parseFile(file).commands.size(), 11u);

  const std::string missing = (dir / "missing.scn").string();
  try {
    Parser::parseFile(missing);
    // Reached only when nothing was thrown. Without it, a missing file that parsed quietly would
    // pass the test.
    ADD_FAILURE() << "a missing file parsed";
  } catch (const ParseError& error) {
    EXPECT_EQ(error.what(), missing + ": cannot read the file");
    EXPECT_EQ(error.line(), 0);
  }
  // A directory exists and has a valid path, so a check for existence alone would not catch it; it
  // must still end in a ParseError.
  EXPECT_THROW(Parser::parseFile(dir.string()), ParseError);
  std::filesystem::remove_all(dir);
}

// A script without commands is valid, not an error, so callers must be ready for an empty list.
TEST(ScenarioParser, EmptyAndCommentOnlyFilesHaveNoCommands) {
  EXPECT_TRUE(Parser::parse("", "t.scn").commands.empty());
  EXPECT_TRUE(Parser::parse("# nothing\n\n   # at all\n", "t.scn").commands.empty());
}

TEST(ScenarioParser, HostileFilesMeetABoundNotACrash) {
  auto repeat = [](const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
  };
  // The strings are owned because many are put together at run time. With string_view members, as
  // in the other tables, they would point into temporaries that are gone after the initializer.
  struct Case {
    std::string text;
    std::string message;
  };
  // The sizes are chosen so that each line meets the limit it is meant for. 2000 parentheses on
  // each side of "let x 1" make 4007 characters, under the 4096 allowed, so nesting is what fails.
  // 2000 times "+1" also makes 4007, so the operator count fails, while "1 + " repeated 2000 times
  // passes 8000 and fails on length. A chain of minus signs counts as nesting. 361 s at 0.001 s a
  // frame is 361000 frames, above 360000. 1e21 is refused as a number, because exponents are not
  // part of the syntax.
  const Case cases[] = {
      {"let x " + repeat("(", 2000) + "1" + repeat(")", 2000), "nests deeper than 64 levels"},
      {"let x " + repeat("-", 3000) + "1", "nests deeper than 64 levels"},
      {"let x 1" + repeat("+1", 2000), "more than 256 operators"},
      {"let x " + repeat("1 + ", 2000) + "1", "line longer than 4096 characters"},
      {"frames 2147483647", "expected a whole number from 0 to 360000, got \"2147483647\""},
      {"seconds 1000000000000000000000.0", "would be more than 360000 frames"},
      {"seconds 1e21", "expected a number of seconds from 0, got \"1e21\""},
      {"dt 0.001\nseconds 361", "361 s at dt 0.001 would be more than 360000 frames"},
      {"until scene A within 99999999", "would be more than 360000 frames"},
      {"dt 0.00000001", "dt: expected 0.0001 to 1 s"},
      {"dt 2", "dt: expected 0.0001 to 1 s"},
  };
  for (const Case& c : cases) {
    const std::string error = errorOf(c.text);
    // Only a part of each message is searched for, since the rest may repeat a very long
    // expression; the printed line is cut to 60 characters for the same reason.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text.substr(0, 60) << "\n" << error;
    // Even when a limit is hit, the message must begin with the path, followed by a colon.
    EXPECT_TRUE(error.starts_with("t.scn:")) << error;
  }
  // Right at the bounds, all is well.
  EXPECT_EQ(errorOf("let x " + repeat("(", 64) + "1" + repeat(")", 64)), "no error");
  // 256 operators is the last count allowed; the limit is passed at the 257th.
  EXPECT_EQ(errorOf("let x 1" + repeat("+1", 256)), "no error");
  // The frame limit holds for each command by itself, not for the sum, or the first line would use
  // it up. 6000 s fits into 360000 frames only if a frame lasts at least 1/60 s, which the frame
  // time in force before any dt must meet. After dt 1, 360000 s is exactly 360000 frames. So the
  // order matters: a dt affects the lines after it.
  EXPECT_EQ(errorOf("frames 360000\nseconds 6000\ndt 1\nseconds 360000"), "no error");
}

TEST(ScenarioParser, OversizedAndEndlessInputIsRefusedUnread) {
  // This device never comes to an end, so a reader that collects everything before checking the
  // size would not return. The size limit has to be applied while reading or before it.
  try {
    Parser::parseFile("/dev/zero");
    ADD_FAILURE() << "no error";
  } catch (const ParseError& e) {
    EXPECT_EQ(std::string(e.what()),
              "/dev/zero: larger than 1048576 bytes, the most a scenario file may hold");
  }
  // Text handed over in memory meets the same limit as a file. Newlines alone would otherwise be a
  // valid script without commands, so the size is the only thing that can fail here, at one byte
  // too many.
  EXPECT_NE(errorOf(std::string(kMaxFileBytes + 1, '\n')).find("larger than 1048576 bytes"),
            std::string::npos);
  // A named pipe with no writer would hold the run at its opening for ever.
  const std::string pipe = ::testing::TempDir() + "fireteam-scenario-pipe.scn";
  // A pipe left by a run that was cut short would make mkfifo fail, because it does not replace an
  // existing name. The result is ignored, as there is usually nothing to remove.
  std::remove(pipe.c_str());
  // Fatal, because without the pipe the parse below would report a missing file and the test would
  // check the wrong thing.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  try {
    Parser::parseFile(pipe);
    ADD_FAILURE() << "no error";
  } catch (const ParseError& e) {
    // The kind of file must be found out without a blocking open. Like the other faults of a whole
    // file, this one carries no line number.
    EXPECT_EQ(std::string(e.what()), pipe + ": is a pipe or a socket, not a scenario file");
  }
  std::remove(pipe.c_str());
}

TEST(ScenarioParser, AByteOrderMarkIsSkipped) {
  // The mark stands in a literal of its own because a hex escape takes in as many hex digits as
  // follow: joined to boot, \xBF would swallow the b. The mark must be dropped before the first
  // word is read, or the command would not be recognized. The lines end in \r\n, so that ending is
  // covered too.
  const Script script = Parser::parse(
      "\xEF\xBB\xBF"
      "boot\r\nframes 2\r\n",
      "t.scn");
  ASSERT_EQ(script.commands.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<Boot>(script.commands[0].instruction));
}

TEST(ScenarioParser, UnknownScenesAndClassesFailBeforeAnythingRuns) {
  // Only scenes are listed here. Class names are checked as well, and the hint GamePlayManger
  // below shows that the known classes come from somewhere other than this list.
  const ParseNames names{{"Splash", "LevelSelection", "Map1"}, true};
  // Works like errorOf but hands over the names. The message is copied into a std::string because
  // the exception is gone once the handler ends, and both returns need the same type for the
  // lambda's result to be deduced.
  auto errorWith = [&](const std::string& text) {
    try {
      Parser::parse(text, "t.scn", &names);
    } catch (const ParseError& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  // A hint appears when the name is close to a known one: levelselection differs only in case and
  // Mapp1 by one letter, while Elsewhere resembles nothing and gets none. Scenes are checked in
  // load, until and expect, and classes in call, in field paths and inside expressions, as in "1 +
  // Nobody.x". The last row shows that listed scenes pass.
  const std::pair<std::string, std::string> cases[] = {
      {"load Map2", R"(t.scn:1: scene "Map2" is not in the build list (did you mean "Map1"?))"},
      {"boot\nuntil scene levelselection within 5",
       R"(t.scn:2: scene "levelselection" is not in the build list (did you mean "LevelSelection"?))"},
      {"until loaded Elsewhere within 5", R"(t.scn:1: scene "Elsewhere" is not in the build list)"},
      {"expect not-loaded Mapp1",
       R"(t.scn:1: scene "Mapp1" is not in the build list (did you mean "Map1"?))"},
      {"call GamePlayManager.Go",
       R"(t.scn:1: unknown class GamePlayManager (did you mean "GamePlayManger"?))"},
      {"expect field Nobody.x = 1", "t.scn:1: unknown class Nobody"},
      {"let v 1 + Nobody.x", "t.scn:1: unknown class Nobody"},
      {"load Map1\nexpect scene Splash", "no error"},
  };
  // Comparing only the start leaves room for further text after an unknown class or scene. For the
  // row that expects "no error" this is as good as a full comparison, since real messages start
  // with the path.
  for (const auto& [text, message] : cases)
    EXPECT_TRUE(errorWith(text).starts_with(message)) << text << "\n" << errorWith(text);
  // Without names, as for a script built in a test, names are the run's business.
  EXPECT_EQ(errorOf("load Map2\ncall Nobody.Go"), "no error");
}

}  // namespace
}  // namespace ft::scenario
