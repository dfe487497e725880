#pragma once
// The parsed form of a scenario file: one Command per line, each a typed instruction.
// The Parser builds it before anything runs; the scenario runner walks it in order and
// evaluates expressions, field paths and conditions against the live game.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ft::scenario {

// A number, boolean or quoted text written in the file. Whole numbers keep their integral
// type so that integer preferences and counts compare exactly.
using Literal = std::variant<std::int64_t, double, bool, std::string>;

// One step of a field path: `name`, `name[N]`, or `child[N]` (isChild, name "child").
// Accessors such as `text` or `fill` are ordinary segments; the runner gives them meaning.
struct PathSegment {
  std::string name;
  std::optional<int> index;
  bool isChild = false;

  bool operator==(const PathSegment&) const = default;
};

// `CLASS.PATH`: the live instance of className, then segments from it.
struct FieldPath {
  std::string className;
  std::vector<PathSegment> segments;  // never empty

  bool operator==(const FieldPath&) const = default;
};

enum class PrefKind { Int, Float };

// `int:KEY` / `float:KEY`
struct PrefRef {
  PrefKind kind = PrefKind::Int;
  std::string key;

  bool operator==(const PrefRef&) const = default;
};

// `$NAME`, bound by an earlier `let`.
struct VariableRef {
  std::string name;

  bool operator==(const VariableRef&) const = default;
};

// A VALUE. Boolean and text literals only ever stand alone: arithmetic is over numbers,
// preferences, variables and fields.
struct Expr {
  enum class Kind { Leaf, Add, Subtract, Multiply, Negate };
  using Leaf = std::variant<Literal, PrefRef, VariableRef, FieldPath>;

  Kind kind = Kind::Leaf;
  Leaf leaf;                   // when kind == Leaf
  std::vector<Expr> operands;  // two for Add, Subtract, Multiply; one for Negate

  bool operator==(const Expr&) const = default;
};

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

// `expect int KEY OP VALUE` / `expect float KEY OP VALUE`
struct PrefCompare {
  PrefKind kind = PrefKind::Int;
  std::string key;
  CompareOp op = CompareOp::Equal;
  Expr value;
};

// `expect field CLASS.PATH OP VALUE`
struct FieldCompare {
  FieldPath path;
  CompareOp op = CompareOp::Equal;
  Expr value;
};

// `expect scene NAME`
struct ActiveScene {
  std::string scene;
};

// `expect loaded NAME` (loaded) / `expect not-loaded NAME`
struct SceneLoaded {
  std::string scene;
  bool loaded = true;
};

// `expect timescale|volume|look-sensitivity OP VALUE`
enum class GameValue { TimeScale, Volume, LookSensitivity };
struct GameValueCompare {
  GameValue what = GameValue::TimeScale;
  CompareOp op = CompareOp::Equal;
  Expr value;
};

// `expect slot N owned|active|ammo OP VALUE`
enum class SlotProperty { Owned, Active, Ammo };
struct SlotCompare {
  int slot = 0;
  SlotProperty property = SlotProperty::Owned;
  CompareOp op = CompareOp::Equal;
  Expr value;
};

// `expect soldiers OP N` / `expect companions OP N`
enum class Side { Soldiers, Companions };
struct LivingCount {
  Side side = Side::Soldiers;
  CompareOp op = CompareOp::Equal;
  std::int64_t count = 0;
};

// How often something recorded must have happened: `X` (at least once), `no-X` (never),
// `count X ... OP N`. op and count are used by Mode::Count only.
struct Occurrence {
  enum class Mode { Some, None, Count };
  Mode mode = Mode::Some;
  CompareOp op = CompareOp::Equal;
  std::int64_t count = 0;
};

// `expect event NAME` and its no-/count forms: analytics custom events.
struct EventCheck {
  std::string name;
  Occurrence occurrence;
};

// `expect log TEXT` and its no-/count forms: engine log lines equal to text.
struct LogCheck {
  std::string text;
  Occurrence occurrence;
};

// `expect ad WHAT` and its no-/count forms: calls reaching the advert SDK stand-ins.
enum class AdCall {
  InterstitialRequested,
  InterstitialShown,
  RewardedRequested,
  RewardedShown,
  VideoShown,
  BannerShown,
  BannerHidden,
  NativeShown,
  NativeHidden,
  RatePopup,
};
struct AdCheck {
  AdCall call = AdCall::InterstitialRequested;
  Occurrence occurrence;
};

// `expect trigger CLASS.PATH NAME` (given) / `expect no-trigger CLASS.PATH NAME`
struct TriggerCheck {
  FieldPath path;
  std::string trigger;
  bool given = true;
};

// `expect played CLASS.PATH` (played) / `expect not-played CLASS.PATH`
struct PlayedCheck {
  FieldPath path;
  bool played = true;
};

// Any expectation clause; `until` waits for one.
using Condition =
    std::variant<PrefCompare, FieldCompare, ActiveScene, SceneLoaded, GameValueCompare, SlotCompare,
                 LivingCount, EventCheck, LogCheck, AdCheck, TriggerCheck, PlayedCheck>;

// Setup and platform.
struct Seed {
  std::uint64_t seed = 0;
};
struct FrameTime {
  double seconds = 0;  // above 0
};
struct SetPref {
  PrefKind kind = PrefKind::Int;
  std::string key;
  Expr value;
};
struct SetField {
  FieldPath path;
  Expr value;
};
enum class Reachability { None, Carrier, Lan };
struct SetNetwork {
  Reachability reachability = Reachability::Lan;
};
struct SetMemory {
  std::int64_t megabytes = 0;
};
enum class AdKind { Interstitial, Rewarded, Video };
struct SetAds {
  AdKind kind = AdKind::Interstitial;
  bool on = true;
};
enum class VideoResult { Finished, Skipped, Failed };
struct SetVideoResult {
  VideoResult result = VideoResult::Finished;
};

// Flow.
struct Boot {};
struct Load {
  std::string scene;
};
struct RunFrames {
  std::int64_t count = 0;
};
struct RunSeconds {
  double seconds = 0;
};
struct Until {
  Condition condition;
  double within = 0;  // real seconds
};
struct Let {
  std::string name;
  Expr value;
};
struct Call {
  std::string className;
  std::string operation;
  std::vector<Literal> args;
};

// Game actions.
struct KillSoldiers {
  std::optional<int> count;  // empty: every living soldier
};
struct WinLevel {};
struct KillCompanion {};
struct HeadHit {};
struct PlayerHp {
  Expr value;
};
enum class PressInput {
  Next,
  Previous,
  Holster,
  Weapon1,
  Weapon2,
  Weapon3,
  Weapon4,
  Weapon5,
  Weapon6,
  Weapon7,
  Weapon8,
  Weapon9,
  Drop,
  SelectGrenade,
  DpadLeft,
  DpadRight,
  DpadDown,
};
struct Press {
  PressInput input = PressInput::Next;
};
enum class HoldInput { Grenade, ToggleCamera };
// `hold INPUT` (held) / `release INPUT`
struct Hold {
  HoldInput input = HoldInput::Grenade;
  bool held = true;
};
struct Scroll {
  Expr value;
};
enum class PickupKind { Gun, Grenade, Power, Crate };
struct Pickup {
  PickupKind kind = PickupKind::Gun;
  int slot = 0;  // Gun only
};
struct AimAtSoldier {};
struct ThrowGrenade {};
struct ClaimDay {
  int day = 0;
};

// Recording.
struct Clear {};
struct Expect {
  Condition condition;
};

using Instruction =
    std::variant<Seed, FrameTime, SetPref, SetField, SetNetwork, SetMemory, SetAds, SetVideoResult,
                 Boot, Load, RunFrames, RunSeconds, Until, Let, Call, KillSoldiers, WinLevel,
                 KillCompanion, HeadHit, PlayerHp, Press, Hold, Scroll, Pickup, AimAtSoldier,
                 ThrowGrenade, ClaimDay, Clear, Expect>;

struct Command {
  int line = 0;        // 1-based line in the file
  std::string source;  // the line as written, without its comment and outer blanks
  Instruction instruction;
};

struct Script {
  std::string path;
  std::vector<Command> commands;
};

// Readable forms for reports and tests. Expressions come out fully parenthesised
// ("(1 + (2 * 3))"), texts quoted with their escapes, paths as written.
std::string toString(const Literal& literal);
std::string toString(const FieldPath& path);
std::string toString(const Expr& expr);
std::string toString(CompareOp op);

}  // namespace ft::scenario
