/*
 * Runs a parsed script against a fresh World and turns what happened into a FileResult. Commands
 * are taken in order, each going by its type to a run overload, and conditions go the same way to
 * test overloads; all share the world, the variables and the frame time. A failed expect adds a
 * line and the script goes on, a failed game action adds a line and ends it, and a fault of the
 * script itself also sets the error flag. Runner adds the parsing and the time taken.
 */
#include "app/scenario/runner.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>

#include "app/game_control.h"
#include "app/scenario/evaluator.h"
#include "app/scenario/field_access.h"
#include "app/scenario/limits.h"
#include "app/scenario/parse_error.h"
#include "app/scenario/parser.h"
#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/engine/reflect/type_info.h"

namespace ft::scenario {

namespace {

constexpr double kWinLevelGameSeconds = 600.0;

// Why a check did not hold: the value seen, or an error that made it impossible to check.
struct Check {
  bool holds = false;
  std::string got;     // shown after "got"
  bool fault = false;  // the scenario itself is at fault (an overflow, say): an error
};

std::string clauseText(const std::string& source, const char* keyword) {
  // "expect field X = 1" -> "field X = 1"; "until field X = 1 within 5" -> "field X = 1"
  std::string s = source;
  if (s.rfind(keyword, 0) == 0) s = s.substr(std::string(keyword).size());
  size_t b = s.find_first_not_of(" \t");
  s = b == std::string::npos ? "" : s.substr(b);
  if (std::string(keyword) == "until") {
    // Searches from the end, so that " within " inside a quoted text of the condition is left
    // alone and only the time limit is cut off.
    size_t w = s.rfind(" within ");
    if (w != std::string::npos) s = s.substr(0, w);
  }
  return s;
}

class Execution {
 public:
  // Keeps references to the script and the settings, so both must outlive the run.
  Execution(const Script& script, std::shared_ptr<const Content> content,
            const RunSettings& settings, const std::function<void(World&)>& observer)
      : script_(script), world_(WorldOptions{std::move(content), nullptr, 0}), settings_(settings) {
    // Comes before any command, so that it cannot overwrite what a command such as network or
    // memory sets later.
    control::applyScenarioPlatform(world_);
    if (observer) frameObserver_ = world_.onFrameEnd(observer);
  }

  // Meant to be called once, as the result is moved out at the end.
  FileResult run() {
    result_.path = script_.path;
    for (const Command& cmd : script_.commands) {
      // Set before anything can report, since fail, scriptError and tooLong read the line or
      // source from it.
      cmd_ = &cmd;
      if (settings_.trace)
        emit(false, fmt::format("{}:{}: {}", script_.path, cmd.line, cmd.source));
      const bool goOn = execute(cmd.instruction);
      flushLog();
      if (stopped_) result_.stoppedAtLine = cmd.line;
      // error_ is tested apart from the return value, since a command can return true after an
      // error was raised, as set-int does when its value is at fault.
      if (!goOn || error_ || stopped_) break;
    }
    flushLog();
    // An error outranks failures noted earlier. Being stopped has no say in the status;
    // stoppedAtLine records it.
    result_.status = error_                  ? FileResult::Status::Error
                     : result_.lines.empty() ? FileResult::Status::Passed
                                             : FileResult::Status::Failed;
    result_.passed = result_.status == FileResult::Status::Passed;
    result_.unreadable = error_;
    result_.frames = world_.time().frameCount;
    result_.gameTime = world_.time().time;
    // A member is not moved by a plain return, so without std::move the collected output would be
    // copied.
    return std::move(result_);
  }

 private:
  // Where in the run a line belongs: the frame count and the game clock.
  std::string when() const {
    return fmt::format("frame {}, game time {:.3f} s", world_.time().frameCount,
                       world_.time().time);
  }

  // Only notes the failure. Whether the script goes on is decided by what the calling command
  // returns.
  void fail(const std::string& message) {
    result_.lines.push_back(
        fmt::format("{}:{}: {} ({})", script_.path, cmd_->line, message, when()));
  }

  // The scenario itself is wrong in a way only running it shows: the file is an error.
  bool scriptError(const std::string& message) {
    // Leaves out the frame and game time that fail adds. The false it returns lets a command
    // report and stop in one return statement.
    result_.lines.push_back(fmt::format("{}:{}: {}", script_.path, cmd_->line, message));
    error_ = true;
    return false;
  }

  void emit(bool isLog, std::string text) {
    // The stamp is taken at the time of this call, not when the line was logged, so log lines have
    // to be flushed before the clock moves on.
    text = fmt::format("[{}] {}", when(), text);
    // Filters the live stream only: a log line held back here for lack of liveLog still goes into
    // the result.
    if (settings_.live && (!isLog || settings_.liveLog)) *settings_.live << text << "\n";
    result_.output.push_back(OutputLine{isLog, std::move(text)});
  }

  void stepFrame() {
    // Time is counted in double and narrowed to float only for the step itself.
    world_.step(static_cast<float>(dt_));
    flushLog();
    // Asked after each frame, so a stop takes effect between frames. Each loop around stepFrame
    // has to look at stopped_ itself.
    if (settings_.stop && settings_.stop()) stopped_ = true;
  }

  // Log lines join the output as soon as they are written, so that they come out in order
  // with the trace and are kept even when a `clear` forgets them.
  void flushLog() {
    const auto& lines = world_.log().lines();
    // logged_ counts the lines already copied. With 10 copied and 4 left in the log it drops to 4,
    // and copying goes on with the fifth line.
    if (logged_ > lines.size()) logged_ = lines.size();
    for (; logged_ < lines.size(); ++logged_)
      emit(true, (lines[logged_].level == Log::Level::Error ? "error: " : "info: ") +
                     lines[logged_].text);
  }

  // There are three outcomes: a fault makes the file an error, an error text alone is a failure,
  // and otherwise out is set. When false is returned, out is left as it was.
  bool value(const Expr& e, Dyn& out) {
    Evaluated v = evaluate(world_, e, vars_);
    if (v.fault) return scriptError(v.error);
    if (!v.error.empty()) {
      fail(v.error);
      return false;
    }
    out = v.value;
    return true;
  }

  bool number(const Expr& e, double& out) {
    Dyn d;
    if (!value(e, d)) return false;
    if (!d.isNumber()) {
      fail("expected a number, got " + show(d));
      return false;
    }
    out = d.number();
    return true;
  }

  // Returns false to stop the scenario.
  bool execute(const Instruction& ins) {
    // The overload is chosen by type at compile time, so an instruction type without a run
    // overload does not build.
    return std::visit([this](const auto& i) { return run(i); }, ins);
  }

  bool run(const Seed& s) {
    world_.random().seed(s.seed);
    return true;
  }
  bool run(const FrameTime& f) {
    dt_ = f.seconds;
    return true;
  }
  bool run(const SetPref& p) {
    double v = 0;
    if (!number(p.value, v)) return true;
    if (p.kind == PrefKind::Int) {
      // Checked while still a double, before the cast: 2.5 and 3000000000 are both refused. The
      // comma expression yields true, so the script goes on after this failure.
      if (v != std::floor(v) || v < INT32_MIN || v > INT32_MAX)
        return fail("set-int needs a 32-bit integer"), true;
      world_.prefs().setInt(p.key, static_cast<int32_t>(v));
    } else {
      world_.prefs().setFloat(p.key, static_cast<float>(v));
    }
    return true;
  }
  bool run(const SetField& f) {
    Dyn v;
    if (!value(f.value, v)) return false;
    if (auto written = writePath(world_, f.path, v); !written) return fail(written.error()), false;
    return true;
  }
  bool run(const SetNetwork& n) {
    control::setNetwork(world_, n.reachability);
    return true;
  }
  bool run(const SetMemory& m) {
    control::setMemory(world_, m.megabytes);
    return true;
  }
  bool run(const SetAds& a) {
    control::setAds(world_, a.kind, a.on);
    return true;
  }
  bool run(const SetVideoResult& v) {
    control::setVideoResult(world_, v.result);
    return true;
  }
  bool run(const Boot&) {
    if (!world_.loadScene(0)) return fail("there is no scene at build position 0"), false;
    return true;
  }
  bool run(const Load& l) {
    if (!world_.loadScene(l.scene))
      return fail("scene \"" + l.scene + "\" is not in the build list"), false;
    return true;
  }
  // The command name is the source up to its first space, so "seconds 99999" gives "seconds".
  // Without a space, find gives npos and substr keeps the whole text.
  bool tooLong(double frames) {
    return scriptError(fmt::format(
        "{} would run {:.0f} frames at dt {:g}; one command runs at most {} frames",
        cmd_->source.substr(0, cmd_->source.find(' ')), frames, dt_, kMaxFramesPerCommand));
  }
  bool run(const RunFrames& f) {
    // Tested again at run time, so the loop is bounded however the script came about.
    if (f.count > kMaxFramesPerCommand) return tooLong(double(f.count));
    for (int64_t i = 0; i < f.count && !stopped_; ++i) stepFrame();
    return true;
  }
  bool run(const RunSeconds& s) {
    // Rounds up, so that at least the time asked for passes: 1 s at dt 0.3 is 3.33, so 4 frames.
    // The 1e-9 keeps rounding noise from adding a frame: 60.0000000001 stays at 60.
    const double frames = std::ceil(s.seconds / dt_ - 1e-9);
    // Comes before the cast below, which is undefined for a double that int64_t cannot hold; the
    // negated form catches NaN too.
    if (!(frames <= double(kMaxFramesPerCommand))) return tooLong(frames);
    for (int64_t i = 0; i < static_cast<int64_t>(frames) && !stopped_; ++i) stepFrame();
    return true;
  }
  bool run(const Until& u) {
    if (!(u.within / dt_ <= double(kMaxFramesPerCommand + 1))) return tooLong(u.within / dt_);
    double elapsed = 0;
    // The condition is checked before the first frame and again after the last. With 1 s at dt 0.5
    // it is checked at 0, 0.5 and 1, so two frames run before it fails; a condition that already
    // holds runs none.
    for (;;) {
      Check c = check(u.condition);
      if (c.fault) return scriptError(c.got);
      if (c.holds) return true;
      // The small margin absorbs the error of adding up dt_, which could otherwise cost one more
      // frame.
      if (elapsed + 1e-9 >= u.within) {
        fail("expected " + clauseText(cmd_->source, "until") + " within " + fmtSeconds(u.within) +
             " s, got " + c.got);
        return false;
      }
      stepFrame();
      // A stop from outside is no failure, so no line is added; the command loop sees stopped_ and
      // ends.
      if (stopped_) return true;
      elapsed += dt_;
    }
  }
  bool run(const Let& l) {
    Dyn v;
    if (!value(l.value, v)) return false;
    // The expression is evaluated when the let runs, not at each use of the name.
    vars_[l.name] = v;
    return true;
  }
  bool run(const Call& c) {
    // Looked up anew for each call and not kept, since the commands in between may have loaded
    // another scene.
    Result<Component*> live = liveInstance(world_, c.className);
    if (!live) return fail(live.error()), false;
    Component* target = *live;
    const OpInfo* op = target->typeInfo()->op(c.operation);
    if (!op) return fail(c.className + " has no operation " + c.operation), false;
    std::vector<Dyn> args;
    for (auto& a : c.args) args.push_back(fromLiteral(a));
    // The arguments are checked first, so that a mismatch becomes a failure line and the operation
    // is not called with them.
    if (auto checked = op->check(args); !checked)
      return fail(c.className + "." + c.operation + " " + checked.error()), false;
    op->call(*target, args);
    return true;
  }
  // Shared by the commands that act on the game: an error status becomes a failure line and ends
  // the script.
  bool action(const Status& status) {
    if (!status) {
      fail(status.error());
      return false;
    }
    return true;
  }
  bool run(const KillSoldiers& k) {
    // -1 stands for no number given. The parser accepts counts from 0 up, so it cannot clash with
    // one from a file.
    return action(control::killSoldiers(world_, k.count.value_or(-1)));
  }
  bool run(const WinLevel&) {
    return action(control::winLevel(world_, static_cast<float>(dt_), kWinLevelGameSeconds));
  }
  bool run(const KillCompanion&) { return action(control::killCompanion(world_)); }
  bool run(const HeadHit&) { return action(control::headHit(world_)); }
  bool run(const PlayerHp& p) {
    double v = 0;
    if (!number(p.value, v)) return false;
    return action(control::setPlayerHitPoints(world_, v));
  }
  bool run(const Press& p) { return action(control::press(world_, p.input)); }
  bool run(const Hold& h) { return action(control::hold(world_, h.input, h.held)); }
  bool run(const Scroll& s) {
    double v = 0;
    if (!number(s.value, v)) return false;
    return action(control::scroll(world_, v));
  }
  bool run(const Pickup& p) { return action(control::pickup(world_, p.kind, p.slot)); }
  bool run(const AimAtSoldier&) { return action(control::aimAtSoldier(world_)); }
  bool run(const ThrowGrenade&) { return action(control::throwGrenade(world_)); }
  bool run(const ClaimDay& d) { return action(control::claimDay(world_, d.day)); }
  bool run(const Clear&) {
    // The order matters: pending lines are copied out before the records go, and only then does
    // the index return to the start.
    flushLog();
    control::clearRecords(world_);
    logged_ = 0;
    return true;
  }
  bool run(const Expect& e) {
    Check c = check(e.condition);
    if (c.fault) return scriptError(c.got);
    if (!c.holds) fail("expected " + clauseText(cmd_->source, "expect") + ", got " + c.got);
    // True even when the check failed, so the expectations after it are still tested and one run
    // can report several failures.
    return true;
  }

  static std::string fmtSeconds(double s) {
    // to_string gives six decimals: 2.500000 becomes 2.5, while 10.000000 becomes "10." and then
    // loses its point. The point also keeps the zeros of the whole part from being cut.
    std::string t = std::to_string(s);
    t.erase(t.find_last_not_of('0') + 1);
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
  }

  // ---- conditions ----

  Check check(const Condition& c) {
    return std::visit([this](const auto& x) { return test(x); }, c);
  }

  Check compareTo(const Dyn& actual, CompareOp op, const Expr& expected) {
    Evaluated e = evaluate(world_, expected, vars_);
    // The error takes the place of the value seen. The fault flag goes along, so the caller can
    // tell an error of the script from a check that does not hold.
    if (!e.error.empty()) return {false, e.error, e.fault};
    return {compare(actual, op, e.value), show(actual)};
  }

  Check test(const PrefCompare& p) {
    Dyn actual = p.kind == PrefKind::Int ? Dyn::ofInt(world_.prefs().getInt(p.key))
                                         : Dyn::ofFloat(world_.prefs().getFloat(p.key));
    return compareTo(actual, p.op, p.value);
  }
  Check test(const FieldCompare& f) {
    Result<Dyn> r = readPath(world_, f.path);
    // Not marked as a fault, so until tries again after the next frame and a path that becomes
    // readable in time can still pass.
    if (!r) return {false, r.error()};
    return compareTo(*r, f.op, f.value);
  }
  Check test(const ActiveScene& s) {
    Scene* a = world_.activeScene();
    std::string name = a ? a->name() : "";
    return {name == s.scene, a ? "\"" + name + "\"" : "no scene"};
  }
  Check test(const SceneLoaded& s) {
    bool loaded = world_.isSceneLoaded(s.scene);
    std::string names;
    for (auto* sc : world_.loadedScenes()) names += (names.empty() ? "" : ", ") + sc->name();
    // Compared with the wanted state, so one test serves both loaded and not loaded. The list of
    // names is for the message only.
    return {loaded == s.loaded, names.empty() ? "no scenes loaded" : "loaded: " + names};
  }
  Check test(const GameValueCompare& g) {
    double v = 0;
    switch (g.what) {
      case GameValue::TimeScale:
        v = world_.time().timeScale;
        break;
      case GameValue::Volume:
        v = control::masterVolume(world_);
        break;
      case GameValue::LookSensitivity: {
        auto s = control::lookSensitivity(world_);
        if (!s) return {false, s.error()};
        v = *s;
        break;
      }
    }
    return compareTo(Dyn::ofFloat(v), g.op, g.value);
  }
  Check test(const SlotCompare& s) {
    auto r = control::slotValue(world_, s.slot, s.property);
    if (!r) return {false, r.error()};
    const double v = *r;
    // slotValue gives a number for each property; ammo is compared as an integer and the others as
    // true or false, zero being false.
    Dyn actual = s.property == SlotProperty::Ammo ? Dyn::ofInt(static_cast<int64_t>(v))
                                                  : Dyn::ofBool(v != 0);
    return compareTo(actual, s.op, s.value);
  }
  Check test(const LivingCount& l) {
    int64_t n = l.side == Side::Soldiers ? control::livingSoldiers(world_)
                                         : control::livingCompanions(world_);
    return {compare(Dyn::ofInt(n), l.op, Dyn::ofInt(l.count)), std::to_string(n)};
  }
  Check occurrence(int64_t n, const Occurrence& o) {
    // Some needs at least one, None needs zero, and the remaining mode compares the count. With n
    // = 2 and >= 3 the check does not hold and shows "2 times".
    bool holds = o.mode == Occurrence::Mode::Some ? n > 0
                 : o.mode == Occurrence::Mode::None
                     ? n == 0
                     : compare(Dyn::ofInt(n), o.op, Dyn::ofInt(o.count));
    return {holds, std::to_string(n) + (n == 1 ? " time" : " times")};
  }
  Check test(const EventCheck& e) {
    return occurrence(control::analyticsEvents(world_, e.name), e.occurrence);
  }
  Check test(const LogCheck& l) {
    return occurrence(static_cast<int64_t>(world_.log().count(l.text)), l.occurrence);
  }
  Check test(const AdCheck& a) {
    return occurrence(control::adCalls(world_, a.call), a.occurrence);
  }
  // What a trigger or sound check looks at: a component or a scene object.
  struct Target {
    Component* component = nullptr;
    GameObject* object = nullptr;
  };
  Result<Target> target(const FieldPath& path) {
    Result<Dyn> r = readPath(world_, path);
    if (!r) return ft::fail(r.error());
    Target t;
    t.component = r->kind == Dyn::Kind::Component ? r->component : nullptr;
    t.object = r->kind == Dyn::Kind::Object ? r->object : nullptr;
    // On success one pointer is set and the other is null. A path that holds something else, such
    // as a number, is an error that says what was found.
    if (!t.component && !t.object) return ft::fail(toString(path) + " holds " + r->describe());
    return t;
  }
  Check test(const TriggerCheck& t) {
    Result<Target> at = target(t.path);
    if (!at) return {false, at.error()};
    auto r = control::triggered(world_, at->component, at->object, t.trigger);
    if (!r) return {false, r.error()};
    const bool given = *r;
    return {given == t.given, given ? "given" : "not given"};
  }
  Check test(const PlayedCheck& p) {
    Result<Target> at = target(p.path);
    if (!at) return {false, at.error()};
    auto r = control::started(world_, at->component, at->object);
    if (!r) return {false, r.error()};
    const bool played = *r;
    return {played == p.played, played ? "played" : "not played"};
  }

  const Script& script_;
  World world_;
  // Declared after world_ and so destroyed before it, while the world it was obtained from still
  // exists.
  Subscription frameObserver_;
  const RunSettings& settings_;
  size_t logged_ = 0;
  bool error_ = false;
  bool stopped_ = false;  // RunSettings::stop asked for the end
  const Command* cmd_ = nullptr;
  double dt_ = 1.0 / 60.0;
  Variables vars_;
  FileResult result_;
};

}  // namespace

FileResult Runner::runScript(const Script& script) const {
  // A steady clock does not jump when the system time is changed. The temporary Execution is built
  // and destroyed between the two readings, so setting up and tearing down the World count as
  // well.
  const auto start = std::chrono::steady_clock::now();
  FileResult r = Execution(script, content_, settings_, observer_).run();
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return r;
}

std::vector<std::string> Runner::sceneNames() const { return content_->buildList(); }

FileResult Runner::runFile(const std::string& path) const {
  try {
    // Passing the build list and true has scene and class names checked during parsing, so a wrong
    // one is reported before a World is built.
    return runScript(Parser::parseFile(path, ParseNames{content_->buildList(), true}));
  } catch (const ParseError& e) {
    FileResult r;
    r.path = path;
    r.status = FileResult::Status::Error;
    r.unreadable = true;
    // what() already starts with the path and, where there is one, the line, so no prefix is
    // added.
    r.lines.push_back(e.what());
    return r;
  }
}

}  // namespace ft::scenario
